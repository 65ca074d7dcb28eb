#pragma once
// Event hooks on single widgets, for the events that have no signal of their own (a click on a
// label or a picture, a focus change, a drop).

#include <QObject>
#include <functional>
#include <memory>

class QWidget;

namespace velok {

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

}  // namespace velok
