/*
 * Finds open dialogs, runs an action on one from inside its modal loop and ends those left open.
 * WhenOpen looks through OpenBox on a single-shot timer that is armed anew until the box shows,
 * while BoxWatchdog has a timer of its own. Both work only while an event loop runs, so they must
 * be set up before the call that blocks in the box.
 */
#include "boxdriver.h"

#include <gtest/gtest.h>

#include <QApplication>
#include <QTest>
#include <QTimer>
#include <memory>

namespace velok::test {

QDialog* OpenBox(const QString& name) {
  const QWidgetList windows = QApplication::topLevelWidgets();
  for (QWidget* window : windows) {
    if (window->objectName() != name || !window->isVisible()) continue;
    if (auto* dialog = qobject_cast<QDialog*>(window)) return dialog;
  }
  return nullptr;
}

void WhenOpen(const QString& name, std::function<void(QDialog*)> action, int timeoutMs) {
  constexpr int kPoll = 5;
  QTimer::singleShot(kPoll, [name, action = std::move(action), timeoutMs]() mutable {
    if (QDialog* box = OpenBox(name)) {
      action(box);
    } else if (timeoutMs <= 0) {
      ADD_FAILURE() << "box " << name.toStdString() << " did not open";
    } else {
      // The time left falls by 5 a round and is not measured: the default 5000 allows about 1000
      // looks.
      WhenOpen(name, std::move(action), timeoutMs - kPoll);
    }
  });
}

BoxWatchdog::BoxWatchdog(int timeoutMs) : timer_(new QTimer) {
  timer_->setSingleShot(true);
  QObject::connect(timer_, &QTimer::timeout, [] {
    ADD_FAILURE() << "a box was still open; closing it";
    const QWidgetList windows = QApplication::topLevelWidgets();
    for (QWidget* window : windows) {
      if (auto* dialog = qobject_cast<QDialog*>(window); dialog && dialog->isVisible())
        dialog->done(-1);
    }
  });
  timer_->start(timeoutMs);
}

BoxWatchdog::~BoxWatchdog() {
  delete timer_;
}

void PressKey(QDialog* box, int key) {
  // A box without a focus widget gets the key itself.
  QWidget* target = box->focusWidget() != nullptr ? box->focusWidget() : box;
  QTest::keyClick(target, static_cast<Qt::Key>(key));
}

}  // namespace velok::test
