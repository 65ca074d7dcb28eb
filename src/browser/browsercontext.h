#pragma once
// The browsing engine's view of one window: the drive combo, the folder views, the file list and
// their counts, the state they show, and the few ways the main window and the folder chooser
// differ. FolderViews, Navigation and FileList work only through this, so both windows run the
// same code.

#include <cstdint>
#include <functional>
#include <stdexcept>
#include <string>
#include <string_view>

#include "core/mainstate.h"

class QComboBox;
class QLabel;
class QPushButton;
class QTreeWidget;

namespace velok {

class TListBox;

// A drive or folder that cannot be used; caught by the handler that started the work.
class FolderError : public std::runtime_error {
 public:
  using std::runtime_error::runtime_error;
};
// The drive answers no free space: "Drive not ready".
class EDriveError : public FolderError {
 public:
  EDriveError() : FolderError("Drive not ready") {}
};

struct BrowserOptions {
  bool treeView = true;                // FolderViewMode may show Outline1
  std::size_t folderItemCut = 255;     // path items of ListBox1 are cut to this many bytes
  bool labelNeedsAttribute = false;    // the label search's entry must carry faVolumeID
  bool patternsSortedWithMask = true;  // sorted patterns, AttributeMask and the "nor" rule
  bool folderHistory = true;           // ListFiles records the folder in ListBoxKaKo
  int driveItemHeight = 19;            // ComboBox2's item height in pixels
};

struct BrowserContext {
  // Controls; Outline1, ListBoxKaKo, LabelKaKo and Button1 may be null.
  QComboBox* ComboBox2;
  TListBox* ListBox1;
  QTreeWidget* Outline1;
  QLabel* Label19;
  TListBox* ListBox4;
  QLabel* Label1;
  TListBox* ListBoxKaKo;
  QLabel* LabelKaKo;
  QPushButton* Button1;  // the view toggle

  // State, owned by the window.
  BrowserState& st;
  ListPositions& Positions;  // the file list's and the folder history's entries
  const std::uint16_t& FolderHistoryMax;
  const bool& RevisitingHistory;
  const bool& Searching;  // folder clicks only beep while a bulk registration runs

  // Settings read at the moment they are needed.
  std::function<bool()> LowerCase;      // DisplayCase mode
  std::function<bool()> HiddenFolders;  // folder searches include hidden folders
  std::function<bool()> NormalFiles;    // the "nor" box: every found file is listed

  // The window's message boxes.
  std::function<void(std::string_view)> ShowMsg;
  std::function<void(std::string_view)> ShowTimedMsg;

  BrowserOptions options;

  std::string Display(std::string_view s) const;  // DisplayCase with the window's setting
};

}  // namespace velok
