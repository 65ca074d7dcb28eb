/*
 * Polls the visible top-level dialogs from a timer, recognises message and question boxes by
 * object name, then records and answers them. The timer also fires inside a modal box's own event
 * loop, so a box that blocks the test still gets its answer.
 */
#include "messages.h"

#include <QApplication>
#include <QDialog>
#include <QElapsedTimer>
#include <QLabel>

namespace velok::test {

MessageCatcher::MessageCatcher(int yesNoAnswer) : yesNoAnswer_(yesNoAnswer) {
  connect(&timer_, &QTimer::timeout, this, &MessageCatcher::Poll);
  timer_.start(5);
}

void MessageCatcher::Poll() {
  for (QWidget* w : QApplication::topLevelWidgets()) {
    auto* box = qobject_cast<QDialog*>(w);
    if (!box || !box->isVisible()) continue;
    const QString name = box->objectName();
    const bool message =
        name.startsWith(QLatin1String("TMK")) || name == QLatin1String("TZorpaBox");
    const bool question = name == QLatin1String("TYesNoBox");
    if (!message && !question) continue;
    auto* msg = box->findChild<QLabel*>(QStringLiteral("Msg"));
    // A box without a Msg label is recorded as an empty text, so the count still matches the boxes
    // seen.
    texts_.append(msg ? msg->text() : QString());
    if (observe) observe(texts_.back());
    box->done(question ? yesNoAnswer_ : 1);
  }
}

bool MessageCatcher::WaitFor(int count, int timeoutMs) {
  QElapsedTimer clock;
  clock.start();
  // The count runs from construction, not from this call: after one box, waiting for the next
  // takes WaitFor(2).
  while (texts_.size() < count && clock.elapsed() < timeoutMs)
    QCoreApplication::processEvents(QEventLoop::AllEvents, 10);
  return texts_.size() >= count;
}

}  // namespace velok::test
