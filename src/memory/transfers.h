#pragma once
// Moving and copying entries between the lists by drag and drop: which drops each target takes
// and where it inserts, the pop-up menu PopupMenu1 that asks move or copy, selected or all, and
// the transfer itself. Files on disk are never touched.

#include <QPoint>
#include <cstdint>

#include "browser/listboxes.h"
#include "ui/eventhook.h"

class QAction;
class QLabel;
class QMenu;
class QObject;
class QWidget;

namespace velok {

namespace dialogs {
class TMKBoxDlg;
}
struct BrowserState;
struct ListState;
class MemoryLists;
class TListBox;
class Trash;

struct TransferControls {
  QWidget* window;  // holds the pop-up menu
  QLabel* Image1;   // the trash icon
  TListBox* ListBox4;
  TListBox *ListBox2, *ListBox8;  // the memory list on show and its name view
  TListBox *ListBox6, *ListBox9;  // the trash and its name view
  QWidget* Panel4;                // "ﾒﾓﾘｰ設定中"
  ListBoxes Lists;                // the same lists by their ids, whose positions a move sets
};

class Transfers {
 public:
  Transfers(const TransferControls& controls, ListState& lists, const BrowserState& browser,
            const std::uint8_t& lowerCaseNames, MemoryLists& memoryLists, Trash& trash,
            dialogs::TMKBoxDlg& messages);
  ~Transfers();

  // Drag-over of ListBox2 / ListBox8, of ListBox6 / ListBox9, and of the trash icon: whether a
  // drag from source is accepted; the lists mark the entry under pos as the insertion point.
  bool ListBox2DragOver(QObject* source, TListBox* over, QPoint pos);
  bool ListBox6DragOver(QObject* source, TListBox* over, QPoint pos);
  bool Image1DragOver(QObject* source);
  // The drop on any target: remembers it and opens PopupMenu1 near globalPos.
  void ListBox2DragDrop(QObject* target, QObject* source, QPoint globalPos);
  // P0..P3.
  void P0Click(QAction* item);
  // The selected entries of DragSource into DropTarget before position a (-1 = append).
  void TransferEntries(int a);

  QMenu* PopupMenu1;
  QAction *P0, *P1, *P2, *P3, *P4;
  QObject* DropTarget = nullptr;
  QObject* DragSource = nullptr;
  bool MoveEntries = false;

 private:
  // Drags come only from this window's lists and icon (not from another copy of the program).
  bool FromHere(QObject* source) const;
  void MarkInsertionPoint(TListBox* over, QPoint pos, TListBox* list, TListBox* twin);
  int& PositionOf(const TListBox* list);
  void StartIconDrag();

  TransferControls ui_;
  ListState& lists_;
  const BrowserState& browser_;
  const std::uint8_t& lowerCaseNames_;
  MemoryLists& memoryLists_;
  Trash& trash_;
  dialogs::TMKBoxDlg& messages_;
  std::vector<Hook> hooks_;
};

}  // namespace velok
