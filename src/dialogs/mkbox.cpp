/*
 * Shows a report on the first form whose flag is clear and holds that flag until the modal run
 * returns. Since exec() keeps handling events, Show can be entered again meanwhile: with TMK0Box
 * open, the next report finds B0 set and uses TMK1Box.
 */
#include "dialogs/mkbox.h"

#include <QCoreApplication>
#include <QString>

#include "dialogs/messageboxform.h"

namespace velok::dialogs {

int TMKBoxDlg::ShowMsg(std::string_view msg) {
  return Show(msg, false);
}

int TMKBoxDlg::ShowTimedMsg(std::string_view msg) {
  return Show(msg, true);
}

// form must be 0 to 4, as the index is not checked; the loop in Show keeps to that.
bool& TMKBoxDlg::Busy(int form) {
  bool* flags[] = {&B0, &B1, &B2, &B3, &B4};
  return *flags[form];
}

int TMKBoxDlg::Show(std::string_view msg, bool timed) {
  const ShortString message(msg);
  for (int k = 0; k < 5; ++k) {
    if (Busy(k)) continue;
    // Taken before pending messages run, so a report they raise takes the next form.
    Busy(k) = true;
    QCoreApplication::processEvents();
    // Timer and TimerCount are read after the pending events have run, so a change made by one of
    // them still counts.
    const bool countdownOn = timed && Timer;
    const std::int16_t secondsLeft = timed ? TimerCount : 0;
    const QString formName = QStringLiteral("TMK%1Box").arg(k);
    const int result =
        RunMessageBox(formName, message.str(), Title.str(), SourceHandle, countdownOn, secondsLeft);
    Busy(k) = false;
    return result;
  }
  return mrNone;
}

}  // namespace velok::dialogs
