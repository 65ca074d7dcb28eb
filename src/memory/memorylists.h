#pragma once
// The eleven lists M0..M9 and HIS: the selector ComboBox1 with its counts, switching the list on
// show, memory mode on and off, the file-name-only views, and loading and saving the list files.

#include <array>
#include <optional>
#include <string>
#include <vector>

#include "memory/memoryui.h"

namespace velok {

class TForm1;

class MemoryLists {
 public:
  explicit MemoryLists(TForm1& form);

  // The selector label of list n (10 = HIS) with count entries.
  static std::string MemoryLabel(int n, int count);
  // The DOS path of the list file of list n (10 = HIS) in the program's folder.
  static std::string ListFileName(int n);

  void ComboBox1Click();
  void ComboBox1Enter();
  void Button9Click();
  void Button11Click();
  void SSNClick();
  void MemoryModeOn();
  void MemoryModeOff();
  void RefreshMemoryNameView();
  void RefreshTrashNameView();

  // Selector item n shows count; ShowCount relabels the list on show with ListBox2's count and
  // selects its item again.
  void Relabel(int n, int count);
  void ShowCount();

  // Start-up: the list on show into ListBox2 and, with an M list on show, HIS into HisList.
  void LoadLists();
  // Close: the list on show and HIS back into their files, and any list held in memory.
  void SaveLists();

 private:
  // Writes list n; on failure the entries stay held in memory for the rest of the run and the
  // user is told once. true when written.
  bool Store(int n, const std::vector<std::string>& entries);
  // The entries of list n: the copy held in memory after a failed write, else its file.
  std::optional<std::vector<std::string>> Fetch(int n) const;

  TForm1& f_;
  std::vector<memoryui::Hook> hooks_;
  std::array<std::optional<std::vector<std::string>>, 11> held_;
  std::array<bool, 11> warned_{};
  // False until the list on show came from its file: a start-up that stopped before the load
  // step must not write its empty lists over the files.
  bool loaded_ = false;
};

}  // namespace velok
