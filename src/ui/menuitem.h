#pragma once
// Menu items whose handler owns the check mark: Qt ticks a checkable item before its triggered
// signal, so the automatic tick is undone and the handler decides.

#include <QAction>
#include <QSignalBlocker>

namespace velok {

template <typename Handler>
void ConnectMenuItem(QAction* item, QObject* context, Handler handler) {
  QObject::connect(item, &QAction::triggered, context, [item, handler] {
    {
      const QSignalBlocker block(item);
      item->setChecked(!item->isChecked());
    }
    handler();
  });
}

}  // namespace velok
