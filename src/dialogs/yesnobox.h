#pragma once
// TYesNoBoxDlg: asks a yes/no question on the form TYesNoBox.

#include <QPointer>
#include <QWidget>
#include <string_view>

#include "platform/sjis/sjis.h"
#include "ui/modalresult.h"

namespace velok::dialogs {

class TYesNoBoxDlg {
 public:
  ShortString Title;               // caption; empty = the application's title
  QPointer<QWidget> SourceHandle;  // window to centre over; nullptr = the main window

  // mrYes: "はい" (Enter); mrNo: "いいえ" (Esc); mrCancel: closed.
  int Ask(std::string_view question);
};

}  // namespace velok::dialogs
