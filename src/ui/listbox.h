#pragma once
// The program's list box: items are CP932 byte strings kept as they are (the view converts them
// only to paint), multi-selection, and the click / double-click / mouse notifications the
// handlers are written against. A list's play position is the program's state, not the box's.
// Backed by a model of our own so that lists of 32,700 entries stay fast.

#include <QList>
#include <QListView>
#include <QUrl>
#include <functional>
#include <optional>
#include <string>
#include <vector>

class QMimeData;

namespace velok {

class ByteListModel;

class TListBox : public QListView {
  Q_OBJECT

 public:
  explicit TListBox(QWidget* parent = nullptr);
  ~TListBox() override;

  int Count() const;
  const std::string& Item(int index) const;
  const std::vector<std::string>& Items() const;
  void Add(std::string item);
  void Insert(int index, std::string item);
  void Delete(int index);
  void Clear();
  void SetItems(std::vector<std::string> items);
  void SetItem(int index, std::string item);
  // Batch changes, one model update each: items inserted before index (appended when index is
  // Count() or beyond), and the items at the given ascending indexes removed. Removing keeps
  // the selection of the items that stay.
  void InsertItems(int index, std::vector<std::string> items);
  void DeleteItems(const std::vector<int>& ascendingIndexes);

  // The item with the focus (-1 for none), as the class library's ItemIndex.
  int ItemIndex() const;
  void SetItemIndex(int index);
  bool Selected(int index) const;
  void SetSelected(int index, bool selected);
  void SelectAll();
  void ClearSelection();
  // The selection becomes the given items (ascending indexes), in one change however many there
  // are and however scattered: a change per item would merge the selection's ranges each time.
  void SetSelection(const std::vector<int>& ascendingIndexes);
  // The selected item indexes, ascending.
  std::vector<int> SelectedIndexes() const;
  // Clears the selection and selects index alone (nothing for -1), scrolled into view.
  void SelectOnly(int index);

  // While held, the list lays out no rows (a long list being filled would otherwise lay out all
  // of its rows after every change); releasing lays it out once if anything changed.
  void HoldLayout();
  void ReleaseLayout();
  void doItemsLayout() override;
  // A point or a key move is looked up in rows laid out as they are now, held or not.
  QModelIndex indexAt(const QPoint& point) const override;
  // The part of the view a selection change repaints: only its rows in view.
  QRegion visualRegionForSelection(const QItemSelection& selection) const override;

  // Fixed item height in pixels (owner-drawn lists and the whole-line layout use it).
  void SetItemHeight(int pixels);
  int ItemHeight() const { return itemHeight_; }

  // Owner drawing: when set, paints each item instead of the default look.
  using DrawItem = std::function<void(QPainter&, const QRect&, int index, bool selected)>;
  void SetDrawItem(DrawItem draw);

  // Item index at a point of the viewport, -1 below the last item.
  int ItemAt(const QPoint& viewportPos) const;

  // Automatic dragging: a left-button press on an item followed by a move starts a drag whose
  // source is this list. The drop target side: over answers whether a drag from source may be
  // dropped at a viewport point (it may mark the spot); drop takes the release at the screen
  // point it landed on (the pointer's place is unknown on Wayland).
  void SetAutoDrag(bool on) { autoDrag_ = on; }
  using DragOver = std::function<bool(QObject* source, QPoint viewportPos)>;
  using DragDrop = std::function<void(QObject* source, QPoint globalPos)>;
  void SetDropTarget(DragOver over, DragDrop drop);
  // Files from outside (a file manager's text/uri-list): drop takes the URLs and the item
  // index they landed on (-1 below the last item). They are always copies.
  using UrlDrop = std::function<void(const QList<QUrl>& urls, int index)>;
  void SetUrlDrop(UrlDrop drop);
  // The drag format the program's own drags carry.
  static QString DragFormat();

 Q_SIGNALS:
  void Click();  // an item was chosen by mouse or keyboard
  void DblClick();
  void MouseDown(Qt::MouseButton button, QPoint pos);
  void MouseUp(Qt::MouseButton button, QPoint pos);

 protected:
  void mousePressEvent(QMouseEvent* event) override;
  void mouseReleaseEvent(QMouseEvent* event) override;
  void mouseDoubleClickEvent(QMouseEvent* event) override;
  void keyPressEvent(QKeyEvent* event) override;
  void mouseMoveEvent(QMouseEvent* event) override;
  void dragEnterEvent(QDragEnterEvent* event) override;
  void dragMoveEvent(QDragMoveEvent* event) override;
  void dragLeaveEvent(QDragLeaveEvent* event) override;
  void dropEvent(QDropEvent* event) override;
  QModelIndex moveCursor(CursorAction action, Qt::KeyboardModifiers modifiers) override;

 private:
  class Delegate;
  void AfterChange();
  void AcceptDrops();
  // A drag of files from outside that the list takes.
  bool IsUrlDrag(const QMimeData* mime) const;
  void LayOutHeldRows() const;
  ByteListModel* model_;
  Delegate* delegate_;
  int itemHeight_ = 0;
  bool pressedOnItem_ = false;
  bool autoDrag_ = false;
  bool deferredPress_ = false;
  bool layoutHeld_ = false;
  bool layoutPending_ = false;
  std::optional<QPoint> dragStart_;
  DragOver dragOver_;
  DragDrop dragDrop_;
  UrlDrop urlDrop_;
};

}  // namespace velok
