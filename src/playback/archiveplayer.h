#pragma once
// Playing the entries of an LZH archive: leaving the archive view and going back to the drive
// combo box.

class QComboBox;

namespace velok {

struct PlayState;
class TListBox;

struct ArchiveControls {
  QComboBox* ComboBox2;  // the drive combo, which the archive's entries cover while it is open
  TListBox* ListBox3;    // the archive's entries
};

class ArchivePlayer {
 public:
  ArchivePlayer(const ArchiveControls& controls, PlayState& play) : ui_(controls), play_(play) {}

  // Stops playing inside the archive and closes its view.
  void LeaveArchive();
  // The drive combo box comes back in place of the archive's entry list ListBox3.
  void CloseArchiveView();

 private:
  ArchiveControls ui_;
  PlayState& play_;
};

}  // namespace velok
