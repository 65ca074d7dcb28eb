/*
 * Runs a real main window under test and supplies the text and waiting helpers around it. Start
 * writes the settings before it builds the window, and Close destroys the window once it agrees to
 * close. The waiting helpers depend on the Qt event loop: WhenShown only schedules work for it,
 * while WaitUntil runs it until a condition holds.
 */
#include "mainwindow.h"

#include <QApplication>
#include <QElapsedTimer>
#include <QTest>
#include <QTimer>

#include "platform/sjis/sjis.h"
#include "ui/listbox.h"

namespace velok::test {

// Appended to VELOK.INI unconverted, so an override must supply CP932 bytes and its own CRLF line
// ends.
std::string MainWindowTest::DefaultSettings() const {
  return "Lower=0\r\nTEMPLZH=C:\\WINDOWS\\\r\n";
}

TForm1& MainWindowTest::Start(const std::string& iniLines) {
  drives.WriteFile("c/WINDOWS/VELOK.INI", MainWindowSettings(iniLines, DefaultSettings()));
  form = std::make_unique<TForm1>();
  return *form;
}

bool MainWindowTest::Close() {
  const bool closed = form->close();
  // A refused close keeps the window, so the test can go on using form.
  if (closed) form.reset();
  return closed;
}

void MainWindowTest::ClickItem(TListBox* list, int index) {
  // The index is set before the signal so that the click handlers find the new choice.
  list->SetItemIndex(index);
  Q_EMIT list->Click();
}

QStringList Items(const TListBox* list) {
  QStringList items;
  for (const std::string& item : list->Items()) items << T(item);
  return items;
}

QString U(const char* utf8) {
  return QString::fromUtf8(utf8);
}

QStringList U(std::initializer_list<const char*> texts) {
  QStringList list;
  for (const char* t : texts) list << U(t);
  return list;
}

QStringList U(const std::vector<std::string>& texts) {
  QStringList list;
  for (const std::string& t : texts) list << QString::fromStdString(t);
  return list;
}

std::string D(const std::string& utf8) {
  return sjis::FromHost(utf8);
}

QString T(const std::string& cp932) {
  return QString::fromStdString(sjis::ToHost(cp932));
}

// Returns at once and acts later from the timer, so whatever action captures by reference must
// still exist then. Call it before the code that opens a modal window.
void WhenShown(const QString& name, std::function<void(QWidget*)> action, int timeoutMs) {
  auto* poll = new QTimer;
  auto* clock = new QElapsedTimer;
  clock->start();
  QObject::connect(poll, &QTimer::timeout, poll, [poll, clock, name, action, timeoutMs] {
    const auto finish = [poll, clock] {
      poll->stop();
      // The timer's own slot is running here, so its deletion is left to the event loop.
      poll->deleteLater();
      delete clock;
    };
    for (QWidget* w : QApplication::topLevelWidgets()) {
      if (w->isVisible() && w->objectName() == name) {
        // Polling ends before action runs, since action may start a nested event loop in which the
        // timer would fire again. The return then skips the timeout check, which would read the
        // deleted clock.
        finish();
        action(w);
        return;
      }
    }
    if (clock->elapsed() > timeoutMs) {
      finish();
      ADD_FAILURE() << "no window " << name.toStdString() << " showed within " << timeoutMs
                    << " ms";
    }
  });
  poll->start(5);
}

bool WaitUntil(const std::function<bool()>& done, int timeoutMs) {
  QElapsedTimer clock;
  clock.start();
  // The condition is tested before the clock, so one that already holds succeeds without running
  // any events.
  while (!done()) {
    if (clock.elapsed() > timeoutMs) return false;
    QTest::qWait(2);
  }
  return true;
}

}  // namespace velok::test
