#pragma once
// The eleven lists M0..M9 and HIS: the selector ComboBox1 with its counts, switching the list on
// show, memory mode on and off, the file-name-only views, and loading and saving the list files.

#include <array>
#include <cstdint>
#include <optional>
#include <string>
#include <vector>

#include "core/mainstate.h"
#include "ui/eventhook.h"

class QAction;
class QComboBox;
class QLabel;
class QPushButton;
class QWidget;

namespace velok {

namespace dialogs {
class TMKBoxDlg;
}
struct ListState;
struct RunFlags;
class TListBox;

struct MemoryListControls {
  QComboBox* ComboBox1;
  QPushButton *Button9, *Button11;  // memory mode on, off
  QAction* SSN;                     // file names only
  TListBox *ListBox2, *ListBox8;    // the list on show and its name view
  TListBox* ListBox4;               // the file list
  TListBox *ListBox6, *ListBox9;    // the trash and its name view
  QWidget* Panel1;                  // the extension boxes
  QWidget* Panel4;                  // "ﾒﾓﾘｰ設定中"
  QWidget* PanelGomi;
  QWidget* Image1;        // the trash icon
  QLabel* Label7;         // the trash count
  QPushButton* Button17;  // empty the trash
  QWidget* LabelGomiOUT;
};

class MemoryLists {
 public:
  MemoryLists(const MemoryListControls& controls, ListState& lists, RunFlags& run,
              const std::uint8_t& lowerCaseNames, dialogs::TMKBoxDlg& messages);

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
  // The settings pass: the check mark of SSN as stored.
  void RestoreFileNamesOnly(bool fileNamesOnly);

  // Selector item n shows count; ShowCount relabels the list on show with ListBox2's count and
  // selects its item again.
  void Relabel(int n, int count);
  void ShowCount();

  // Start-up: the list on show into ListBox2 and, with an M list on show, HIS into HisList.
  void LoadLists();
  // Close: the list on show and HIS back into their files, and any list held in memory.
  void SaveLists();

 private:
  // The name view shows the file names of the entries of the full list, at its position.
  void RefreshNameView(ListId fullList, TListBox* full, ListId nameView, TListBox* names);
  // Saves list n; on failure the entries stay held in memory for the rest of the run and the
  // user is told once. true when saved.
  bool Store(int n, const std::vector<std::string>& entries);
  // The entries of list n: the copy held in memory after a failed write, else its file (empty
  // when it cannot be read), whose bytes are remembered for the save.
  std::vector<std::string> Fetch(int n);
  // The number of entries of list n, counted without reading them in; nullopt when its file
  // cannot be read.
  std::optional<std::size_t> CountOf(int n) const;

  MemoryListControls ui_;
  ListState& lists_;
  RunFlags& run_;
  const std::uint8_t& lowerCaseNames_;
  dialogs::TMKBoxDlg& messages_;
  std::vector<Hook> hooks_;
  std::array<std::optional<std::vector<std::string>>, 11> held_;
  // The bytes each list file held when this copy read it (nullopt: no file, or unreadable).
  std::array<std::optional<std::string>, 11> read_;
  std::array<bool, 11> warned_{};
  // False until the list on show came from its file: a start-up that stopped before the load
  // step must not write its empty lists over the files.
  bool loaded_ = false;
};

}  // namespace velok
