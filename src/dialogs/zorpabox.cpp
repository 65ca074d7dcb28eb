/*
 * Both reports run the same message box under the name TZorpaBox; ShowMsg passes no timer and a
 * count of 0, ShowTimedMsg the object's own settings.
 */
#include "dialogs/zorpabox.h"

#include <QString>

#include "dialogs/messageboxform.h"

namespace velok::dialogs {

int TZorpaBoxDlg::ShowMsg(std::string_view msg) {
  return RunMessageBox(QStringLiteral("TZorpaBox"), ShortString(msg).str(), Title.str(),
                       SourceHandle, false, 0);
}

int TZorpaBoxDlg::ShowTimedMsg(std::string_view msg) {
  return RunMessageBox(QStringLiteral("TZorpaBox"), ShortString(msg).str(), Title.str(),
                       SourceHandle, Timer, TimerCount);
}

}  // namespace velok::dialogs
