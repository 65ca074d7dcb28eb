#pragma once
// The folder chooser: the component TDIROPENDLG and its modal form TDIRVIEWForm, which runs its
// own instance of the browsing engine in the list view, always in lower case, without hidden
// folders, listing every file of the folder for information.

#include <QDialog>
#include <QPointer>
#include <array>
#include <memory>
#include <string>
#include <vector>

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

  // The engine's state of this form.
  ShortString CurrentFolder, ListFolder, FilePattern;
  std::uint8_t AttributeMask = 0;
  std::uint8_t FolderViewMode = 0;
  std::uint8_t TreeBuilding = 0;
  std::array<std::uint8_t, 512> FolderLevels{};
  int CurrentFolderIndex = 0;
  std::vector<std::string> DriveFolders;
  ShortString WindowsFolder;  // with a trailing backslash
  std::string Result;         // the chosen folder; empty until "設定"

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

  const std::uint16_t noHistory_ = 0;
  const std::uint8_t notRevisiting_ = 0;
  std::string chosen_;  // the bytes shown in Label2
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
