#pragma once
// TDIRSETDLG: chooses, checks, creates when missing and registers a work folder, the folder
// into which files are written and from which they are deleted, on the form TDIRSETForm, which
// cannot be left while no folder is registered. A folder the program or its archive module is
// loaded from is never registered.

#include <QDialog>
#include <QPointer>
#include <functional>
#include <string>
#include <string_view>
#include <vector>

#include "dialogs/yesnobox.h"
#include "dialogs/zorpabox.h"
#include "platform/sjis/sjis.h"
#include "ui_dirset.h"

namespace velok::dialogs {

// The folder chooser that "参照" opens, given the folder to show first, the title of its window
// and boxes and the window to centre over: the chosen folder, or empty when cancelled.
using FolderChooser =
    std::function<std::string(std::string_view directory, std::string_view title, QWidget* source)>;

class TDIRSETForm : public QDialog {
  Q_OBJECT

 public:
  // registered: the folder registered so far (R), empty for none; defaultFolder: what "初期値"
  // puts in the edit.
  TDIRSETForm(std::string registered, std::string defaultFolder, FolderChooser chooser);

  void Button1Click();  // "初期値"
  void Button2Click();  // "参照"
  void Button3Click();  // "中止", Esc
  void Button4Click();  // "設定", Enter
  void reject() override;

  const std::string& Registered() const { return registered_; }

  Ui::TDIRSETForm ui;
  TYesNoBoxDlg YesNoBoxDlg1;
  TZorpaBoxDlg ZorpaBoxDlg1;
  std::string ChooserTitle;  // the title the folder chooser gets

 protected:
  void closeEvent(QCloseEvent* event) override;  // FormCloseQuery
  void paintEvent(QPaintEvent* event) override;  // FormPaint

 private:
  // Closes the form when the close check lets it.
  void Leave();
  bool FormCloseQuery();

  std::string registered_;
  std::string defaultFolder_;
  FolderChooser chooser_;
};

class TDIRSETDLG {
 public:
  // The folder registered so far, with its trailing separator; "\" or "@@@@@\" mean none. It
  // holds a whole path of the program's strings, so that every folder registered comes back.
  ShortString Directory;
  ShortString Title;    // caption prefix and title of the boxes; empty = the application's title
  ShortString DirName;  // the folder's short name, before two labels and ending the default
  QPointer<QWidget> SourceHandle;  // window to centre over; nullptr = the main window
  FolderChooser DIROPENDLG1;       // opened by "参照"; none leaves the button without effect

  // The newly registered folder with its trailing separator, or Directory as it came when the
  // user left without registering (empty when it was "\" or "@@@@@\").
  std::string Execute();
};

// The folders whose existence "設定" tests for a full path ending in a separator, outermost
// first: the drive root with its separator, then each deeper folder without one. A 0x5C byte
// that is the second byte of a double-byte character does not split.
std::vector<std::string> FolderPrefixes(std::string_view path);

}  // namespace velok::dialogs
