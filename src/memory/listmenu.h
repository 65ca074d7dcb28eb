#pragma once
// The context menu of the memory list, its name view and the trash lists (right click or the
// menu key): each item runs a handler of the part that owns it.

#include <QPoint>

class QAction;
class QMenu;
class QWidget;

namespace velok {

class FindLine;
class Playlists;
class TidyUp;
class TListBox;

struct ListMenuControls {
  QWidget* window;                // holds the menu
  TListBox *ListBox2, *ListBox8;  // the memory list on show (also HIS) and its name view
  TListBox *ListBox6, *ListBox9;  // the trash and its name view
};

class ListMenu {
 public:
  ListMenu(const ListMenuControls& controls, Playlists& playlists, TidyUp& tidyUp,
           FindLine& findLine);

  // Opens the menu for list at globalPos; the tidy-up items are for the memory list only.
  void Popup(TListBox* list, QPoint globalPos);

  QMenu* Menu;
  QAction *ReadPlaylist, *WritePlaylist, *RemoveMissing, *RemoveDuplicates, *SortByName, *Find;

 private:
  ListMenuControls ui_;
  TListBox* list_ = nullptr;
};

}  // namespace velok
