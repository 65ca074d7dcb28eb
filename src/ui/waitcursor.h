#pragma once
// The hourglass over the window for as long as a WaitCursor lives.

#include <QApplication>
#include <QWindow>

namespace velok {

// While no window of the program is on the screen (the main window being made) there is nothing to
// show the hourglass over: the cursor is left alone, and its theme is not loaded on the way.
struct WaitCursor {
  WaitCursor() : shown_(AnyWindowVisible()) {
    if (shown_) QApplication::setOverrideCursor(Qt::WaitCursor);
  }
  ~WaitCursor() {
    if (shown_) QApplication::restoreOverrideCursor();
  }
  WaitCursor(const WaitCursor&) = delete;
  WaitCursor& operator=(const WaitCursor&) = delete;

 private:
  static bool AnyWindowVisible() {
    for (const QWindow* window : QGuiApplication::topLevelWindows())
      if (window->isVisible()) return true;
    return false;
  }
  bool shown_;
};

}  // namespace velok
