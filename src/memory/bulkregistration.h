#pragma once
// Bulk registration: every file of the browser's folder and all folders below it that passes the
// file-list filters is appended to the memory list on show, folder by folder in pre-order, until
// the tree is done, the list is full or the stop button is pressed.

#include <QElapsedTimer>
#include <string>
#include <vector>

class QWidget;

namespace velok {

class TForm1;
class TListBox;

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
  // The views a run changes: drawn again at most ten times a second while it runs (every
  // folder's view would cost more than registering it), and at its end.
  std::vector<QWidget*> Views() const;
  // The lists a run fills, laid out only when they are drawn.
  std::vector<TListBox*> Lists() const;
  void ShowProgress();

  TForm1& f_;
  // Folder names and "@" group ends; exists during a run only.
  std::vector<std::string> stack_;
  QElapsedTimer shown_;
};

}  // namespace velok
