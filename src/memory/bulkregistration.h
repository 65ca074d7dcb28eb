#pragma once
// Bulk registration: every file of the browser's folder and all folders below it that passes the
// file-list filters is appended to the memory list on show, folder by folder in pre-order, until
// the tree is done, the list is full or the stop button is pressed.

#include <array>
#include <string>
#include <vector>

namespace velok {

class TForm1;

class BulkRegistration {
 public:
  // Result codes of RegisterFolder besides the stack size.
  static constexpr int kFull = 32760;
  static constexpr int kStopped = 32761;

  explicit BulkRegistration(TForm1& form);

  void Button7Click();
  // The depth-first walk from start; throws FolderError when a folder cannot be entered.
  void SearchTree(const std::string& start);
  // Visits the folder at path (ending in a separator): shows it, registers its files, pushes its
  // subfolder group; returns the stack size, kFull or kStopped.
  int RegisterFolder(const std::string& path);

 private:
  TForm1& f_;
  // Folder names and "@" group ends; exists during a run only.
  std::vector<std::string> stack_;
};

}  // namespace velok
