/*
 * Turns the compound settings values into plain structs, lists and texts and back, leaving the
 * storing of the results to the caller. The parse and format functions pair up by position, so a
 * change to one needs the same change in the other. Taking and releasing a copy's number both
 * split the list through InstanceNumbers.
 */
#include "core/settingskeys.h"

#include <algorithm>

#include "core/extensions.h"
#include "core/settings.h"
#include "platform/dos/pathtext.h"

namespace velok::settings {

std::string WorkFolderOf(const std::string& value,
                         const std::function<bool(const std::string&)>& canEnter) {
  if (value.empty() || value == "\\") return kNoWorkFolder;
  // The folder is tested without its trailing separator, which is put back only on success.
  const std::string folder = dos::RemoveTrailingBackslash(value);
  if (!canEnter(folder)) return kNoWorkFolder;
  return dos::AddTrailingBackslash(folder);
}

std::vector<int> RestoredExtensionItems(std::vector<int> items) {
  // The bound is tested first, so an item beyond the table is cleared without reading past its
  // end.
  for (std::size_t t = 0; t < items.size(); ++t)
    if (t >= extensions::kCount || extensions::kTable[t].kind == extensions::EntryKind::Other)
      items[t] = 0;
  return items;
}

std::string ExtensionPatternOf(const std::vector<int>& items,
                               const std::vector<std::string>& names) {
  std::string pattern;
  // The shorter list sets the end. Items {1, 0, 1} with names {"WAV", "MID", "LZH"} give
  // "*.WAV;*.LZH;".
  for (std::size_t t = 0; t < items.size() && t < names.size(); ++t)
    if (items[t] != 0) pattern += "*." + names[t] + ";";
  return pattern;
}

// Needs at least seven items, since the indexes are not checked here.
MemoryValues ParseMemory(const std::vector<int>& items) {
  MemoryValues v;
  v.memoryModeOff = items[0] != 0;
  v.deleteButton = items[2] != 0;
  v.trashClearFirst = items[3];
  // 10 is kept, while 11 or -1 becomes 0.
  v.currentMemory = items[4] >= 0 && items[4] <= 10 ? items[4] : 0;
  v.hiddenFolders = items[5] != 0;
  v.fileNamesOnly = items[6] != 0;
  return v;
}

std::vector<int> FormatMemory(const MemoryValues& v) {
  return {v.memoryModeOff ? 1 : 0, -1,
          v.deleteButton ? 1 : 0,  v.trashClearFirst,
          v.currentMemory,         v.hiddenFolders ? 1 : 0,
          v.fileNamesOnly ? 1 : 0};
}

// Needs at least eight items, unchecked here.
PlayValues ParsePlay(const std::vector<int>& items) {
  PlayValues v;
  v.order = items[0];
  v.endless = items[1] != 0;
  v.autoStart = items[2] != 0;
  v.minimized = items[3] != 0;
  v.followBoxes = items[4] != 0;
  v.musicOnly = items[5] != 0;
  v.deleteExtracted = items[6] != 0;
  v.stopAtArchiveEnd = items[7] != 0;
  return v;
}

std::vector<int> FormatPlay(const PlayValues& v) {
  const auto flag = [](bool b) { return b ? 1 : 0; };
  return {v.order,
          flag(v.endless),
          flag(v.autoStart),
          flag(v.minimized),
          flag(v.followBoxes),
          flag(v.musicOnly),
          flag(v.deleteExtracted),
          flag(v.stopAtArchiveEnd)};
}

std::vector<int> InstanceNumbers(const std::string& wn) {
  std::vector<int> numbers;
  std::size_t start = 0;
  // The end itself still counts as a start, so a trailing comma yields one more item: "1," gives
  // {1, 0}.
  while (start <= wn.size()) {
    std::size_t comma = wn.find(',', start);
    if (comma == std::string::npos) comma = wn.size();
    numbers.push_back(ParseNumber(wn.substr(start, comma - start)).value_or(0));
    start = comma + 1;
  }
  return numbers;
}

TakenNumber TakeInstanceNumber(const std::string& wn) {
  // Slot 300 has to exist, hence 301 entries; slot 0 stays unused.
  std::array<bool, 301> used{};
  for (const int n : InstanceNumbers(wn))
    if (n >= 1 && n <= 300) used[static_cast<std::size_t>(n)] = true;
  // "1,3" gives 2 and the text "1,3,2". The search stops at 300 even when that is taken, so 300
  // can occur twice.
  std::uint16_t number = 1;
  while (number < 300 && used[number]) ++number;
  // An empty key gets the number alone, not a leading comma.
  return {number, wn.empty() ? std::to_string(number) : wn + "," + std::to_string(number)};
}

std::optional<std::string> ReleaseInstanceNumber(const std::string& wn, std::uint16_t number) {
  std::vector<int> numbers = InstanceNumbers(wn);
  // Only one match is zeroed, so another copy sharing the number keeps its entry. The erase then
  // also drops items that were not numbers.
  if (auto it = std::find(numbers.begin(), numbers.end(), number); it != numbers.end()) *it = 0;
  std::erase(numbers, 0);
  if (numbers.empty()) return std::nullopt;
  return JoinNumbers(numbers);
}

}  // namespace velok::settings
