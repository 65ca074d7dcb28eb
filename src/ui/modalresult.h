#pragma once
// The results a dialog's run ends with, by the numbers the program's dialogs have always returned:
// nothing shown, OK, closed (the close command, Esc or the program's end), "はい" and "いいえ".

namespace velok {

// Plain numbers, since QDialog::done and exec carry an int.
enum ModalResult : int { mrNone = 0, mrOk = 1, mrCancel = 2, mrYes = 6, mrNo = 7 };

}  // namespace velok
