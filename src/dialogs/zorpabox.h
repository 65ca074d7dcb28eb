#pragma once
// TZorpaBoxDlg: the same reports as TMKBoxDlg on the single form TZorpaBox, for the dialogs and
// the set-up window that own one.

#include <QPointer>
#include <QWidget>
#include <cstdint>
#include <string_view>

#include "platform/sjis/sjis.h"
#include "ui/modalresult.h"

namespace velok::dialogs {

class TZorpaBoxDlg {
 public:
  ShortString Title;               // caption; empty = the application's title
  QPointer<QWidget> SourceHandle;  // window to centre over; nullptr = the main window
  bool Timer = true;               // ShowTimedMsg counts down only when set
  std::int16_t TimerCount = 10;    // seconds of the countdown

  // mrOk, or mrCancel (closed).
  int ShowMsg(std::string_view msg);
  // As ShowMsg, counting down TimerCount seconds when Timer is set; mrCancel when the count runs
  // out.
  int ShowTimedMsg(std::string_view msg);
};

}  // namespace velok::dialogs
