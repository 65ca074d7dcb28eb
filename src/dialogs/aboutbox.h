#pragma once
// TAboutBoxDlg: the program's version information on the form TAboutBox: its icon, product name,
// version, the credit line and three comment lines, with an OK button.

#include <QDialog>
#include <QPointer>
#include <string>
#include <string_view>

#include "platform/sjis/sjis.h"
#include "ui_aboutbox.h"

namespace velok::dialogs {

class TAboutBox : public QDialog {
  Q_OBJECT

 public:
  TAboutBox();

  Ui::TAboutBox ui;

 protected:
  void paintEvent(QPaintEvent* event) override;  // FormPaint
};

class TAboutBoxDlg {
 public:
  ShortString ProductName, Version, Copyright, Comment0, Comment1, Comment2;
  ShortString Title;               // caption prefix; empty = the application's title
  QPointer<QWidget> SourceHandle;  // window to centre over; nullptr = the main window

  // True when closed with "Ｏ Ｋ" (or Enter), false by the window's close command.
  bool Execute();

  // The product-name label: a name of more than 20 bytes stands alone, a shorter one follows
  // "ProductName ".
  static std::string ProductNameText(std::string_view productName);
  // The credit line around the Copyright property.
  static std::string CopyrightText(std::string_view copyright);
};

}  // namespace velok::dialogs
