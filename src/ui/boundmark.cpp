/*
 * Copies a mark into a bool at once and again on each toggled signal. The flag is captured by
 * reference, so it must outlive the widget or action.
 */
#include "ui/boundmark.h"

#include <QAbstractButton>
#include <QAction>

namespace velok {

void BindMark(QAbstractButton* box, bool& flag) {
  flag = box->isChecked();
  QObject::connect(box, &QAbstractButton::toggled, box, [&flag](bool checked) { flag = checked; });
}

void BindMark(QAction* item, bool& flag) {
  flag = item->isChecked();
  QObject::connect(item, &QAction::toggled, item, [&flag](bool checked) { flag = checked; });
}

}  // namespace velok
