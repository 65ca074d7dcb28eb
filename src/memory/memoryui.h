#pragma once
// Small helpers the memory-list classes share: the hourglass cursor, and
// clicks on labels (which have no click signal of their own).

#include <QApplication>
#include <QObject>
#include <functional>
#include <memory>
#include <string>
#include <string_view>

#include "dialogs/uitext.h"

class QWidget;

namespace velok::memoryui {

// The hourglass over the window for as long as it lives.
struct WaitCursor {
  WaitCursor() { QApplication::setOverrideCursor(Qt::WaitCursor); }
  ~WaitCursor() { QApplication::restoreOverrideCursor(); }
  WaitCursor(const WaitCursor&) = delete;
  WaitCursor& operator=(const WaitCursor&) = delete;
};

// Runs handler for the events of one widget while it lives; the handler returns true to eat the
// event. Its owner keeps it, so that no event reaches a handler whose owner is gone.
class EventHook : public QObject {
 public:
  EventHook(QWidget* widget, std::function<bool(QEvent*)> handler);

 protected:
  bool eventFilter(QObject* watched, QEvent* event) override;

 private:
  QWidget* widget_;
  std::function<bool(QEvent*)> handler_;
};
using Hook = std::unique_ptr<EventHook>;

// Calls handler when the left button is released over the widget after being pressed on it.
Hook OnClick(QWidget* widget, std::function<void()> handler);

}  // namespace velok::memoryui
