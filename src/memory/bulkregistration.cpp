#include "memory/bulkregistration.h"

#include "browser/browsercontext.h"
#include "browser/filelist.h"
#include "browser/folderviews.h"
#include "browser/infoline.h"
#include "browser/namesort.h"
#include "browser/paths.h"
#include "core/form1.h"
#include "core/listlimits.h"
#include "dialogs/mkbox.h"
#include "memory/memorylists.h"
#include "memory/memoryui.h"
#include "platform/dos/dos.h"

namespace velok {
namespace {

using sjis::J;

const std::string kGroupEnd = "@";
constexpr int kRefreshMs = 100;

// Holds the painting of some views and the row layout of some lists off for as long as it lives,
// so that filling a long list costs no pass over all of its rows per folder.
class UpdatesHeld {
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

// A memory list shows its last entry (its Tag), a browser list its current item.
void ScrollToCurrent(TListBox* list) {
  const int at = list->Tag() >= 0 ? list->Tag() : list->ItemIndex();
  if (at >= 0 && at < list->Count()) list->scrollTo(list->model()->index(at, 0));
}

}  // namespace

BulkRegistration::BulkRegistration(TForm1& form) : f_(form) {
  QObject::connect(f_.ui.Button7, &QPushButton::clicked, &f_, [this] { Button7Click(); });
}

void BulkRegistration::Button7Click() {
  auto& ui = f_.ui;
  auto& st = f_.st;
  // 1.
  memoryui::WaitCursor wait;
  st.StopRequested = 0;
  // 2. Memory mode cannot be left during a run.
  ui.Button11->hide();
  ui.Button7->hide();
  ui.Button12->show();
  ui.Button12->repaint();
  ui.Panel3->show();
  ui.Button1->hide();
  // 3.
  stack_.clear();
  st.Busy = 1;
  // 4.
  const std::string start = st.CurrentFolder.str();
  ui.Panel3->setText(Q(start.substr(0, 1) + J(":ﾄﾞﾗｲﾌﾞ検索中")));
  ui.ListBox1->show();
  // 5.
  try {
    const UpdatesHeld held(Views(), Lists());
    shown_.start();
    SearchTree(start);
  } catch (const FolderError&) {
    f_.fileList->ReportFolderError("sh");
  }
  // The last registered entry is the current one, as a click on it would leave it.
  for (TListBox* l : {ui.ListBox2, ui.SSN->isChecked() ? ui.ListBox8 : nullptr})
    if (l != nullptr && l->Tag() >= 0) l->SelectOnly(l->Tag());
  // 6.
  st.Busy = 0;
  stack_.clear();
  // 7. The browser goes back to the start folder.
  try {
    if (st.FolderViewMode == 0) {
      ui.ListBox1->show();
      f_.folderViews->FillFolderList(start);
    } else {
      ui.ListBox1->hide();
      f_.folderViews->BuildFolderTree(start);
    }
    f_.fileList->ListFiles(start);
  } catch (const FolderError&) {
    f_.fileList->ReportFolderError("sh");
  }
  // 8.
  ui.Panel3->hide();
  ui.Button1->show();
  ui.Button7->show();
  ui.Button12->hide();
  ui.Button11->show();
  // 9. The last registered entry shows in the information line.
  f_.infoLine->ListBox4Click(ui.ListBox2);
}

void BulkRegistration::SearchTree(const std::string& start) {
  auto& st = f_.st;
  // Level k: the stack position of the folder name at depth k (two look-ahead slots).
  std::vector<int> level(3, 0);
  const auto at = [&level](std::size_t k) -> int& {
    if (k >= level.size()) level.resize(k + 1, 0);
    return level[k];
  };
  // 1.
  stack_.push_back(TrimTrailingBackslash(start));
  at(0) = 0;
  at(1) = 1;
  std::size_t d = 0;
  enum { kRunning, kDone, kFullState, kStoppedState } state = kRunning;
  // 2.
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
  // 3.
  if (state == kFullState)
    f_.MKBoxDlg1->ShowMsg(J("バッファーが、いっぱいです。") + "\n" + J("検索を強制終了しました。"));
  else if (state == kStoppedState)
    f_.MKBoxDlg1->ShowMsg(J("中断ボタンが押されました。") + "\n" + J("検索を強制終了します。"));
  // 4.
  st.StopRequested = 0;
}

std::vector<QWidget*> BulkRegistration::Views() const {
  auto& ui = f_.ui;
  return {ui.ListBox1, ui.Outline1, ui.Label19,  ui.Label1,
          ui.ListBox4, ui.ListBox2, ui.ListBox8, ui.ComboBox1};
}

std::vector<TListBox*> BulkRegistration::Lists() const {
  auto& ui = f_.ui;
  return {ui.ListBox1, ui.ListBox4, ui.ListBox2, ui.ListBox8};
}

void BulkRegistration::ShowProgress() {
  if (shown_.elapsed() < kRefreshMs) return;
  for (TListBox* l : Lists()) {
    l->ReleaseLayout();
    ScrollToCurrent(l);
  }
  for (QWidget* w : Views()) {
    w->setUpdatesEnabled(true);
    w->repaint();
    w->setUpdatesEnabled(false);
  }
  for (TListBox* l : Lists()) l->HoldLayout();
  shown_.restart();
}

int BulkRegistration::RegisterFolder(const std::string& path) {
  auto& ui = f_.ui;
  auto& st = f_.st;
  const bool lower = st.LowerCaseNames != 0;
  // 1.
  f_.folderViews->FillFolderList(path);
  const std::string base = AddTrailingBackslash(path);
  // 2.
  ui.Label1->setText(QStringLiteral("     "));
  f_.fileList->ListFiles(path);
  // 3. The folder's files, in the file list's order, up to the limit, in one step.
  bool full = false;
  const int room = ui.ListBox2->Count() >= kListLimit ? 1 : kListLimit - ui.ListBox2->Count();
  const std::vector<std::string>& files = ui.ListBox4->Items();
  const std::size_t take = std::min(files.size(), static_cast<std::size_t>(room));
  if (take > 0) {
    std::vector<std::string> entries, names;
    entries.reserve(take);
    for (std::size_t i = 0; i < take; ++i) entries.push_back(ShortString(base + files[i]).str());
    const bool ssn = ui.SSN->isChecked();
    if (ssn)
      for (const std::string& e : entries) names.push_back(FileNamePart(e));
    ui.ListBox2->InsertItems(ui.ListBox2->Count(), std::move(entries));
    const int last = ui.ListBox2->Count() - 1;
    ui.ListBox2->SetTag(last);
    ui.ListBox2->ClearSelection();
    ui.ListBox2->SetSelected(last, true);
    if (ssn) {
      ui.ListBox8->InsertItems(ui.ListBox8->Count(), std::move(names));
      ui.ListBox8->SetTag(ui.ListBox8->Count() - 1);
      ui.ListBox8->ClearSelection();
      ui.ListBox8->SetSelected(ui.ListBox8->Count() - 1, true);
    }
    full = ui.ListBox2->Count() >= kListLimit;
  }
  // 4.
  f_.memoryLists->ShowCount();
  ShowProgress();
  // 5-6. The subfolders, sorted without regard to case, then the group's end.
  std::vector<std::string> subfolders;
  dos::SearchRec rec;
  const int attr = (ui.K6->isChecked() ? dos::faDirectory | dos::faHidden : dos::faDirectory) |
                   dos::searchFoldersOnly;
  bool first = true;
  for (int r = dos::FindFirst(base + "*.*", attr, rec); r == dos::errNone;
       r = dos::FindNext(rec), first = false) {
    if (!(rec.attr & dos::faDirectory)) continue;
    if ((first && rec.name == ".") || (!first && rec.name == "..")) continue;
    subfolders.push_back(DisplayCase(rec.name, lower));
  }
  dos::FindClose(rec);
  SortUniqueNames(subfolders);
  for (std::string& name : subfolders) stack_.push_back(std::move(name));
  stack_.push_back(kGroupEnd);
  int result = static_cast<int>(std::min<std::size_t>(stack_.size(), kFull));
  // 7.
  if (full) result = kFull;
  // 8. The stop button is heard once per folder.
  QCoreApplication::processEvents();
  if (st.StopRequested != 0) result = kStopped;
  return result;
}

}  // namespace velok
