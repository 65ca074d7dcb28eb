#pragma once
// Bulk registration: every file of the browser's folder and all folders below it that passes the
// file-list filters is appended to the memory list on show, folder by folder in pre-order, until
// the tree is done, the list is full or the stop button is pressed.

#include <QElapsedTimer>
#include <cstdint>
#include <memory>
#include <optional>
#include <set>
#include <string>
#include <vector>

#include "memory/longpaths.h"
#include "platform/dos/dos.h"

class QComboBox;
class QLabel;
class QPushButton;
class QWidget;

namespace velok {

namespace dialogs {
class TMKBoxDlg;
}
struct BrowserContext;
struct ListState;
struct RunFlags;
class FileList;
class FolderViews;
class InfoLine;
class MemoryLists;
class TListBox;

struct BulkRegistrationControls {
  QPushButton* Button7;           // "一括登録"
  QPushButton* Button12;          // "検索中", in its place during a run
  QPushButton* Button11;          // memory mode off, which a run does not allow
  QLabel* Panel3;                 // the drive being searched
  TListBox *ListBox2, *ListBox8;  // the memory list on show and its name view
  QComboBox* ComboBox1;
};

class BulkRegistration {
 public:
  // Result codes of RegisterFolder besides the stack size.
  static constexpr int kFull = 32760;
  static constexpr int kStopped = 32761;

  // browser: the main window's browsing engine, whose views show each folder as it is searched.
  BulkRegistration(const BulkRegistrationControls& controls, BrowserContext& browser, RunFlags& run,
                   ListState& lists, FolderViews& folderViews, FileList& fileList,
                   InfoLine& infoLine, MemoryLists& memoryLists, dialogs::TMKBoxDlg& messages);
  ~BulkRegistration();

  void Button7Click();
  // A run from start, a folder that need not be the one on show (a folder dropped on the list);
  // the browser then shows again the folder it showed before. false when the run ended early.
  bool RegisterTree(const std::string& start);
  // The depth-first walk from start; false when it ended early (the list full, the stop button).
  // Throws FolderError when a folder cannot be entered.
  bool SearchTree(const std::string& start);
  // Visits the folder at path (ending in a separator): shows it, registers its files, pushes its
  // subfolder group; returns the stack size, kFull or kStopped.
  int RegisterFolder(const std::string& path);

 private:
  // The views a run changes: drawn again when they catch up with it, and at its end.
  std::vector<QWidget*> Views() const;
  // The lists a run fills, laid out only when they are drawn.
  std::vector<TListBox*> Lists() const;
  // The folder list, the file list, the selection of the memory views and the selector's count
  // brought up to what the folders registered since they last were have made of them.
  void ShowRegistered();
  // ShowRegistered, and the views drawn as they now are.
  void ShowProgress();
  // The search's state shows: "検索中" in place of the buttons that cannot be used meanwhile.
  void ShowSearching(bool searching);
  // The views drawn and the lists laid out again, as they now are: when the run ends, and before
  // any message of it is shown.
  void ReleaseViews();

  BulkRegistrationControls ui_;
  BrowserContext& browser_;
  RunFlags& run_;
  ListState& lists_;
  FolderViews& folderViews_;
  FileList& fileList_;
  InfoLine& infoLine_;
  MemoryLists& memoryLists_;
  dialogs::TMKBoxDlg& messages_;
  // Folder names and "@" group ends; exists during a run only.
  std::vector<std::string> stack_;
  // The files and folders of the run whose paths do not fit an entry.
  PassedOver passed_;
  // The folders searched, and those above the start, by the host's identity.
  std::set<dos::FileIdentity> visited_;
  // Since when the views have shown the run; invalid before its first folder.
  QElapsedTimer shown_;
  // The folders registered between two catch-ups are one visit: nothing else runs meanwhile, and
  // a folder's path is then resolved from its parent's as the visit took it, without a look at
  // the parent again.
  std::optional<dos::FolderVisit> visit_;
  // The subfolders and the listed files of the folder last entered, until the folder list and the
  // file list show it.
  std::optional<std::vector<std::string>> unshownSubfolders_, unshownFiles_;
  // The entry last registered in each memory view, until it is the one selected (-1: it is).
  struct {
    int memory = -1, names = -1;
  } unselected_;
  class UpdatesHeld;
  std::unique_ptr<UpdatesHeld> held_;
};

}  // namespace velok
