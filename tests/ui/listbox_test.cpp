// The program's list box: selections of many scattered entries, what a selection change
// repaints, and where a drop lands.
#include "ui/listbox.h"

#include <gtest/gtest.h>

#include <QApplication>
#include <QCursor>
#include <QDropEvent>
#include <QItemSelectionModel>
#include <QMimeData>
#include <QWindow>
#include <algorithm>
#include <random>
#include <string>
#include <vector>

namespace velok {
namespace {

class ListBox : public TListBox {
 public:
  ListBox() {
    std::vector<std::string> items;
    for (int i = 0; i < 500; ++i) items.push_back("entry " + std::to_string(i));
    SetItems(std::move(items));
    setSelectionMode(ExtendedSelection);
    SetItemHeight(16);
    resize(160, 170);
    show();
    QApplication::processEvents();
  }
  // Qt's own answer, placing every range.
  QRegion PlacingEveryRange(const QItemSelection& s) const {
    return QListView::visualRegionForSelection(s);
  }
};

TEST(ListBoxSelection, SetSelectionSelectsExactlyTheGivenEntries) {
  ListBox list;
  list.SetSelection({0, 1, 2});
  struct Case {
    std::vector<int> given;
    std::vector<int> selected;
  } cases[] = {
      {{1, 3, 5, 6, 7, 499}, {1, 3, 5, 6, 7, 499}},
      {{}, {}},
      {{-1, 4, 4, 500, 900}, {4}},  // outside the list, or twice: once or not at all
      {{10, 11, 12, 13}, {10, 11, 12, 13}},
  };
  for (const Case& c : cases) {
    list.SetSelection(c.given);
    EXPECT_EQ(list.SelectedIndexes(), c.selected);
    // The old selection goes.
    for (int row = 0; row < list.Count(); ++row)
      EXPECT_EQ(list.Selected(row), std::count(c.selected.begin(), c.selected.end(), row) == 1);
  }
  // Every third entry: as many ranges as entries.
  std::vector<int> scattered;
  for (int i = 0; i < 500; i += 3) scattered.push_back(i);
  list.SetSelection(scattered);
  EXPECT_EQ(list.SelectedIndexes(), scattered);
  EXPECT_EQ(list.selectionModel()->selection().size(), static_cast<qsizetype>(scattered.size()));
}

TEST(ListBoxSelection, DeletingKeepsTheSelectionOfTheEntriesThatStay) {
  ListBox list;
  list.SetSelection({2, 3, 4, 10, 20, 21});
  list.DeleteItems({3, 10, 15});
  EXPECT_EQ(list.SelectedIndexes(), (std::vector<int>{2, 3, 17, 18}));
  EXPECT_EQ(list.Item(3), "entry 4");
}

TEST(ListBoxSelection, AChangeRepaintsTheSelectedRowsInViewAsPlacingEveryRangeWould) {
  ListBox list;
  std::mt19937 random(7);
  const QRect view = list.viewport()->rect();
  for (const int top : {0, 37, 250, 490}) {
    list.scrollTo(list.model()->index(top, 0), QAbstractItemView::PositionAtTop);
    for (int round = 0; round < 20; ++round) {
      std::vector<int> rows;
      for (int r = 0; r < 500; ++r)
        if (random() % 4 == 0) rows.push_back(r);
      list.SetSelection(rows);
      const QItemSelection s = list.selectionModel()->selection();
      EXPECT_EQ(list.visualRegionForSelection(s) & view, list.PlacingEveryRange(s) & view) << top;
    }
  }
  // A held list is drawn whole when it is released.
  list.HoldLayout();
  EXPECT_EQ(list.visualRegionForSelection(list.selectionModel()->selection()), QRegion(view));
  list.ReleaseLayout();
}

// A drop tells the screen point it landed on, as a menu opened there needs it: the pointer's
// place is no answer, for Wayland tells a program nothing of the pointer outside its windows.
TEST(ListBoxDrop, TheDropTellsTheScreenPointItLandedOn) {
  ListBox list;
  list.move(250, 120);
  QApplication::processEvents();
  std::vector<QPoint> over, dropped;
  list.SetDropTarget(
      [&](QObject*, QPoint at) {
        over.push_back(at);
        return true;
      },
      [&](QObject*, QPoint at) { dropped.push_back(at); });
  QCursor::setPos(700, 500);
  QMimeData mime;
  mime.setData(TListBox::DragFormat(), QByteArrayLiteral("ListBox4"));
  // As the desktop delivers a drag: to the window, which hands it to the widget under the point.
  const QPoint at(40, 30);
  const QPoint inWindow = list.viewport()->mapTo(&list, at);
  QDragEnterEvent enter(inWindow, Qt::MoveAction, &mime, Qt::LeftButton, Qt::NoModifier);
  QApplication::sendEvent(list.windowHandle(), &enter);
  QDropEvent drop(QPointF(inWindow), Qt::MoveAction, &mime, Qt::LeftButton, Qt::NoModifier);
  QApplication::sendEvent(list.windowHandle(), &drop);
  ASSERT_FALSE(over.empty());
  EXPECT_EQ(over.back(), at);  // the drag over marks the spot in the list's own points
  ASSERT_EQ(dropped.size(), 1u);
  EXPECT_EQ(dropped[0], list.viewport()->mapToGlobal(at));
  EXPECT_NE(dropped[0], QCursor::pos());
}

}  // namespace
}  // namespace velok
