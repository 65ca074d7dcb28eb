#include "memory/bulkregistration.h"

#include <QComboBox>
#include <QCoreApplication>
#include <QLabel>
#include <QPushButton>
#include <QScopeGuard>
#include <QTreeWidget>
#include <algorithm>

#include "browser/browsercontext.h"
#include "browser/filelist.h"
#include "browser/folderviews.h"
#include "browser/infoline.h"
#include "core/listlimits.h"
#include "core/mainstate.h"
#include "dialogs/mkbox.h"
#include "memory/longpaths.h"
#include "memory/memorylists.h"
#include "platform/dos/dos.h"
#include "platform/dos/pathtext.h"
#include "ui/listbox.h"
#include "ui/programend.h"
#include "ui/text.h"
#include "ui/waitcursor.h"

namespace velok {
namespace {

using sjis::J;

const std::string kGroupEnd = "@";
// How often the views catch up with the run and the window's events are heard: often enough
// for a window that answers, rarely enough that showing the folders costs less than registering
// them.
constexpr int kRefreshMs = 50;

// A memory list shows its last entry (its position), a browser list its current item.
void ScrollToCurrent(TListBox* list, int position) {
  const int at = position >= 0 ? position : list->ItemIndex();
  if (at >= 0 && at < list->Count()) list->scrollTo(list->model()->index(at, 0));
}

}  // namespace

// Holds the painting of some views and the row layout of some lists off for as long as it lives,
// so that filling a long list costs no pass over all of its rows per folder.
class BulkRegistration::UpdatesHeld {
 public:
  UpdatesHeld(std::vector<QWidget*> views, std::vector<TListBox*> lists)
      : views_(std::move(views)), lists_(std::move(lists)) {
    for (QWidget* w : views_) w->setUpdatesEnabled(false);
    for (TListBox* l : lists_) l->HoldLayout();
  }
  ~UpdatesHeld() {
    for (TListBox* l : lists_) l->ReleaseLayout();
    for (QWidget* w : views_) w->setUpdatesEnabled(true);
  }
  UpdatesHeld(const UpdatesHeld&) = delete;
  UpdatesHeld& operator=(const UpdatesHeld&) = delete;

 private:
  std::vector<QWidget*> views_;
  std::vector<TListBox*> lists_;
};

BulkRegistration::BulkRegistration(const BulkRegistrationControls& controls,
                                   BrowserContext& browser, RunFlags& run, ListState& lists,
                                   FolderViews& folderViews, FileList& fileList, InfoLine& infoLine,
                                   MemoryLists& memoryLists, dialogs::TMKBoxDlg& messages)
    : ui_(controls),
      browser_(browser),
      run_(run),
      lists_(lists),
      folderViews_(folderViews),
      fileList_(fileList),
      infoLine_(infoLine),
      memoryLists_(memoryLists),
      messages_(messages) {
  QObject::connect(ui_.Button7, &QPushButton::clicked, ui_.Button7, [this] { Button7Click(); });
}

BulkRegistration::~BulkRegistration() = default;

void BulkRegistration::ReleaseViews() {
  visit_.reset();
  ShowRegistered();
  held_.reset();
}

void BulkRegistration::ShowSearching(bool searching) {
  run_.Searching = searching;
  ui_.Button11->setVisible(!searching);
  ui_.Button7->setVisible(!searching);
  ui_.Button12->setVisible(searching);
  ui_.Panel3->setVisible(searching);
  browser_.Button1->setVisible(!searching);
}

void BulkRegistration::Button7Click() {
  RegisterTree(browser_.st.CurrentFolder.str());
}

bool BulkRegistration::RegisterTree(const std::string& start) {
  const std::string shown = browser_.st.CurrentFolder.str();
  WaitCursor wait;
  run_.StopRequested = false;
  // Memory mode cannot be left, nor the folder view switched, during a run.
  ShowSearching(true);
  ui_.Button12->repaint();
  stack_.clear();
  passed_ = {};
  unshownSubfolders_.reset();
  unshownFiles_.reset();
  unselected_ = {};
  run_.Busy = 1;
  // The drive being searched, and the folder list that follows the search.
  ui_.Panel3->setText(Q(start.substr(0, 1) + J(":ﾄﾞﾗｲﾌﾞ検索中")));
  browser_.ListBox1->show();
  // The search; a folder that cannot be entered ends it.
  bool done = false;
  try {
    held_ = std::make_unique<UpdatesHeld>(Views(), Lists());
    shown_.invalidate();
    done = SearchTree(start);
    ReleaseViews();
  } catch (const FolderError&) {
    ReleaseViews();
    fileList_.ReportFolderError("sh");
  }
  if (passed_.Any()) messages_.ShowMsg(PassedOverMessage(passed_));
  // The last registered entry is the current one, as a click on it would leave it.
  const ListPositions& positions = lists_.Positions;
  if (positions[ListId::Memory] >= 0) ui_.ListBox2->SelectOnly(positions[ListId::Memory]);
  if (lists_.FileNamesOnly && positions[ListId::MemoryNames] >= 0)
    ui_.ListBox8->SelectOnly(positions[ListId::MemoryNames]);
  run_.Busy = 0;
  stack_.clear();
  // The browser goes back to the folder it showed.
  try {
    folderViews_.ShowModeView(shown);
    fileList_.ListFiles(shown);
  } catch (const FolderError&) {
    fileList_.ReportFolderError("sh");
  }
  ShowSearching(false);
  // The last registered entry shows in the information line.
  infoLine_.ListBox4Click(ListId::Memory);
  return done;
}

bool BulkRegistration::SearchTree(const std::string& start) {
  // However the walk ends, the folder visit of its last folders ends with it: what comes after
  // looks at the file system again.
  const auto endVisit = qScopeGuard([this] { visit_.reset(); });
  // Level k: the stack position of the folder name at depth k (two look-ahead slots).
  std::vector<int> level(3, 0);
  const auto at = [&level](std::size_t k) -> int& {
    if (k >= level.size()) level.resize(k + 1, 0);
    return level[k];
  };
  // A link may lead back to a folder of the run or above it: each folder is searched once, and
  // the folders above the start count as searched.
  visited_.clear();
  const std::vector<std::string> levels =
      FolderViews::SplitPathLevels(dos::WithTrailingBackslash(start));
  std::string above;
  for (std::size_t k = 0; k + 1 < levels.size(); ++k) {
    above += (k > 1 ? "\\" : "") + levels[k];  // the drive root keeps its separator
    if (const auto id = dos::Identity(above)) visited_.insert(*id);
  }
  // The start folder is the first group, of one.
  stack_.push_back(dos::TrimTrailingBackslash(start));
  at(0) = 0;
  at(1) = 1;
  std::size_t d = 0;
  enum { kRunning, kDone, kFullState, kStoppedState } state = kRunning;
  // Each folder in turn, then into its first subfolder or on to its next sibling.
  while (state == kRunning) {
    std::string path;
    for (std::size_t k = 0; k <= d; ++k) path += stack_[static_cast<std::size_t>(at(k))] + "\\";
    const int r = RegisterFolder(path);
    at(d + 2) = r;
    if (r >= kFull) {
      state = r == kStopped ? kStoppedState : kFullState;
      break;
    }
    if (stack_[static_cast<std::size_t>(at(d + 1))] != kGroupEnd) {
      ++d;  // into the first subfolder
      continue;
    }
    // No subfolders: drop the empty group's end and go on with the next sibling.
    stack_.erase(stack_.begin() + at(d + 1));
    if (d == 0 && at(1) == 1) {
      state = kDone;
      break;
    }
    ++at(d);
    for (;;) {
      if (stack_[static_cast<std::size_t>(at(d))] != kGroupEnd) break;
      // The group at depth d is finished: remove it and its end mark.
      stack_.erase(stack_.begin() + at(d));
      std::size_t pos = static_cast<std::size_t>(at(d));
      while (pos > 1 && stack_[pos - 1] != kGroupEnd) {
        stack_.erase(stack_.begin() + static_cast<long>(pos - 1));
        --pos;
      }
      if (pos <= 1) {
        state = kDone;
        break;
      }
      at(d) = static_cast<int>(pos);
      if (d <= 1) {
        state = kDone;
        break;
      }
      --d;
      ++at(d);
    }
  }
  // Why the search ended early.
  if (state != kDone) ReleaseViews();
  if (state == kFullState)
    messages_.ShowMsg(J("バッファーが、いっぱいです。") + "\n" + J("検索を強制終了しました。"));
  else if (state == kStoppedState)
    messages_.ShowMsg(J("中断ボタンが押されました。") + "\n" + J("検索を強制終了します。"));
  run_.StopRequested = false;
  return state == kDone;
}

std::vector<QWidget*> BulkRegistration::Views() const {
  return {browser_.ListBox1, browser_.Outline1, browser_.Label19, browser_.Label1,
          browser_.ListBox4, ui_.ListBox2,      ui_.ListBox8,     ui_.ComboBox1};
}

std::vector<TListBox*> BulkRegistration::Lists() const {
  return {browser_.ListBox1, browser_.ListBox4, ui_.ListBox2, ui_.ListBox8};
}

void BulkRegistration::ShowRegistered() {
  if (unshownSubfolders_) folderViews_.ShowFolderList(*unshownSubfolders_);
  unshownSubfolders_.reset();
  if (unshownFiles_) fileList_.ShowFiles(std::move(*unshownFiles_));
  unshownFiles_.reset();
  // The last entry registered is the one selected, as it was made.
  const auto selectOnly = [](TListBox* list, int& index) {
    if (index < 0) return;
    list->ClearSelection();
    list->SetSelected(index, true);
    index = -1;
  };
  selectOnly(ui_.ListBox2, unselected_.memory);
  selectOnly(ui_.ListBox8, unselected_.names);
  memoryLists_.ShowCount();
}

void BulkRegistration::ShowProgress() {
  ShowRegistered();
  for (TListBox* l : Lists()) l->ReleaseLayout();
  // The folder list keeps no position.
  const ListPositions& positions = lists_.Positions;
  ScrollToCurrent(browser_.ListBox1, -1);
  ScrollToCurrent(browser_.ListBox4, positions[ListId::Files]);
  ScrollToCurrent(ui_.ListBox2, positions[ListId::Memory]);
  ScrollToCurrent(ui_.ListBox8, positions[ListId::MemoryNames]);
  for (QWidget* w : Views()) {
    w->setUpdatesEnabled(true);
    w->repaint();
    w->setUpdatesEnabled(false);
  }
  for (TListBox* l : Lists()) l->HoldLayout();
}

int BulkRegistration::RegisterFolder(const std::string& path) {
  // The folder is looked up and read once for its identity, its subfolders and its files; the
  // folder list and the file list show it when the views next catch up.
  if (!visit_) visit_.emplace();
  // A folder met again, through a link, is passed by as one without files or subfolders.
  if (const auto id = dos::Identity(path); id && !visited_.insert(*id).second) {
    stack_.push_back(kGroupEnd);
    return static_cast<int>(std::min<std::size_t>(stack_.size(), kFull));
  }
  std::vector<std::string> subfolders = folderViews_.EnterListedFolder(path);
  unshownSubfolders_ = subfolders;
  std::vector<std::string> files = fileList_.EnterListedFiles(path);
  const std::string base = dos::WithTrailingBackslash(path);
  // The folder's files, in the file list's order, up to the limit, in one step; a path that does
  // not fit an entry is passed over. A full list takes none: the run ends at the first file that
  // finds no room.
  const auto room = static_cast<std::size_t>(std::max(0, kListLimit - ui_.ListBox2->Count()));
  std::vector<std::string> entries;
  entries.reserve(std::min(files.size(), room));
  bool full = false;
  for (const std::string& file : files) {
    std::string entry = base + file;
    if (!FitsEntry(entry)) {
      ++passed_.files;
      continue;
    }
    if (entries.size() == room) {
      full = true;
      break;
    }
    entries.push_back(std::move(entry));
  }
  if (!entries.empty()) {
    std::vector<std::string> names;
    const bool ssn = lists_.FileNamesOnly;
    if (ssn)
      for (const std::string& e : entries)
        names.push_back(dos::DisplayFileName(e, browser_.LowerCase()));
    ui_.ListBox2->InsertItems(ui_.ListBox2->Count(), std::move(entries));
    unselected_.memory = lists_.Positions[ListId::Memory] = ui_.ListBox2->Count() - 1;
    if (ssn) {
      ui_.ListBox8->InsertItems(ui_.ListBox8->Count(), std::move(names));
      unselected_.names = lists_.Positions[ListId::MemoryNames] = ui_.ListBox8->Count() - 1;
    }
    full = full || ui_.ListBox2->Count() >= kListLimit;
  }
  unshownFiles_ = std::move(files);
  // The subfolders, as the folder list shows them (sorted without regard to case, the
  // hidden ones by the option), then the group's end. A folder whose path does not fit is not
  // searched: none of its files would fit either.
  for (std::string& name : subfolders) {
    if (FitsEntry(base + name))
      stack_.push_back(std::move(name));
    else
      ++passed_.folders;
  }
  stack_.push_back(kGroupEnd);
  int result = static_cast<int>(std::min<std::size_t>(stack_.size(), kFull));
  if (full) result = kFull;
  // The views catch up and the window's events are heard (the stop button, a drop, the end from
  // outside) after the first folder and then after the folder that ends each refresh period.
  if (!shown_.isValid() || shown_.elapsed() >= kRefreshMs) {
    shown_.start();
    visit_.reset();
    ShowProgress();
    QCoreApplication::processEvents();
  }
  if (run_.StopRequested || programend::Begun()) result = kStopped;
  return result;
}

}  // namespace velok
