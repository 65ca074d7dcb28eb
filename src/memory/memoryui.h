#pragma once
// Small helpers the memory-list classes share: CP932 text for widgets, the hourglass cursor, and
// clicks on labels (which have no click signal of their own).

#include <QApplication>
#include <QObject>
#include <functional>
#include <string>
#include <string_view>

#include "platform/sjis/sjis.h"

class QWidget;

namespace velok::memoryui {

inline QString Q(std::string_view cp932) {
  return QString::fromStdString(sjis::ToHost(cp932));
}

// The hourglass over the window for as long as it lives.
struct WaitCursor {
  WaitCursor() { QApplication::setOverrideCursor(Qt::WaitCursor); }
  ~WaitCursor() { QApplication::restoreOverrideCursor(); }
  WaitCursor(const WaitCursor&) = delete;
  WaitCursor& operator=(const WaitCursor&) = delete;
};

// Runs handler for the events of one widget; the handler returns true to eat the event.
class EventHook : public QObject {
 public:
  EventHook(QWidget* widget, std::function<bool(QEvent*)> handler);

 protected:
  bool eventFilter(QObject* watched, QEvent* event) override;

 private:
  std::function<bool(QEvent*)> handler_;
};

// Calls handler when the left button is released over the widget after being pressed on it.
void OnClick(QWidget* widget, std::function<void()> handler);

}  // namespace velok::memoryui
