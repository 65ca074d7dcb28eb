#pragma once
// The values of the settings keys that hold more than one thing, taken apart and put together as
// plain values: the work folder (TEMPLZH), the extension boxes (KAKUCHOSHI), the memory options
// (MEMORY), the play options (SAISEIM) and the numbers of the running copies (WN).

#include <array>
#include <cstdint>
#include <functional>
#include <optional>
#include <string>
#include <vector>

namespace velok::settings {

// The marker of "no work folder set".
inline constexpr const char* kNoWorkFolder = "@@@@@\\";

// TEMPLZH as read: empty or "\" is no folder; a folder that cannot be entered counts as none.
// The folder comes back with a trailing separator, or the marker.
std::string WorkFolderOf(const std::string& value,
                         const std::function<bool(const std::string&)>& canEnter);

// KAKUCHOSHI as read: only the items the play check looks at (WAV, MID, RMI and LZH) come from
// the file; the others are 0.
std::vector<int> RestoredExtensionItems(std::vector<int> items);
// "*.NAME;" for each item that is not 0, in tag order.
std::string ExtensionPatternOf(const std::vector<int>& items,
                               const std::vector<std::string>& names);

// MEMORY, by position.
struct MemoryValues {
  bool memoryModeOff = true;  // 1: memory mode off
  bool deleteButton = false;  // CheckBoxGomi: the delete button of the memory list
  int trashClearFirst = 1;    // the trash mode
  int currentMemory = 0;      // the list on show: 0..9 M0..M9, 10 HIS
  bool hiddenFolders = true;  // K6
  bool fileNamesOnly = true;  // SSN
};
// Position 2 is not used; a list number outside M0..M9 and HIS reads as M0.
MemoryValues ParseMemory(const std::vector<int>& items);
// Position 2 is always written -1.
std::vector<int> FormatMemory(const MemoryValues& values);

// SAISEIM, by position.
struct PlayValues {
  int order = 3;  // RadioGroup1's index
  bool endless = true, autoStart = false, minimized = false, followBoxes = false;
  bool musicOnly = true, deleteExtracted = true, stopAtArchiveEnd = false;
};
PlayValues ParsePlay(const std::vector<int>& items);
std::vector<int> FormatPlay(const PlayValues& values);

// WN: the numbers of the running copies, split at commas; an item that is not a number counts
// as 0.
std::vector<int> InstanceNumbers(const std::string& wn);
// The smallest number 1..300 that WN does not hold (300 when all are taken), and WN with it
// appended.
struct TakenNumber {
  std::uint16_t number;
  std::string wn;
};
TakenNumber TakeInstanceNumber(const std::string& wn);
// WN without the first item equal to number, empty items dropped; nullopt when none remains.
std::optional<std::string> ReleaseInstanceNumber(const std::string& wn, std::uint16_t number);

}  // namespace velok::settings
