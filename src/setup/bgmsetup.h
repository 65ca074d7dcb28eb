#pragma once
// The set-up window TBGMSETUPForm, shown on a first start instead of the main window.

#include <QDialog>

#include "dialogs/zorpabox.h"
#include "ui_bgmsetup.h"

namespace velok {

class TBGMSETUPForm : public QDialog {
  Q_OBJECT

 public:
  explicit TBGMSETUPForm(QWidget* parent = nullptr);

  Ui::TBGMSETUPForm ui;
  dialogs::TZorpaBoxDlg ZorpaBoxDlg1;

  void Button2Click();  // "中止"

 protected:
  void reject() override;  // Esc is the cancel button
  void closeEvent(QCloseEvent* event) override;
};

}  // namespace velok
