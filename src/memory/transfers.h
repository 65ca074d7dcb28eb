#pragma once
// Moving and copying entries between the lists by drag and drop: which drops each target takes
// and where it inserts, the pop-up menu PopupMenu1 that asks move or copy, selected or all, and
// the transfer itself. Files on disk are never touched.

#include <QPoint>
#include <cstdint>

class QAction;
class QMenu;
class QObject;

#include "memory/memoryui.h"

namespace velok {

class TForm1;
class TListBox;

class Transfers {
 public:
  explicit Transfers(TForm1& form);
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
  std::uint8_t MoveEntries = 0;

 private:
  // Drags come only from this window's lists and icon (not from another copy of the program).
  bool FromHere(QObject* source) const;
  void MarkInsertionPoint(TListBox* over, QPoint pos, TListBox* list, TListBox* twin);
  void StartIconDrag();

  TForm1& f_;
  std::vector<memoryui::Hook> hooks_;
};

}  // namespace velok
