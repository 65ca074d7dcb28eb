#pragma once
// Drives modal boxes from inside their own event loop: wait until a box is on screen, then look
// at it or press its buttons.

#include <QDialog>
#include <QString>
#include <functional>

namespace velok::test {

// The visible top-level dialog with that objectName, or nullptr.
QDialog* OpenBox(const QString& name);

// Runs action with the box once it is on screen, polling every few milliseconds from the running
// event loop. If it does not appear within timeoutMs the test fails.
void WhenOpen(const QString& name, std::function<void(QDialog*)> action, int timeoutMs = 5000);

// Ends every visible dialog with result -1 after timeoutMs, so that a broken box fails the test
// instead of hanging it. Stopped on destruction.
class BoxWatchdog {
 public:
  explicit BoxWatchdog(int timeoutMs = 10000);
  ~BoxWatchdog();
  BoxWatchdog(const BoxWatchdog&) = delete;
  BoxWatchdog& operator=(const BoxWatchdog&) = delete;

 private:
  class QTimer* timer_;
};

// Sends a key press and release to the widget that has the keyboard focus in the box.
void PressKey(QDialog* box, int key);

}  // namespace velok::test
