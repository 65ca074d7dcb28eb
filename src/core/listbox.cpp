/*
 * Holds a list's entries as byte strings in a small model and converts them to Qt text only when
 * the view asks for it. Inserts, removals and resets go through the model's begin and end calls,
 * which let the view keep its rows, current entry and selection in step. The delegate sets the row
 * height and paints rows, handing over to a caller's draw function when there is one. User input
 * is turned into MouseDown, MouseUp, Click and DblClick; setting the current entry from code emits
 * none of these.
 */
#include "core/listbox.h"

#include <QAbstractListModel>
#include <QKeyEvent>
#include <QMouseEvent>
#include <QPainter>
#include <QStyledItemDelegate>

#include "platform/sjis/sjis.h"

namespace velok {

class ByteListModel : public QAbstractListModel {
 public:
  using QAbstractListModel::QAbstractListModel;

  // The list is flat, so a valid parent, which is a row, has no children.
  int rowCount(const QModelIndex& parent = {}) const override {
    return parent.isValid() ? 0 : static_cast<int>(items.size());
  }
  QVariant data(const QModelIndex& index, int role) const override {
    if (!index.isValid() || index.row() >= rowCount()) return {};
    if (role == Qt::DisplayRole || role == Qt::ToolTipRole)
      return QString::fromStdString(sjis::ToHost(items[static_cast<std::size_t>(index.row())]));
    return {};
  }
  // A model reset drops the view's current entry and selection, so ItemIndex gives -1 afterwards.
  void Reset(std::vector<std::string> v) {
    beginResetModel();
    items = std::move(v);
    endResetModel();
  }
  // Needs row within 0..size; TListBox::Insert clamps to that before calling.
  void InsertAt(int row, std::string item) {
    beginInsertRows({}, row, row);
    items.insert(items.begin() + row, std::move(item));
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
    QSize size = QStyledItemDelegate::sizeHint(option, index);
    // A height of 0 or less keeps the style's own row height.
    if (owner_->itemHeight_ > 0) size.setHeight(owner_->itemHeight_);
    return size;
  }
  void paint(QPainter* painter, const QStyleOptionViewItem& option,
             const QModelIndex& index) const override {
    if (!draw) return QStyledItemDelegate::paint(painter, option, index);
    const bool selected = option.state & QStyle::State_Selected;
    // The view paints its rows with one painter, so save and restore keep pen or font changes made
    // by draw out of the next row.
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

// The model and the delegate are children of the list, so Qt deletes them with it. Uniform item
// sizes let the view measure one row for all, which keeps long lists quick; it holds because
// itemHeight_ applies to every row.
TListBox::TListBox(QWidget* parent)
    : QListView(parent), model_(new ByteListModel(this)), delegate_(new Delegate(this)) {
  setModel(model_);
  setItemDelegate(delegate_);
  setUniformItemSizes(true);
  setEditTriggers(NoEditTriggers);
  setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
  setSelectionMode(SingleSelection);
}

TListBox::~TListBox() = default;

int TListBox::Count() const {
  return static_cast<int>(model_->items.size());
}
// An index outside the list throws std::out_of_range, a negative one too, since it becomes a huge
// size_t. The reference lasts only until the list changes.
const std::string& TListBox::Item(int index) const {
  return model_->items.at(static_cast<std::size_t>(index));
}
const std::vector<std::string>& TListBox::Items() const {
  return model_->items;
}
void TListBox::Add(std::string item) {
  model_->InsertAt(Count(), std::move(item));
}
// With 3 entries, index -1 inserts at 0 and index 9 inserts at 3, the end.
void TListBox::Insert(int index, std::string item) {
  model_->InsertAt(std::clamp(index, 0, Count()), std::move(item));
}
void TListBox::Delete(int index) {
  if (index >= 0 && index < Count()) model_->RemoveAt(index);
}
void TListBox::Clear() {
  model_->Reset({});
}
void TListBox::SetItems(std::vector<std::string> items) {
  model_->Reset(std::move(items));
}
// Replaces the text in place and reports just that row, so the selection and the current entry
// stay, unlike with SetItems.
void TListBox::SetItem(int index, std::string item) {
  if (index < 0 || index >= Count()) return;
  model_->items[static_cast<std::size_t>(index)] = std::move(item);
  const QModelIndex i = model_->index(index);
  Q_EMIT model_->dataChanged(i, i);
}

int TListBox::ItemIndex() const {
  const QModelIndex i = currentIndex();
  return i.isValid() ? i.row() : -1;
}

// An index outside the list leaves no current entry. In the multiple selection modes only the
// current entry moves, so the rows the user has marked stay marked.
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

// Changes this row's mark alone; other rows and the current entry are left as they are.
void TListBox::SetSelected(int index, bool selected) {
  if (index < 0 || index >= Count()) return;
  selectionModel()->select(model_->index(index),
                           selected ? QItemSelectionModel::Select : QItemSelectionModel::Deselect);
}

int TListBox::SelCount() const {
  return static_cast<int>(selectionModel()->selectedRows().size());
}
void TListBox::SelectAll() {
  QListView::selectAll();
}
void TListBox::ClearSelection() {
  selectionModel()->clearSelection();
}

// Row heights are asked for during layout, so a new height needs the layout run again.
void TListBox::SetItemHeight(int pixels) {
  itemHeight_ = pixels;
  doItemsLayout();
}

// An empty function brings back the standard painting. No data changes here, so the repaint has to
// be requested.
void TListBox::SetDrawItem(DrawItem draw) {
  delegate_->draw = std::move(draw);
  viewport()->update();
}

int TListBox::ItemAt(const QPoint& viewportPos) const {
  const QModelIndex i = indexAt(viewportPos);
  return i.isValid() ? i.row() : -1;
}

// MouseDown goes out before the view handles the press, so its handlers still see the old current
// entry and selection. The hit test comes after it and judges the list as those handlers left it.
void TListBox::mousePressEvent(QMouseEvent* event) {
  Q_EMIT MouseDown(event->button(), event->position().toPoint());
  pressedOnItem_ = indexAt(event->position().toPoint()).isValid();
  QListView::mousePressEvent(event);
}

// Click follows MouseUp and depends on where the button went down, not on where it came up.
// Clearing pressedOnItem_ means the second release of a double-click on one entry gives no second
// Click.
void TListBox::mouseReleaseEvent(QMouseEvent* event) {
  QListView::mouseReleaseEvent(event);
  Q_EMIT MouseUp(event->button(), event->position().toPoint());
  if (pressedOnItem_ && event->button() == Qt::LeftButton) Q_EMIT Click();
  pressedOnItem_ = false;
}

void TListBox::mouseDoubleClickEvent(QMouseEvent* event) {
  QListView::mouseDoubleClickEvent(event);
  if (indexAt(event->position().toPoint()).isValid()) Q_EMIT DblClick();
}

// Moving the current entry by key counts as a click; a key that leaves it in place, such as Down
// on the last entry, does not.
void TListBox::keyPressEvent(QKeyEvent* event) {
  const int before = ItemIndex();
  QListView::keyPressEvent(event);
  if (ItemIndex() != before) Q_EMIT Click();
}

}  // namespace velok
