/*
 * Takes missing or repeated entries out of the memory list and sorts it. Both removal commands
 * only collect the indexes of the entries to go, and ToTrash does the moving. It relies on those
 * indexes ascending, which the forward scans ensure. While lists_.FileNamesOnly is set, the name
 * views are changed together with their lists, since both are addressed by the same index.
 */
#include "memory/tidyup.h"

#include <algorithm>
#include <string>
#include <unordered_set>

#include "browser/namesort.h"
#include "core/listlimits.h"
#include "core/mainstate.h"
#include "dialogs/mkbox.h"
#include "memory/limitmessage.h"
#include "memory/memorylists.h"
#include "memory/trash.h"
#include "platform/dos/dos.h"
#include "platform/dos/pathtext.h"
#include "ui/listbox.h"
#include "ui/waitcursor.h"

namespace velok {

TidyUp::TidyUp(const TidyUpControls& controls, ListState& lists, MemoryLists& memoryLists,
               Trash& trash, dialogs::TMKBoxDlg& messages)
    : ui_(controls), lists_(lists), memoryLists_(memoryLists), trash_(trash), messages_(messages) {}

void TidyUp::RemoveMissingClick() {
  WaitCursor wait;
  std::vector<int> gone;
  const std::vector<std::string>& entries = ui_.ListBox2->Items();
  for (int i = 0; i < static_cast<int>(entries.size()); ++i)
    if (!dos::FileExists(entries[i])) gone.push_back(i);
  ToTrash(std::move(gone));
}

void TidyUp::RemoveDuplicatesClick() {
  WaitCursor wait;
  std::vector<int> gone;
  std::unordered_set<std::string> seen;
  const std::vector<std::string>& entries = ui_.ListBox2->Items();
  // insert reports false in second when the upper-cased name is already there, so the first
  // occurrence stays and the later ones go.
  for (int i = 0; i < static_cast<int>(entries.size()); ++i)
    if (!seen.insert(dos::UpperCaseName(entries[i])).second) gone.push_back(i);
  ToTrash(std::move(gone));
}

void TidyUp::SortByNameClick() {
  WaitCursor wait;
  std::vector<std::string> entries = ui_.ListBox2->Items();
  SortNames(entries);
  ui_.ListBox2->SetItems(std::move(entries));
  // The old positions would point at different entries after sorting, so both are cleared.
  for (TListBox* l : {ui_.ListBox2, ui_.ListBox8}) ui_.Lists.PositionOf(lists_.Positions, l) = -1;
  if (lists_.FileNamesOnly) memoryLists_.RefreshMemoryNameView();
}

void TidyUp::ToTrash(std::vector<int> gone) {
  if (gone.empty()) return;
  // A full trash takes no more: what does not fit stays in the list rather than being lost.
  const auto room = static_cast<std::size_t>(std::max(0, kListLimit - ui_.ListBox6->Count()));
  const bool full = gone.size() > room;
  // Keeps the lowest indexes: with five entries to go and room for three, the first three move.
  if (full) gone.resize(room);
  const bool ssn = lists_.FileNamesOnly;
  std::vector<std::string> texts, names;
  texts.reserve(gone.size());
  // The texts are copied out before anything is deleted, as the indexes refer to the unchanged
  // list.
  for (const int i : gone) {
    texts.push_back(ui_.ListBox2->Item(i));
    if (ssn) names.push_back(ui_.ListBox8->Item(i));
  }
  ui_.ListBox6->InsertItems(ui_.ListBox6->Count(), std::move(texts));
  if (ssn) ui_.ListBox9->InsertItems(ui_.ListBox9->Count(), std::move(names));
  ui_.ListBox2->DeleteItems(gone);
  if (ssn) ui_.ListBox8->DeleteItems(gone);
  // The current item is where the first entry left, as after a move out of the list.
  for (TListBox* l : {ui_.ListBox2, ssn ? ui_.ListBox8 : nullptr}) {
    if (l == nullptr) continue;
    // If 1 and 3 leave a list of five, the current index becomes 1, where the old entry 2 now
    // stands. gone can be empty here when the trash had no room, so front() is guarded.
    const int current = !gone.empty() && gone.front() < l->Count() ? gone.front() : -1;
    ui_.Lists.PositionOf(lists_.Positions, l) = current;
    l->SelectOnly(current);
  }
  memoryLists_.ShowCount();
  trash_.ShowCounts();
  if (full) messages_.ShowMsg(LimitMessage(ui_.ListBox6->Count()));
}

}  // namespace velok
