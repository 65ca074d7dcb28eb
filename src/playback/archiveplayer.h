#pragma once
// Playing the entries of an LZH archive: leaving the archive view and going back to the drive
// combo box.

namespace velok {

class TForm1;

class ArchivePlayer {
 public:
  explicit ArchivePlayer(TForm1& form) : f_(form) {}

  // Stops playing inside the archive and closes its view.
  void LeaveArchive();
  // The drive combo box comes back in place of the archive's entry list ListBox3.
  void CloseArchiveView();

 private:
  TForm1& f_;
};

}  // namespace velok
