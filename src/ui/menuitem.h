#pragma once
// Menu items whose handler owns the check mark: Qt ticks a checkable item before its triggered
// signal, so the automatic tick is undone and the handler decides. The undoing is signalled like
// any change of the mark, so that a flag bound to the item never keeps a tick the handler refused.

#include <QAction>

namespace velok {

template <typename Handler>
void ConnectMenuItem(QAction* item, QObject* context, Handler handler) {
  QObject::connect(item, &QAction::triggered, context, [item, handler] {
    item->setChecked(!item->isChecked());
    handler();
  });
}

}  // namespace velok
