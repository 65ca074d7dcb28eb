#pragma once
// "検索…": a one-line box over the foot of a memory or trash list that jumps to the next entry
// whose file name holds the text typed, letter case and character width ignored; Enter finds the
// next one, Esc closes the box, and so does the list going out of sight (memory mode off, the
// trash panel closed).

#include <QString>
#include <string>
#include <vector>

#include "browser/listboxes.h"
#include "ui/eventhook.h"

class QLineEdit;
class QWidget;

namespace velok {

struct ListState;
class TListBox;

// The first entry after from (wrapping round, from itself last) whose file name holds text;
// -1 when none does or text is empty.
int FindEntry(const std::vector<std::string>& entries, int from, const QString& text);

struct FindLineControls {
  TListBox *ListBox2, *ListBox8;  // the memory list on show and its name view
  TListBox *ListBox6, *ListBox9;  // the trash and its name view
  ListBoxes Lists;                // the same lists by their ids, whose positions a find sets
};

class FindLine {
 public:
  FindLine(const FindLineControls& controls, ListState& lists);

  // Opens the box over list, with its text selected for typing over.
  void Open(TListBox* list);
  void Close();
  // The next entry of the open list that matches; a beep when none does.
  void FindNext();

  QLineEdit* Edit;

 private:
  FindLineControls ui_;
  ListState& lists_;
  TListBox* list_ = nullptr;
  std::vector<Hook> hooks_;
};

}  // namespace velok
