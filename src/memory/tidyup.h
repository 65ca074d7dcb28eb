#pragma once
// Tidying the memory list on show: taking out the entries whose files are gone and the repeats
// of an entry, both into the trash as a drop in its adding mode puts them, and sorting the list
// into name order.

#include <vector>

#include "browser/listboxes.h"

namespace velok {

namespace dialogs {
class TMKBoxDlg;
}
struct ListState;
class MemoryLists;
class TListBox;
class Trash;

struct TidyUpControls {
  TListBox *ListBox2, *ListBox8;  // the memory list on show and its name view
  TListBox *ListBox6, *ListBox9;  // the trash and its name view
  ListBoxes Lists;                // the same lists by their ids, whose positions a tidy-up sets
};

class TidyUp {
 public:
  TidyUp(const TidyUpControls& controls, ListState& lists, MemoryLists& memoryLists, Trash& trash,
         dialogs::TMKBoxDlg& messages);

  // "見つからないファイルを除く": the entries that name no file on the drives.
  void RemoveMissingClick();
  // "重複を除く": every entry that repeats an earlier one (letter case ignored), the first kept.
  void RemoveDuplicatesClick();
  // "名前順に並べる": the entries in the program's name order.
  void SortByNameClick();

 private:
  // Moves the entries at the ascending indexes of ListBox2 to the end of the trash, as many as
  // it has room for; the rest stay in the list.
  void ToTrash(std::vector<int> gone);

  TidyUpControls ui_;
  ListState& lists_;
  MemoryLists& memoryLists_;
  Trash& trash_;
  dialogs::TMKBoxDlg& messages_;
};

}  // namespace velok
