#include "browser/filelist.h"

#include <QLabel>
#include <algorithm>

#include "browser/browsercontext.h"
#include "browser/namesort.h"
#include "core/counttext.h"
#include "core/listlimits.h"
#include "platform/dos/dos.h"
#include "platform/dos/pathtext.h"
#include "ui/listbox.h"
#include "ui/text.h"

namespace velok {
namespace {

using sjis::J;

constexpr int kChooserMask = 0x66;

std::vector<std::string> SplitPatterns(std::string_view list) {
  std::vector<std::string> patterns;
  std::size_t start = 0;
  while (start <= list.size()) {
    std::size_t semicolon = list.find(';', start);
    if (semicolon == std::string_view::npos) semicolon = list.size();
    patterns.emplace_back(list.substr(start, semicolon - start));
    start = semicolon + 1;
  }
  if (list.empty()) patterns.clear();
  return patterns;
}

}  // namespace

FileList::FileList(BrowserContext& ctx) : c_(ctx) {}

void FileList::ShowListingBusy() {
  c_.Label1->setText(Q(" " + CountingText()));
  c_.Label1->repaint();
}

void FileList::ReportFolderError(std::string_view code) {
  c_.ShowMsg(J("フォルダーエラー発生☆☆") + std::string(code) + "\n" +
             J("別のドライブか、フォルダーを選択してみて下さい"));
}

void FileList::ListFiles(std::string_view path) {
  ShowListingBusy();
  ShowFiles(EnterListedFiles(path));
}

std::vector<std::string> FileList::EnterListedFiles(std::string_view path) {
  // Entering the folder and each pattern's search read it once.
  const dos::FolderVisit visit;
  const std::string folder = dos::RemoveTrailingBackslash(path);
  if (folder.empty() || !dos::ChDir(folder)) throw FolderError("cannot enter the folder");
  c_.st.ListFolder = c_.Display(folder);
  if (c_.options.folderHistory) RecordFolderHistory(c_.st.ListFolder.str());

  const std::string searched = dos::WithTrailingBackslash(c_.st.ListFolder.str());
  return c_.options.patternsSortedWithMask ? CollectMainWindowFiles(searched)
                                           : CollectChooserFiles(searched);
}

void FileList::ShowFiles(std::vector<std::string> names) {
  c_.ListBox4->SetItems(std::move(names));
  c_.Positions[ListId::Files] = -1;
  c_.Label1->setText(Q(" " + CountText(c_.ListBox4->Count())));
}

std::vector<std::string> FileList::CollectMainWindowFiles(const std::string& folder) {
  std::vector<std::string> patterns = SplitPatterns(c_.st.FilePattern.str());
  SortUniqueNames(patterns);
  const bool everyFile = c_.NormalFiles();
  const int mask = c_.st.AttributeMask;
  // The folder's entries tell plain files, hidden names and folders apart; only the read-only
  // box asks for a look at each file, and only when it decides what is listed.
  const bool lookAtFiles = !everyFile && (mask & dos::faReadOnly) != 0;
  const int attr = mask | (lookAtFiles ? 0 : dos::searchNamesOnly);
  std::vector<std::string> names;
  const auto search = [&](const std::string& pattern, const auto& wanted) {
    dos::SearchRec rec;
    for (int r = dos::FindFirst(folder + pattern, attr, rec); r == dos::errNone;
         r = dos::FindNext(rec)) {
      if (rec.attr & (dos::faDirectory | dos::faVolumeID)) continue;
      if ((everyFile || (rec.attr & mask) != 0) && wanted(rec.name))
        names.push_back(c_.Display(rec.name));
    }
    dos::FindClose(rec);
  };
  // The patterns that match the folder's names are matched here, all of them in one search of
  // every name, which finds what a search with each would; a plain name is looked up, and a
  // pattern with a folder of its own searched, as it stands.
  std::vector<dos::NamePattern> matched;
  for (const std::string& pattern : patterns) {
    if (pattern.empty()) continue;
    dos::NamePattern p(pattern);
    if (p.MatchesFolderNames())
      matched.push_back(std::move(p));
    else
      search(pattern, [](const std::string&) { return true; });
  }
  if (!matched.empty()) {
    search("*.*", [&](const std::string& name) {
      return std::any_of(matched.begin(), matched.end(),
                         [&](const dos::NamePattern& p) { return p.Matches(name); });
    });
  }
  SortUniqueNames(names);
  return names;
}

std::vector<std::string> FileList::CollectChooserFiles(const std::string& folder) {
  std::vector<std::string> names;
  for (const std::string& pattern : SplitPatterns(c_.st.FilePattern.str())) {
    if (pattern.empty()) continue;
    dos::SearchRec rec;
    for (int r = dos::FindFirst(folder + pattern, kChooserMask | dos::searchNamesOnly, rec);
         r == dos::errNone; r = dos::FindNext(rec)) {
      if (rec.attr & (dos::faDirectory | dos::faVolumeID)) continue;
      names.push_back(c_.Display(rec.name));
    }
    dos::FindClose(rec);
  }
  // A sorted list box keeps every name it is given, in order.
  SortNames(names);
  return names;
}

void FileList::RecordFolderHistory(const std::string& folder) {
  TListBox* history = c_.ListBoxKaKo;
  if (!history || c_.FolderHistoryMax == 0 || c_.RevisitingHistory) return;
  if (history->Count() > 0) {
    const auto& items = history->Items();
    const auto found = std::find_if(items.begin(), items.end(), [&](const std::string& item) {
      return SameName(item, folder);
    });
    if (found != items.end()) history->Delete(static_cast<int>(found - items.begin()));
    history->Insert(0, folder);
  } else {
    history->Add(folder);
  }
  const auto count = static_cast<std::size_t>(history->Count());
  if (count > c_.FolderHistoryMax || count > kHistoryLimit) history->Delete(history->Count() - 1);
  history->ClearSelection();
  c_.Positions[ListId::FolderHistory] = 0;
  history->SetItemIndex(0);
  history->SetSelected(0, true);
  if (c_.LabelKaKo) c_.LabelKaKo->setText(Q(CountText(history->Count())));
}

}  // namespace velok
