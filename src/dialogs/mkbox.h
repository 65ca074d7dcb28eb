#pragma once
// TMKBoxDlg: reports with an OK button, optionally counting down, on the first of five box forms
// TMK0Box ... TMK4Box not in use, so that reports raised while boxes are open stack up to five
// deep.

#include <QPointer>
#include <QWidget>
#include <cstdint>
#include <string_view>

#include "platform/sjis/sjis.h"
#include "ui/modalresult.h"

namespace velok::dialogs {

class TMKBoxDlg {
 public:
  ShortString Title;               // caption; empty = the application's title
  QPointer<QWidget> SourceHandle;  // window to centre over; nullptr = the main window
  bool Timer = true;               // ShowTimedMsg counts down only when set
  std::int16_t TimerCount = 10;    // seconds of the countdown
  bool B0 = false, B1 = false, B2 = false, B3 = false, B4 = false;  // form k in use

  // mrOk, mrCancel (closed), or mrNone when all five forms are busy (nothing shown).
  int ShowMsg(std::string_view msg);
  // As ShowMsg, counting down TimerCount seconds when Timer is set; mrCancel when the count runs
  // out.
  int ShowTimedMsg(std::string_view msg);

 private:
  int Show(std::string_view msg, bool timed);
  bool& Busy(int form);
};

}  // namespace velok::dialogs
