#pragma once
// A flag of the program's state that a check box or a checkable menu item shows: the flag takes
// the mark when bound and again after every change of it, whoever makes the change (a click, a
// handler, the settings pass), so that the program reads the flag and never the widget.

class QAbstractButton;
class QAction;

namespace velok {

void BindMark(QAbstractButton* box, bool& flag);
void BindMark(QAction* item, bool& flag);

}  // namespace velok
