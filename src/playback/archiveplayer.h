#pragma once
// Playing the entries of an LZH archive through LHA.DLL: listing the archive into its view
// (Timer5), extracting each entry into the work folder before it plays, leaving the archive, and
// the extracted file that the option K8 deletes.

#include <vector>

#include "ui/eventhook.h"

class QComboBox;
class QLabel;

namespace velok {

namespace dialogs {
class TMKBoxDlg;
}
struct PlayState;
struct PlayTimers;
struct RunFlags;
class ShortString;
class TListBox;
class ViewWidths;
class WindowCaption;

struct ArchiveControls {
  QComboBox* ComboBox2;  // the drive combo, which the archive view stands in for
  TListBox* ListBox3;    // the archive's entries
  QLabel* Label21;       // the archive's name
  QLabel* Label22;       // its entry count
};

class ArchivePlayer {
 public:
  // position: the play position of the archive's entries, which a listing starts anew.
  ArchivePlayer(const ArchiveControls& controls, PlayTimers& timers, RunFlags& run, PlayState& play,
                int& position, ViewWidths& viewWidths, dialogs::TMKBoxDlg& messages,
                WindowCaption& caption);

  // Lists PendingArchive: the run goes on in the archive (Timer2), or past it (Timer4).
  void Timer5Timer();
  // Extracts the entry at index of ListBox3 into the work folder; true on success.
  bool ExtractEntry(int index);
  // Stops playing inside the archive and closes its view.
  void LeaveArchive();
  // The drive combo box comes back in place of the archive's entry list ListBox3.
  void CloseArchiveView();
  // A click on the archive's name or count: the run stops and the folder pane comes back.
  void Label21Click();
  // With K8 checked, the last extracted file is deleted.
  void DeleteLastExtractedFile();

 private:
  void ShowArchiveView();

  ArchiveControls ui_;
  PlayTimers& timers_;
  RunFlags& run_;
  PlayState& play_;
  int& position_;
  ViewWidths& viewWidths_;
  dialogs::TMKBoxDlg& messages_;
  WindowCaption& caption_;
  std::vector<Hook> hooks_;
};

}  // namespace velok
