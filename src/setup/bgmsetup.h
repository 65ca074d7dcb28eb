#pragma once
// The set-up window TBGMSETUPForm, shown on a first start instead of the main window: it copies
// the program and its usage text into a folder, registers the program with Program Manager and
// records the version, so that the next start opens the main window.

#include <QDialog>
#include <stdexcept>
#include <string>

#include "browser/folderchooser.h"
#include "dialogs/yesnobox.h"
#include "dialogs/zorpabox.h"
#include "platform/progman/progman.h"
#include "ui_bgmsetup.h"

namespace velok {

class TBGMSETUPForm : public QDialog {
  Q_OBJECT

 public:
  explicit TBGMSETUPForm(QWidget* parent = nullptr);

  Ui::TBGMSETUPForm ui;
  dialogs::TZorpaBoxDlg ZorpaBoxDlg1;
  dialogs::TYesNoBoxDlg YesNoBoxDlg1;
  TDIROPENDLG DIROPENDLG1;
  progman::TDdeClientConv DdeClientConv1, DdeClientConv2;

  static constexpr int SetupVersion = 16;
  std::string DefaultFolder;

  void DdeClientConv1Open();
  void Button1Click();  // "参照"
  void Button2Click();  // "中止"
  void Button3Click();  // "設定"
  void Button4Click();  // "初期値"

  // A copy that failed; what() is the message for the user (CP932).
  struct CopyError : std::runtime_error {
    using std::runtime_error::runtime_error;
  };
  // Copies source into target, a folder or a file name; throws CopyError.
  static void CopyFileToFolder(const std::string& source, const std::string& target);
  // Puts a symbolic link naming source (resolved to its host path) at target, a folder or a file
  // name, in place of any file or link there; throws CopyError with the copy's messages.
  static void LinkFileToFolder(const std::string& source, const std::string& target);

 protected:
  void reject() override;                        // Esc is the cancel button
  void closeEvent(QCloseEvent* event) override;  // FormCloseQuery
  void paintEvent(QPaintEvent* event) override;  // FormPaint

 private:
  void FormCreate();
  static std::string Destination(const std::string& source, const std::string& target);
  // Back to the state in which "設定" can be pressed again.
  void Ready();
  // A folder that cannot be the target, said so; then ready again.
  void RefuseFolder(const std::string& folder);
};

}  // namespace velok
