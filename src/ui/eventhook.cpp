/*
 * Installs a Qt event filter on one widget and passes its events to a stored handler, whose true
 * result stops the event there.
 */
#include "ui/eventhook.h"

#include <QMouseEvent>
#include <QWidget>

namespace velok {

EventHook::EventHook(QWidget* widget, std::function<bool(QEvent*)> handler)
    : widget_(widget), handler_(std::move(handler)) {
  widget->installEventFilter(this);
}

bool EventHook::eventFilter(QObject* watched, QEvent* event) {
  if (watched == widget_ && handler_(event)) return true;
  return QObject::eventFilter(watched, event);
}

Hook OnClick(QWidget* widget, std::function<void()> handler) {
  return std::make_unique<EventHook>(widget, [widget, handler = std::move(handler)](QEvent* e) {
    if (e->type() != QEvent::MouseButtonRelease) return false;
    const auto* m = static_cast<QMouseEvent*>(e);
    // Qt sends the release to the widget that took the press, even with the pointer outside it, so
    // the position is checked.
    if (m->button() == Qt::LeftButton && widget->rect().contains(m->position().toPoint()))
      handler();
    return false;
  });
}

}  // namespace velok
