#pragma once
// The main window's state table: the flags, counters, paths and lists that several parts of the
// program use, under the names the program gives them, grouped by the part that owns them so
// that a subsystem is handed the groups it works on. Strings are CP932 bytes of at most 255.

#include <array>
#include <cstdint>
#include <string>
#include <vector>

#include "core/extensions.h"
#include "platform/sjis/sjis.h"

namespace velok {

// The play order's step: one entry on, one back, the same entry again, a random one.
enum class Step : std::int16_t { Reverse = -1, Single = 0, Sequential = 1, Random = 2 };
// How the file being played ends: at its end, skipped forward, or back to the entry before.
enum class Skip : std::int16_t { None = 0, EndOfFile = 1, Forward = 2, Back = -1 };
// A run's guard against going round a list that plays nothing: bit 0 is set when a file has
// started, and the first time round with nothing started leaves WrappedEmpty.
enum class Wrap : std::uint8_t { Clear = 0, FileStarted = 1, WrappedEmpty = 2, WrappedStarted = 3 };
// How far the window's creation got.
enum class Startup : std::uint16_t { Complete = 0, MakingLists = 1, Creating = 2 };
// The folder view on show. The settings may hold another number, which is kept as it is.
enum class FolderView : std::uint8_t { List = 0, Tree = 1 };

// The lists whose current entry the program keeps: the file list, the memory list on show and its
// name view, the trash and its name view, the archive's entries, the folder history.
enum class ListId : std::uint8_t {
  Files,
  Memory,
  MemoryNames,
  Trash,
  TrashNames,
  Archive,
  FolderHistory
};
inline constexpr std::size_t kListIds = 7;

// Each list's position: the entry it plays next or last had clicked, -1 for none. A name view
// keeps its own, as its list may be refreshed without it.
class ListPositions {
 public:
  int& operator[](ListId list) { return at_[static_cast<std::size_t>(list)]; }
  int operator[](ListId list) const { return at_[static_cast<std::size_t>(list)]; }

 private:
  std::array<int, kListIds> at_{-1, -1, -1, -1, -1, -1, -1};
};

// Flags that the running sequence, its waits and the searches poll, and the guards of handlers
// that must not run while the program itself changes their controls.
struct RunFlags {
  bool Playing = false;
  bool StopRequested = false;
  // 0 when idle; a play start, the close or a bulk registration is waiting; counts wait passes.
  std::uint16_t Busy = 0;
  bool Searching = false;  // a bulk registration runs
  bool RestoringSettings = false;
  bool MenuBusy = false;
  bool FilterUpdating = false;
};

// The marks the play chain follows. The check box "無限@" and the option menu's items show them,
// and their handlers change them.
struct PlayOptions {
  bool Endless = false;               // CheckBox1: a run goes round its list again
  bool AutoStart = false;             // Start1: the window's start plays
  bool MinimizeOnPlay = false;        // Start2: a play start minimizes the window
  bool FollowExtensionBoxes = false;  // KC: the play check follows the extension boxes
  bool ExtractMusicOnly = false;      // K7: only an archive's music entries are extracted
  bool StopAtArchiveEnd = false;      // LZHEND1: the end of an archive's entries ends the run
  bool DeleteExtracted = false;       // K8: only the last extracted file is kept, until the end
  bool ShowPlayBar = false;           // SAISEIBAR: the play bar comes while a file plays
};

// The play sequence and the file it plays.
struct PlayState {
  PlayOptions Options;
  Skip SkipRequest = Skip::None;
  Step PlayStep = Step::Single;
  Wrap WrapGuard = Wrap::Clear;
  bool ArchiveMode = false;
  ShortString OpenArchive, PendingArchive, LastExtractedFile;
  ShortString CurrentFile;
  ShortString WorkFolder;  // with a trailing separator, or "@@@@@\" while none is set
  std::int32_t TrackLength = 0, TrackPosition = 0;
  std::int32_t BarScale = 0;
  bool ResumePending = false;
  // Files in a row whose start found no sound output; HoldForDevice asks the advance to keep the
  // entry that failed so, to be tried again.
  std::uint16_t DeviceFailures = 0;
  bool HoldForDevice = false;
  // A file of this run has started on the sound output: an output that fails after it may come
  // back (a sound server restarting); one that never opened ends the run.
  bool OutputOpened = false;
  bool BarShown = false;  // the play bar is on show
  bool PlayingMemoryList = false;
  // The extension names followed by "@"; WAV, MID, RMI and LZH are rewritten before each check.
  std::vector<std::string> PlayExtensions;
  ShortString TitlePrefix;  // "ヴェロク" + number + " "
  ShortString IdleTitle;    // the caption while nothing plays
};

// One window's folder views and file list: the main window's, and the folder chooser's own.
struct BrowserState {
  ShortString CurrentFolder, ListFolder, FilePattern;
  std::uint8_t AttributeMask = 0;
  FolderView FolderViewMode = FolderView::List;
  bool TreeBuilding = false;
  std::array<std::uint8_t, 512> FolderLevels{};
  int CurrentFolderIndex = 0;
  std::vector<std::string> DriveFolders;
  ShortString WindowsFolder;  // its first byte names the drive recovery falls back to
};

// The main window's filters.
struct FilterState {
  std::vector<std::string> ExtensionNames;                  // by check-box tag
  std::array<bool, extensions::kCount> ExtensionChecked{};  // the extension boxes' marks, by tag
  ShortString ExtensionPattern;
  // Extension mode: the extension boxes choose the files (else the wildcard field does).
  bool ExtensionMode = true;
  std::array<std::uint8_t, 5> AttributeBits{};
};

// The memory lists, the trash and the current entries of the lists.
struct ListState {
  std::uint8_t CurrentMemory = 0;  // 0..9 M0..M9, 10 HIS
  std::vector<std::string> HisList;
  bool MemoryMode = false;     // the memory pane shows the memory lists
  bool FileNamesOnly = false;  // the name views ListBox8 / ListBox9 stand for the lists
  bool MemoryCountsDone = false;
  std::uint16_t TrashClearFirst = 0;
  ListPositions Positions;
  ListId ActiveList = ListId::Files;  // the list last clicked
  bool IgnoreNextClick = false;
  bool ListMousePressed = false;
  bool EntryNotFound = false;  // the information line found no file for its entry
};

// The folder and file histories.
struct HistoryState {
  std::uint16_t FolderHistoryMax = 0, FileHistoryMax = 0;
  bool RevisitingHistory = false;
  ShortString HistoryReturnFolder;
};

// The designed geometry the layout handlers go back to.
struct LayoutState {
  std::int16_t ListMarginW = 0, ListMarginH = 0, ListMinW = 0, ListMinH = 0;
  std::int16_t FolderViewLeft = 0, FolderViewWidth = 0, FileListLeft = 0, FileListWidth = 0;
};

// The window's creation and numbering.
struct StartupState {
  Startup InitState = Startup::Complete;
  ShortString InitError;
  std::uint16_t InstanceNumber = 0;
};

struct MainState {
  RunFlags run;
  PlayState play;
  BrowserState browser;
  FilterState filter;
  ListState lists;
  HistoryState history;
  LayoutState layout;
  StartupState startup;
  std::uint8_t LowerCaseNames = 0;  // names shown in lower case
};

}  // namespace velok
