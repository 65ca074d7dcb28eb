#pragma once
// The folder chooser: the component TDIROPENDLG and its modal form TDIRVIEWForm, which runs its
// own instance of the browsing engine in the list view, always in lower case, without hidden
// folders, listing every file of the folder for information.

#include <QDialog>
#include <QPointer>
#include <memory>
#include <string>

#include "core/mainstate.h"
#include "dialogs/zorpabox.h"
#include "platform/sjis/sjis.h"
#include "ui_folderchooser.h"

namespace velok {

struct BrowserContext;
class FileList;
class FolderViews;
class Navigation;

class TDIRVIEWForm : public QDialog {
  Q_OBJECT

 public:
  explicit TDIRVIEWForm(QWidget* parent = nullptr);
  ~TDIRVIEWForm() override;

  Ui::TDIRVIEWForm ui;
  dialogs::TZorpaBoxDlg ZorpaBoxDlg1;

  // The engine's state of this form; its WindowsFolder keeps a trailing backslash.
  BrowserState st;
  std::string Result;  // the chosen folder; empty until "設定"

  Navigation& navigation() { return *navigation_; }

  void Button1Click();
  void Button2Click();
  // Label2 shows the folder "設定" returns.
  void ShowChosenFolder();

 protected:
  void paintEvent(QPaintEvent* event) override;  // FormPaint
  void closeEvent(QCloseEvent* event) override;  // FormCloseQuery

 private:
  void FormCreate();

  // The chooser keeps no folder history and runs no searches.
  const std::uint16_t noHistory_ = 0;
  const bool notRevisiting_ = false;
  const bool notSearching_ = false;
  ListPositions positions_;  // its file list's, which nothing plays
  std::string chosen_;       // the bytes shown in Label2
  std::unique_ptr<BrowserContext> ctx_;
  std::unique_ptr<FolderViews> folderViews_;
  std::unique_ptr<FileList> fileList_;
  std::unique_ptr<Navigation> navigation_;
};

class TDIROPENDLG {
 public:
  ShortString Directory;  // folder shown first (79 bytes at most); empty: the program's
  ShortString Title;      // caption prefix and title of the boxes; empty: the application's
  QPointer<QWidget> SourceHandle;  // window to centre over; nullptr: the main window

  // The chosen folder in lower case without trailing separator (a drive root keeps it), or empty
  // when cancelled or when neither Directory nor the program's folder can be entered.
  std::string Execute();
};

}  // namespace velok
