#include "memory/filedrops.h"

#include <QTimer>
#include <algorithm>

#include "browser/droppedpaths.h"
#include "core/listlimits.h"
#include "core/mainstate.h"
#include "dialogs/mkbox.h"
#include "memory/bulkregistration.h"
#include "memory/longpaths.h"
#include "memory/memorylists.h"
#include "platform/desktop/desktop.h"
#include "platform/dos/pathtext.h"
#include "ui/listbox.h"

namespace velok {

using sjis::J;

FileDrops::FileDrops(const FileDropControls& controls, const RunFlags& run, ListState& lists,
                     const std::uint8_t& lowerCaseNames, MemoryLists& memoryLists,
                     BulkRegistration& bulkRegistration, dialogs::TMKBoxDlg& messages)
    : ui_(controls),
      run_(run),
      lists_(lists),
      lowerCaseNames_(lowerCaseNames),
      memoryLists_(memoryLists),
      bulkRegistration_(bulkRegistration),
      messages_(messages) {
  // The drop is taken once the drag machinery has finished with it: a folder's registration
  // runs the event loop.
  for (TListBox* l : {ui_.ListBox2, ui_.ListBox8})
    l->SetUrlDrop([this, l](const QList<QUrl>& urls, int index) {
      QTimer::singleShot(0, l, [this, urls, index] { ListBox2UrlDrop(urls, index); });
    });
}

void FileDrops::ListBox2UrlDrop(const QList<QUrl>& urls, int index) {
  const DroppedPaths paths = MapDroppedUrls(urls, lowerCaseNames_ != 0);
  if (!InsertFiles(paths.files, index) || paths.folders.empty()) return;
  // One registration at a time: during a run the files go in between two folders, as a drop
  // from the program's own lists does, and the folders are refused.
  if (run_.Searching) return desktop::MessageBeep();
  // The folders in turn, until one ends early: a full list, the stop button.
  for (const std::string& folder : paths.folders)
    if (ui_.ListBox2->Count() >= kListLimit || !bulkRegistration_.RegisterTree(folder)) break;
}

bool FileDrops::InsertFiles(const std::vector<std::string>& files, int index) {
  std::vector<std::string> texts, names;
  PassedOver passed;
  bool full = false;
  for (const std::string& file : files) {
    if (!FitsEntry(file)) {
      ++passed.files;
      continue;
    }
    if (ui_.ListBox2->Count() + static_cast<int>(texts.size()) >= kListLimit) {
      full = true;
      break;
    }
    names.push_back(dos::DisplayFileName(file, lowerCaseNames_ != 0));
    texts.push_back(file);
  }
  if (!texts.empty()) {
    const int n = static_cast<int>(texts.size());
    const int at = index < 0 ? ui_.ListBox2->Count() : std::min(index, ui_.ListBox2->Count());
    ui_.ListBox2->InsertItems(at, std::move(texts));
    if (lists_.FileNamesOnly) ui_.ListBox8->InsertItems(at, std::move(names));
    // The entry dropped on stays the current one, after the new ones, as a copy leaves it.
    if (index >= 0) {
      lists_.Positions[ListId::Memory] = at + n;
      if (lists_.FileNamesOnly) lists_.Positions[ListId::MemoryNames] = at + n;
    }
    memoryLists_.ShowCount();
  }
  if (full)
    messages_.ShowMsg(J("データ項目制限：") + std::to_string(ui_.ListBox2->Count()) + "\n" +
                      J("データ登録を強制停止します。"));
  if (passed.Any()) messages_.ShowMsg(PassedOverMessage(passed));
  return !full;
}

}  // namespace velok
