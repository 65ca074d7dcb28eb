// Moving and copying entries by drag and drop: what each target accepts, where the entries go,
// the pop-up menu, moves out of the trash icon, clear-first mode and the limit.
#include "memory/transfers.h"

#include <QApplication>
#include <QLabel>
#include <QMenu>

#include "core/listbox.h"
#include "memory/trash.h"
#include "memoryfixture.h"

namespace velok::test {
namespace {

QString Q(const char* utf8) {
  return QString::fromUtf8(utf8);
}

QPoint ItemPoint(TListBox* list, int row) {
  return list->visualRect(list->model()->index(row, 0)).center();
}
QPoint BelowLast(TListBox* list) {
  return {5, list->viewport()->height() - 2};
}

class TransfersTest : public MemoryTest {
 protected:
  TForm1& StartWithFiles(const std::string& ini = "") {
    for (const char* name : {"a.mid", "b.wav", "c.rmi"})
      drives.WriteFile(std::string("c/MUSIC/") + name, "x");
    TForm1& f = Start("CPATH=C:\\MUSIC\n" + ini);
    f.show();
    QApplication::processEvents();
    return f;
  }
  // A drag from source over target at point, then its drop and the menu command.
  void Drop(QObject* source, QObject* target, QPoint point, QAction* command) {
    TForm1& f = *form;
    auto* list = qobject_cast<TListBox*>(target);
    if (target == f.ui.ListBox2 || target == f.ui.ListBox8)
      ASSERT_TRUE(f.transfers->ListBox2DragOver(source, list, point));
    else if (target == f.ui.ListBox6 || target == f.ui.ListBox9)
      ASSERT_TRUE(f.transfers->ListBox6DragOver(source, list, point));
    else
      ASSERT_TRUE(f.transfers->Image1DragOver(source));
    f.transfers->ListBox2DragDrop(target, source, QPoint(100, 100));
    f.transfers->PopupMenu1->hide();
    f.transfers->P0Click(command);
  }
};

TEST_F(TransfersTest, FilesGoBeforeTheEntryDroppedOnInSourceOrder) {
  TForm1& f = StartWithFiles();
  f.ui.ListBox2->SetItems({"C:\\X.MID", "C:\\Y.MID"});
  f.ui.ListBox4->ClearSelection();
  f.ui.ListBox4->SetSelected(2, true);
  f.ui.ListBox4->SetSelected(0, true);
  ASSERT_TRUE(
      f.transfers->ListBox2DragOver(f.ui.ListBox4, f.ui.ListBox2, ItemPoint(f.ui.ListBox2, 1)));
  EXPECT_EQ(f.ui.ListBox2->Tag(), 1);  // the insertion point is marked
  EXPECT_EQ(f.ui.ListBox2->SelectedIndexes(), std::vector<int>{1});

  f.transfers->ListBox2DragDrop(f.ui.ListBox2, f.ui.ListBox4, QPoint(100, 100));
  QMenu* menu = f.transfers->PopupMenu1;
  EXPECT_TRUE(menu->isVisible());
  EXPECT_EQ(menu->pos(), QPoint(91, 91));
  EXPECT_FALSE(f.transfers->P0->isEnabled());
  EXPECT_TRUE(f.transfers->P1->isEnabled());
  EXPECT_FALSE(f.transfers->P2->isEnabled());
  EXPECT_TRUE(f.transfers->P3->isEnabled());
  menu->hide();
  f.transfers->P0Click(f.transfers->P1);
  EXPECT_EQ(Items(f.ui.ListBox2),
            U({"C:\\X.MID", "C:\\MUSIC\\A.MID", "C:\\MUSIC\\C.RMI", "C:\\Y.MID"}));
  EXPECT_EQ(f.ui.ListBox2->Tag(), 3);  // the entry dropped on, after the new ones
  EXPECT_EQ(Items(f.ui.ListBox4), U({"A.MID", "B.WAV", "C.RMI"}));
  EXPECT_EQ(Label(0), Q("M0 : 4ｺ"));

  // Below the last entry: appended, and copy-all takes the whole file list.
  Drop(f.ui.ListBox4, f.ui.ListBox2, BelowLast(f.ui.ListBox2), f.transfers->P3);
  EXPECT_EQ(f.ui.ListBox2->Count(), 7);
  EXPECT_EQ(Items(f.ui.ListBox2).mid(4),
            U({"C:\\MUSIC\\A.MID", "C:\\MUSIC\\B.WAV", "C:\\MUSIC\\C.RMI"}));
}

TEST_F(TransfersTest, WhatTheTargetsRefuse) {
  TForm1& f = StartWithFiles();
  auto& t = *f.transfers;
  const QPoint p = BelowLast(f.ui.ListBox2);
  f.st.IgnoreNextClick = 1;
  EXPECT_FALSE(t.ListBox2DragOver(f.ui.ListBox2, f.ui.ListBox2, p));  // onto itself
  EXPECT_EQ(f.st.IgnoreNextClick, 0);
  EXPECT_FALSE(t.ListBox6DragOver(f.ui.ListBox2, f.ui.ListBox6, p));  // an empty memory list
  EXPECT_FALSE(t.Image1DragOver(f.ui.ListBox2));
  EXPECT_FALSE(t.Image1DragOver(f.ui.ListBox4));  // files never to the trash
  EXPECT_FALSE(t.Image1DragOver(f.ui.Image1));
  EXPECT_FALSE(t.ListBox2DragOver(nullptr, f.ui.ListBox2, p));  // another copy's drag
  EXPECT_FALSE(t.ListBox2DragOver(f.ui.ListBox1, f.ui.ListBox2, p));
  EXPECT_FALSE(t.ListBox2DragOver(f.ui.Image1, f.ui.ListBox2, p));  // an empty trash
  EXPECT_TRUE(t.ListBox2DragOver(f.ui.ListBox4, f.ui.ListBox2, p));
  f.ui.ListBox2->Add("C:\\A.MID");
  EXPECT_TRUE(t.Image1DragOver(f.ui.ListBox2));
  EXPECT_TRUE(t.ListBox6DragOver(f.ui.ListBox2, f.ui.ListBox6, p));
  EXPECT_FALSE(t.ListBox6DragOver(f.ui.ListBox6, f.ui.ListBox6, p));
}

TEST_F(TransfersTest, TheTrashIconMovesOrCopiesTheWholeTrash) {
  TForm1& f = StartWithFiles();
  f.ui.ListBox6->SetItems({"C:\\T1.MID", "C:\\T2.MID"});
  f.ui.ListBox2->SetItems({"C:\\M.MID"});
  Drop(f.ui.Image1, f.ui.ListBox2, BelowLast(f.ui.ListBox2), f.transfers->P3);
  EXPECT_EQ(Items(f.ui.ListBox2), U({"C:\\M.MID", "C:\\T1.MID", "C:\\T2.MID"}));
  EXPECT_EQ(f.ui.ListBox6->Count(), 2);
  f.transfers->ListBox2DragDrop(f.ui.ListBox2, f.ui.Image1, QPoint(100, 100));
  EXPECT_FALSE(f.transfers->P0->isEnabled());
  EXPECT_FALSE(f.transfers->P1->isEnabled());
  f.transfers->PopupMenu1->hide();
  Drop(f.ui.Image1, f.ui.ListBox2, ItemPoint(f.ui.ListBox2, 0), f.transfers->P2);
  EXPECT_EQ(Items(f.ui.ListBox2),
            U({"C:\\T1.MID", "C:\\T2.MID", "C:\\M.MID", "C:\\T1.MID", "C:\\T2.MID"}));
  EXPECT_EQ(f.ui.ListBox6->Count(), 0);
  EXPECT_EQ(f.ui.Label7->text(), Q("0ｺ"));
  EXPECT_EQ(f.ui.Image1->pixmap().toImage(), f.ui.Image2->pixmap().toImage());
}

TEST_F(TransfersTest, MovesIntoTheTrashAndClearFirstMode) {
  TForm1& f = StartWithFiles();
  f.ui.ListBox2->SetItems({"A", "B", "C", "D"});
  f.ui.ListBox6->SetItems({"OLD"});
  f.ui.ListBox2->SetSelected(1, true);
  f.ui.ListBox2->SetSelected(2, true);
  Drop(f.ui.ListBox2, f.ui.Image1, {}, f.transfers->P0);  // add mode: appended
  EXPECT_EQ(Items(f.ui.ListBox6), U({"OLD", "B", "C"}));
  EXPECT_EQ(Items(f.ui.ListBox2), U({"A", "D"}));
  EXPECT_EQ(f.ui.ListBox2->Tag(), 1);  // where the first entry left
  EXPECT_TRUE(f.ui.ListBox2->Selected(1));
  EXPECT_EQ(f.ui.Image1->pixmap().toImage(), f.ui.Image3->pixmap().toImage());
  EXPECT_EQ(f.ui.LabelGomiKosu2->text(), Q("3ｺ"));

  f.st.TrashClearFirst = 1;
  f.ui.ListBox2->ClearSelection();
  f.ui.ListBox2->SetSelected(0, true);
  Drop(f.ui.ListBox2, f.ui.Image1, {}, f.transfers->P1);  // the icon replaces the trash
  EXPECT_EQ(Items(f.ui.ListBox6), U({"A"}));
  EXPECT_EQ(Items(f.ui.ListBox2), U({"A", "D"}));

  f.ui.PanelGomi->show();
  QApplication::processEvents();
  f.ui.ListBox2->SelectAll();
  Drop(f.ui.ListBox2, f.ui.ListBox6, ItemPoint(f.ui.ListBox6, 0), f.transfers->P1);
  EXPECT_EQ(Items(f.ui.ListBox6), U({"A", "D", "A"}));  // the open list inserts, never clears

  // Taken back: the selected trash entry moves before the memory entry dropped on.
  f.ui.ListBox6->ClearSelection();
  f.ui.ListBox6->SetSelected(1, true);
  Drop(f.ui.ListBox6, f.ui.ListBox2, ItemPoint(f.ui.ListBox2, 0), f.transfers->P0);
  EXPECT_EQ(Items(f.ui.ListBox2), U({"D", "A", "D"}));
  EXPECT_EQ(Items(f.ui.ListBox6), U({"A", "A"}));
  EXPECT_EQ(f.ui.ListBox6->Tag(), 1);
  EXPECT_EQ(f.ui.Label7->text(), Q("2ｺ"));
}

TEST_F(TransfersTest, TheNameViewsFollowAndTheLimitStopsTheTransfer) {
  TForm1& f = StartWithFiles("MEMORY=0,-1,0,0,0,0,1");
  f.ui.ListBox8->SetItems({"X.MID"});
  f.ui.ListBox2->SetItems({"C:\\X.MID"});
  f.ui.ListBox4->ClearSelection();
  f.ui.ListBox4->SetSelected(1, true);
  Drop(f.ui.ListBox4, f.ui.ListBox8, ItemPoint(f.ui.ListBox8, 0), f.transfers->P1);
  EXPECT_EQ(Items(f.ui.ListBox2), U({"C:\\MUSIC\\B.WAV", "C:\\X.MID"}));
  EXPECT_EQ(Items(f.ui.ListBox8), U({"B.WAV", "X.MID"}));
  EXPECT_EQ(f.ui.ListBox8->Tag(), 1);

  std::vector<std::string> many(32698, "C:\\F.MID");
  f.ui.ListBox2->SetItems(many);
  f.ui.ListBox8->SetItems(std::vector<std::string>(32698, "F.MID"));
  Drop(f.ui.ListBox4, f.ui.ListBox8, BelowLast(f.ui.ListBox8), f.transfers->P3);
  EXPECT_EQ(f.ui.ListBox2->Count(), 32700);
  EXPECT_EQ(f.ui.ListBox8->Count(), 32700);
  const QStringList all = Items(f.ui.ListBox2);
  EXPECT_TRUE(all.contains(Q("C:\\MUSIC\\A.MID")));
  EXPECT_FALSE(all.contains(Q("C:\\MUSIC\\C.RMI")));  // the limit came first
  ASSERT_EQ(messages.Texts().size(), 1);
  EXPECT_EQ(messages.Texts()[0], Q("データ項目制限：32700\nデータ登録を強制停止します。"));
}

}  // namespace
}  // namespace velok::test
