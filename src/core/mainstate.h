#pragma once
// The main window's shared state: the flags, counters, paths and lists that several parts of the
// program use, under the names the program gives them. Strings are CP932 bytes of at most 255.

#include <array>
#include <cstdint>
#include <string>
#include <vector>

#include "platform/sjis/sjis.h"

class QCheckBox;

namespace velok {

class TListBox;

struct MainState {
  // Playback
  std::uint8_t Playing = 0;
  std::uint8_t StopRequested = 0;
  std::uint16_t Busy = 0;
  std::int16_t SkipRequest = 0;
  std::int16_t PlayStep = 0;
  std::uint8_t WrapGuard = 0;
  std::uint8_t ArchiveMode = 0;
  ShortString OpenArchive, PendingArchive, LastExtractedFile;
  ShortString CurrentFile;
  ShortString WorkFolder;
  std::int32_t TrackLength = 0, TrackPosition = 0;
  ShortString MciCommand;
  std::string MciReturn;
  std::uint16_t MciReturnSize = 0;
  std::uint16_t MciResult = 0;
  std::int32_t BarScale = 0;
  std::int16_t ResumePending = 0;
  std::int16_t PlayingMemoryList = 0;

  // Captions and numbering
  ShortString TitlePrefix;
  ShortString IdleTitle;
  std::uint16_t InstanceNumber = 0;

  // Start-up
  std::uint16_t InitState = 0;
  ShortString InitError;

  // Lists and control arrays
  std::vector<std::string> ExtensionNames;
  std::vector<std::string> PlayExtensions;
  std::vector<std::string> DriveFolders;
  std::vector<std::string> HisList;
  std::array<QCheckBox*, 30> ExtensionBoxes{};
  std::array<QCheckBox*, 5> AttributeBoxes{};
  std::array<std::uint8_t, 5> AttributeBits{};

  // Re-entrancy guards
  std::uint8_t RestoringSettings = 0;
  std::uint8_t MenuBusy = 0;
  std::uint8_t FilterUpdating = 0;

  // Browser and filters
  TListBox* ActiveList = nullptr;
  ShortString WindowsFolder;
  ShortString CurrentFolder, ListFolder, FilePattern, ExtensionPattern;
  std::uint8_t AttributeMask = 0;
  std::uint8_t LowerCaseNames = 0;
  std::uint8_t FolderViewMode = 0;
  std::uint8_t TreeBuilding = 0;
  std::array<std::uint8_t, 512> FolderLevels{};
  int CurrentFolderIndex = 0;

  // Memory lists and histories
  std::uint16_t FolderHistoryMax = 0, FileHistoryMax = 0;
  std::uint16_t TrashClearFirst = 0;
  std::uint8_t CurrentMemory = 0;
  std::uint8_t RevisitingHistory = 0;
  std::uint8_t MemoryCountsDone = 0;
  std::uint8_t IgnoreNextClick = 0;
  std::uint8_t ListMousePressed = 0;
  ShortString HistoryReturnFolder;

  // Layout
  std::int16_t ListMarginW = 0, ListMarginH = 0, ListMinW = 0, ListMinH = 0;
  std::int16_t FolderViewLeft = 0, FolderViewWidth = 0, FileListLeft = 0, FileListWidth = 0;
};

}  // namespace velok
