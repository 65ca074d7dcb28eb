/*
 * A list view over byte strings: the model holds them and converts an entry to Qt text when the
 * view asks for it, and the delegate paints an entry as Qt does or hands it to a drawing callback.
 * Edits that change the rows go to the model and then to AfterChange, which turns the view's
 * delayed layout into a pending flag while the layout is held. Lookups by point and cursor moves
 * lay held rows out first. The mouse handlers tell a click from the start of a drag, and drops go
 * to the callbacks set for entries or for URLs.
 */
#include "ui/listbox.h"

#include <QAbstractListModel>
#include <QApplication>
#include <QDrag>
#include <QDragEnterEvent>
#include <QKeyEvent>
#include <QMimeData>
#include <QMouseEvent>
#include <QPainter>
#include <QStyledItemDelegate>
#include <algorithm>

#include "platform/sjis/sjis.h"

namespace velok {

// TListBox reads items directly, but a change in the number of rows has to end in Reset, an insert
// or RemoveAt: their begin and end calls keep the view's selection and focus in step with the
// vector.
class ByteListModel : public QAbstractListModel {
 public:
  using QAbstractListModel::QAbstractListModel;

  int rowCount(const QModelIndex& parent = {}) const override {
    return parent.isValid() ? 0 : static_cast<int>(items.size());
  }
  QVariant data(const QModelIndex& index, int role) const override {
    if (!index.isValid() || index.row() >= rowCount()) return {};
    if (role == Qt::DisplayRole || role == Qt::ToolTipRole)
      return QString::fromStdString(sjis::ToHost(items[static_cast<std::size_t>(index.row())]));
    return {};
  }
  void Reset(std::vector<std::string> v) {
    beginResetModel();
    items = std::move(v);
    endResetModel();
  }
  void InsertAt(int row, std::string item) {
    beginInsertRows({}, row, row);
    items.insert(items.begin() + row, std::move(item));
    endInsertRows();
  }
  void InsertBlock(int row, std::vector<std::string> block) {
    if (block.empty()) return;
    // The announced range includes its last row: three entries put in at row 5 are announced as 5
    // to 7. An empty block has no such range, hence the return above.
    beginInsertRows({}, row, row + static_cast<int>(block.size()) - 1);
    items.insert(items.begin() + row, std::make_move_iterator(block.begin()),
                 std::make_move_iterator(block.end()));
    endInsertRows();
  }
  void RemoveAt(int row) {
    beginRemoveRows({}, row, row);
    items.erase(items.begin() + row);
    endRemoveRows();
  }

  std::vector<std::string> items;
};

class TListBox::Delegate : public QStyledItemDelegate {
 public:
  explicit Delegate(TListBox* owner) : QStyledItemDelegate(owner), owner_(owner) {}

  QSize sizeHint(const QStyleOptionViewItem& option, const QModelIndex& index) const override {
    // A fixed-height item is a whole line of the list: measuring its text (which the view does
    // on every layout) would only cost time.
    if (owner_->itemHeight_ > 0) return {owner_->viewport()->width(), owner_->itemHeight_};
    return QStyledItemDelegate::sizeHint(option, index);
  }
  void paint(QPainter* painter, const QStyleOptionViewItem& option,
             const QModelIndex& index) const override {
    if (!draw) return QStyledItemDelegate::paint(painter, option, index);
    const bool selected = option.state & QStyle::State_Selected;
    // The callback finds the background filled and the pen set to suit the selection. Saving and
    // restoring the painter keeps whatever the callback changes from reaching the next row.
    painter->save();
    painter->fillRect(option.rect, selected ? option.palette.highlight() : option.palette.base());
    painter->setPen(selected ? option.palette.highlightedText().color()
                             : option.palette.text().color());
    draw(*painter, option.rect, index.row(), selected);
    painter->restore();
  }

  DrawItem draw;

 private:
  TListBox* owner_;
};

TListBox::TListBox(QWidget* parent)
    : QListView(parent), model_(new ByteListModel(this)), delegate_(new Delegate(this)) {
  setModel(model_);
  setItemDelegate(delegate_);
  // The view may now take one row's size for all of them, so rows of different heights would be
  // misplaced.
  setUniformItemSizes(true);
  setEditTriggers(NoEditTriggers);
  setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
  setSelectionMode(SingleSelection);
}

TListBox::~TListBox() = default;

int TListBox::Count() const {
  return static_cast<int>(model_->items.size());
}
// A bad index throws std::out_of_range, -1 included, because the cast turns it into a huge number.
// The reference is good only until the list next changes.
const std::string& TListBox::Item(int index) const {
  return model_->items.at(static_cast<std::size_t>(index));
}
const std::vector<std::string>& TListBox::Items() const {
  return model_->items;
}
void TListBox::Add(std::string item) {
  model_->InsertAt(Count(), std::move(item));
  AfterChange();
}
// An index outside the list is moved to its nearer end: with three entries, 9 appends and -1
// inserts at the front.
void TListBox::Insert(int index, std::string item) {
  model_->InsertAt(std::clamp(index, 0, Count()), std::move(item));
  AfterChange();
}
void TListBox::Delete(int index) {
  if (index >= 0 && index < Count()) model_->RemoveAt(index);
  AfterChange();
}
void TListBox::Clear() {
  model_->Reset({});
  AfterChange();
}
void TListBox::SetItems(std::vector<std::string> items) {
  model_->Reset(std::move(items));
  AfterChange();
  // New contents are shown from their top, as a list box filled anew is.
  scrollToTop();
}
// Replaces the bytes in place and reports one changed row, so the selection and the focus stay as
// they are.
void TListBox::SetItem(int index, std::string item) {
  if (index < 0 || index >= Count()) return;
  model_->items[static_cast<std::size_t>(index)] = std::move(item);
  const QModelIndex i = model_->index(index);
  Q_EMIT model_->dataChanged(i, i);
}

void TListBox::InsertItems(int index, std::vector<std::string> items) {
  model_->InsertBlock(std::clamp(index, 0, Count()), std::move(items));
  AfterChange();
}

// The indexes must ascend, because one cursor walks them alongside the items; repeated or
// out-of-range ones are passed over. Deleting 1 and 3 from five entries makes newIndex 0, -1, 1,
// -1, 2, so a selected entry 4 is selected again as 2.
void TListBox::DeleteItems(const std::vector<int>& ascendingIndexes) {
  if (ascendingIndexes.empty()) return;
  if (ascendingIndexes.size() == 1) return Delete(ascendingIndexes.front());
  // One pass over the items: the survivors move down, and the selection and the focus follow
  // them; one reset instead of a model update per removed row.
  const std::vector<int> selected = SelectedIndexes();
  // The selection and the focus are read before the items move, because the model reset further
  // down drops both.
  const int focus = ItemIndex();
  std::vector<std::string>& v = model_->items;
  std::vector<int> newIndex(v.size(), -1);
  std::size_t out = 0, cut = 0;
  for (std::size_t i = 0; i < v.size(); ++i) {
    while (cut < ascendingIndexes.size() && ascendingIndexes[cut] < static_cast<int>(i)) ++cut;
    if (cut < ascendingIndexes.size() && ascendingIndexes[cut] == static_cast<int>(i)) continue;
    newIndex[i] = static_cast<int>(out);
    if (out != i) v[out] = std::move(v[i]);
    ++out;
  }
  std::vector<std::string> kept(std::make_move_iterator(v.begin()),
                                std::make_move_iterator(v.begin() + static_cast<long>(out)));
  model_->Reset(std::move(kept));
  AfterChange();
  std::vector<int> keep;
  for (const int row : selected)
    if (const int n = newIndex[static_cast<std::size_t>(row)]; n >= 0) keep.push_back(n);
  SetSelection(keep);
  // A focus on a deleted entry is not put back. NoUpdate moves the focus without touching the
  // selection just restored.
  if (focus >= 0 && newIndex[static_cast<std::size_t>(focus)] >= 0)
    selectionModel()->setCurrentIndex(model_->index(newIndex[static_cast<std::size_t>(focus)]),
                                      QItemSelectionModel::NoUpdate);
}

int TListBox::ItemIndex() const {
  const QModelIndex i = currentIndex();
  return i.isValid() ? i.row() : -1;
}

// In single selection mode this selects the entry as well; in other modes it moves the focus and
// leaves the selection alone. An index out of range, such as -1, clears both.
void TListBox::SetItemIndex(int index) {
  if (index < 0 || index >= Count()) {
    selectionModel()->setCurrentIndex({}, QItemSelectionModel::Clear);
    return;
  }
  const auto flags = selectionMode() == SingleSelection ? QItemSelectionModel::ClearAndSelect
                                                        : QItemSelectionModel::NoUpdate;
  selectionModel()->setCurrentIndex(model_->index(index), flags);
  scrollTo(model_->index(index));
}

bool TListBox::Selected(int index) const {
  return index >= 0 && index < Count() && selectionModel()->isRowSelected(index, {});
}

void TListBox::SetSelected(int index, bool selected) {
  if (index < 0 || index >= Count()) return;
  selectionModel()->select(model_->index(index),
                           selected ? QItemSelectionModel::Select : QItemSelectionModel::Deselect);
}

void TListBox::SelectAll() {
  QListView::selectAll();
}
void TListBox::ClearSelection() {
  selectionModel()->clearSelection();
}

void TListBox::SetSelection(const std::vector<int>& ascendingIndexes) {
  // Runs of neighbours are one range each. The old selection goes first, on its own: the model
  // compares an old and a new selection range by range when both have some.
  QItemSelection ranges;
  // These bound the run being collected, and first is -1 while there is none. Rows 2, 3, 4 and 7
  // give the ranges 2 to 4 and 7 to 7, the last of them added after the loop.
  int first = -1, last = -1;
  for (const int row : ascendingIndexes) {
    if (row < 0 || row >= Count()) continue;
    if (first >= 0 && row == last + 1) {
      last = row;
      continue;
    }
    if (first >= 0) ranges.select(model_->index(first), model_->index(last));
    first = last = row;
  }
  if (first >= 0) ranges.select(model_->index(first), model_->index(last));
  selectionModel()->clearSelection();
  if (!ranges.isEmpty()) selectionModel()->select(ranges, QItemSelectionModel::Select);
}

std::vector<int> TListBox::SelectedIndexes() const {
  std::vector<int> rows;
  for (const QItemSelectionRange& r : selectionModel()->selection())
    for (int row = r.top(); row <= r.bottom(); ++row) rows.push_back(row);
  // The selection's ranges need not come in row order, while DeleteItems and SetSelection expect
  // ascending rows: ranges 7 to 8 and 2 to 3 come back as 2, 3, 7, 8.
  std::sort(rows.begin(), rows.end());
  rows.erase(std::unique(rows.begin(), rows.end()), rows.end());
  return rows;
}

// Unlike SetItemIndex, this selects the entry in multiple selection modes too, and an index out of
// range clears the selection but leaves the focus where it was.
void TListBox::SelectOnly(int index) {
  selectionModel()->clearSelection();
  if (index < 0 || index >= Count()) return;
  const QModelIndex i = model_->index(index);
  selectionModel()->setCurrentIndex(i, QItemSelectionModel::Select);
  scrollTo(i);
}

void TListBox::AfterChange() {
  // A held list takes its change at once: the view would otherwise lay it out from a timer,
  // which has nothing to do while it is held.
  if (layoutHeld_) executeDelayedItemsLayout();
}

// The hold is a flag, not a count: after two calls, the first ReleaseLayout ends it.
void TListBox::HoldLayout() {
  layoutHeld_ = true;
}

void TListBox::ReleaseLayout() {
  // The flag must be cleared first, or doItemsLayout would only mark the layout pending again.
  layoutHeld_ = false;
  if (layoutPending_) doItemsLayout();
}

void TListBox::doItemsLayout() {
  // A request made during a hold is remembered here; a layout that really runs clears the mark.
  layoutPending_ = layoutHeld_;
  if (!layoutHeld_) QListView::doItemsLayout();
}

void TListBox::LayOutHeldRows() const {
  if (!layoutHeld_) return;
  // Rows changed while held are laid out first (which changes no item, only where the view puts
  // them), so that a point or a key finds the row it names.
  auto* self = const_cast<TListBox*>(this);
  // The hold is lifted just for this layout, since doItemsLayout does no work while it is set.
  // With nothing marked pending, the view may still have a delayed layout of its own waiting,
  // which the second branch runs.
  self->layoutHeld_ = false;
  if (layoutPending_)
    self->doItemsLayout();
  else
    self->executeDelayedItemsLayout();
  self->layoutHeld_ = true;
}

QModelIndex TListBox::indexAt(const QPoint& point) const {
  LayOutHeldRows();
  return QListView::indexAt(point);
}

QRegion TListBox::visualRegionForSelection(const QItemSelection& selection) const {
  // A held list is drawn whole when it is released.
  if (layoutHeld_) return viewport()->rect();
  // The rows are one column: the rows in view are a span of numbers, and a range of the
  // selection needs placing only where it meets that span (placing each of thousands of ranges
  // would cost more than the change).
  const QModelIndex top = indexAt(QPoint(0, 0));
  if (!top.isValid()) return QListView::visualRegionForSelection(selection);
  const QModelIndex bottom = indexAt(QPoint(0, viewport()->height() - 1));
  // With rows 100 to 120 in view, a selected range of 90 to 105 is placed as 100 to 105. No row at
  // the bottom edge means that the list ends above it, so the last entry closes the span.
  const int first = top.row();
  const int last = bottom.isValid() ? bottom.row() : Count() - 1;
  QRegion region;
  for (const QItemSelectionRange& r : selection) {
    if (!r.isValid() || r.parent() != rootIndex()) continue;
    const int from = std::max(r.top(), first);
    const int to = std::min(r.bottom(), last);
    if (from <= to) region += visualRect(model_->index(from)).united(visualRect(model_->index(to)));
  }
  return region;
}

QModelIndex TListBox::moveCursor(CursorAction action, Qt::KeyboardModifiers modifiers) {
  LayOutHeldRows();
  return QListView::moveCursor(action, modifiers);
}

// A height above 0 applies to every row; 0 or less goes back to the height Qt measures. During a
// hold the new layout waits until the rows are needed or released.
void TListBox::SetItemHeight(int pixels) {
  itemHeight_ = pixels;
  doItemsLayout();
}

void TListBox::SetDrawItem(DrawItem draw) {
  delegate_->draw = std::move(draw);
  viewport()->update();
}

int TListBox::ItemAt(const QPoint& viewportPos) const {
  const QModelIndex i = indexAt(viewportPos);
  return i.isValid() ? i.row() : -1;
}

QString TListBox::DragFormat() {
  return QStringLiteral("application/x-velok-entries");
}

void TListBox::SetDropTarget(DragOver over, DragDrop drop) {
  dragOver_ = std::move(over);
  dragDrop_ = std::move(drop);
  AcceptDrops();
}

void TListBox::SetUrlDrop(UrlDrop drop) {
  urlDrop_ = std::move(drop);
  AcceptDrops();
}

// Called after either setter, so that drops are turned off again once both dragOver_ and urlDrop_
// are empty.
void TListBox::AcceptDrops() {
  const bool accepts = dragOver_ != nullptr || urlDrop_ != nullptr;
  setAcceptDrops(accepts);
  viewport()->setAcceptDrops(accepts);
}

bool TListBox::IsUrlDrag(const QMimeData* mime) const {
  return urlDrop_ && !mime->hasFormat(DragFormat()) && mime->hasUrls();
}

void TListBox::mousePressEvent(QMouseEvent* event) {
  // The signal goes out before the entry under the pointer is looked up, so a handler that changes
  // the list has its change taken into account.
  Q_EMIT MouseDown(event->button(), event->position().toPoint());
  const QPoint pos = event->position().toPoint();
  const QModelIndex at = indexAt(pos);
  pressedOnItem_ = at.isValid();
  dragStart_.reset();
  deferredPress_ = false;
  if (autoDrag_ && pressedOnItem_ && event->button() == Qt::LeftButton) {
    dragStart_ = pos;
    // A press on a selected entry keeps the selection, so that several entries can be dragged;
    // the release without a drag then selects that entry alone.
    if (event->modifiers() == Qt::NoModifier && selectionModel()->isSelected(at)) {
      deferredPress_ = true;
      setFocus(Qt::MouseFocusReason);
      return;
    }
  }
  QListView::mousePressEvent(event);
}

void TListBox::mouseMoveEvent(QMouseEvent* event) {
  if (!dragStart_ || !(event->buttons() & Qt::LeftButton) ||
      (event->position().toPoint() - *dragStart_).manhattanLength() <
          QApplication::startDragDistance()) {
    // Below the drag distance the press only selects, as a click would.
    if (!dragStart_) QListView::mouseMoveEvent(event);
    return;
  }
  // The press is forgotten before exec, which returns only when the drag is over. Otherwise a
  // later release could still select the entry or emit Click for a press that became a drag.
  dragStart_.reset();
  deferredPress_ = false;
  pressedOnItem_ = false;
  auto* drag = new QDrag(this);
  auto* mime = new QMimeData;
  mime->setData(DragFormat(), objectName().toUtf8());
  drag->setMimeData(mime);
  drag->exec(Qt::CopyAction | Qt::MoveAction, Qt::MoveAction);
}

void TListBox::dragEnterEvent(QDragEnterEvent* event) {
  dragMoveEvent(event);
}

void TListBox::dragMoveEvent(QDragMoveEvent* event) {
  // URLs are welcome anywhere on the list, while an entry drag is taken only where dragOver_
  // agrees. Entering the list goes through the same test.
  if (IsUrlDrag(event->mimeData())) {
    event->setDropAction(Qt::CopyAction);
    event->accept();
  } else if (dragOver_ && event->mimeData()->hasFormat(DragFormat()) &&
             dragOver_(event->source(), event->position().toPoint())) {
    event->setDropAction(Qt::MoveAction);
    event->accept();
  } else {
    event->ignore();
  }
}

void TListBox::dragLeaveEvent(QDragLeaveEvent* event) {
  event->accept();
}

void TListBox::dropEvent(QDropEvent* event) {
  if (IsUrlDrag(event->mimeData())) {
    event->setDropAction(Qt::CopyAction);
    event->accept();
    // The URL callback gets a row, or -1 where there is no entry; the entry callback below gets a
    // point in global coordinates instead.
    return urlDrop_(event->mimeData()->urls(), ItemAt(event->position().toPoint()));
  }
  if (!dragDrop_ || !event->mimeData()->hasFormat(DragFormat())) return event->ignore();
  event->setDropAction(Qt::MoveAction);
  event->accept();
  dragDrop_(event->source(), viewport()->mapToGlobal(event->position().toPoint()));
}

void TListBox::mouseReleaseEvent(QMouseEvent* event) {
  dragStart_.reset();
  if (deferredPress_) {
    deferredPress_ = false;
    // QListView never saw a deferred press, so the selection it would have made is made here, for
    // the entry under the release.
    const QModelIndex at = indexAt(event->position().toPoint());
    if (at.isValid()) selectionModel()->setCurrentIndex(at, QItemSelectionModel::ClearAndSelect);
  } else {
    QListView::mouseReleaseEvent(event);
  }
  Q_EMIT MouseUp(event->button(), event->position().toPoint());
  // Click comes after MouseUp and depends on where the button went down, not on where it was
  // released.
  if (pressedOnItem_ && event->button() == Qt::LeftButton) Q_EMIT Click();
  pressedOnItem_ = false;
}

void TListBox::mouseDoubleClickEvent(QMouseEvent* event) {
  QListView::mouseDoubleClickEvent(event);
  if (indexAt(event->position().toPoint()).isValid()) Q_EMIT DblClick();
}

void TListBox::keyPressEvent(QKeyEvent* event) {
  const int before = ItemIndex();
  QListView::keyPressEvent(event);
  // A key counts as a click only when it moves the focus: Down emits Click, but Home on the first
  // entry does not.
  if (ItemIndex() != before) Q_EMIT Click();
}

}  // namespace velok
