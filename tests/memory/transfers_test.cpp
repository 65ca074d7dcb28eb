// Moving and copying entries by drag and drop: what each target accepts, where the entries go,
// the pop-up menu, moves out of the trash icon, clear-first mode and the limit.
#include "memory/transfers.h"

#include <QApplication>
#include <QLabel>
#include <QMenu>
#include <QPushButton>
#include <QTest>
#include <cstdio>

#include "memory/trash.h"
#include "memoryfixture.h"
#include "ui/listbox.h"

namespace velok::test {
namespace {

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
};

TEST_F(TransfersTest, FilesGoBeforeTheEntryDroppedOnInSourceOrder) {
  StartWithFiles();
  ui().ListBox2->SetItems({"C:\\X.MID", "C:\\Y.MID"});
  ui().ListBox4->ClearSelection();
  ui().ListBox4->SetSelected(2, true);
  ui().ListBox4->SetSelected(0, true);
  ASSERT_TRUE(
      transfers().ListBox2DragOver(ui().ListBox4, ui().ListBox2, ItemPoint(ui().ListBox2, 1)));
  EXPECT_EQ(st().lists.Positions[ListId::Memory], 1);  // the insertion point is marked
  EXPECT_EQ(ui().ListBox2->SelectedIndexes(), std::vector<int>{1});

  transfers().ListBox2DragDrop(ui().ListBox2, ui().ListBox4, QPoint(100, 100));
  QMenu* menu = transfers().PopupMenu1;
  EXPECT_TRUE(menu->isVisible());
  EXPECT_EQ(menu->pos(), QPoint(91, 91));
  EXPECT_FALSE(transfers().P0->isEnabled());
  EXPECT_TRUE(transfers().P1->isEnabled());
  EXPECT_FALSE(transfers().P2->isEnabled());
  EXPECT_TRUE(transfers().P3->isEnabled());
  menu->hide();
  transfers().P0Click(transfers().P1);
  EXPECT_EQ(Items(ui().ListBox2),
            U({"C:\\X.MID", "C:\\MUSIC\\A.MID", "C:\\MUSIC\\C.RMI", "C:\\Y.MID"}));
  EXPECT_EQ(st().lists.Positions[ListId::Memory], 3);  // the entry dropped on, after the new ones
  EXPECT_EQ(Items(ui().ListBox4), U({"A.MID", "B.WAV", "C.RMI"}));
  EXPECT_EQ(Label(0), U("M0 : 4ｺ"));

  // Below the last entry: appended, and copy-all takes the whole file list.
  Drop(ui().ListBox4, ui().ListBox2, BelowLast(ui().ListBox2), transfers().P3);
  EXPECT_EQ(ui().ListBox2->Count(), 7);
  EXPECT_EQ(Items(ui().ListBox2).mid(4),
            U({"C:\\MUSIC\\A.MID", "C:\\MUSIC\\B.WAV", "C:\\MUSIC\\C.RMI"}));
}

TEST_F(TransfersTest, WhatTheTargetsRefuse) {
  StartWithFiles();
  auto& t = transfers();
  const QPoint p = BelowLast(ui().ListBox2);
  st().lists.IgnoreNextClick = 1;
  EXPECT_FALSE(t.ListBox2DragOver(ui().ListBox2, ui().ListBox2, p));  // onto itself
  // Even a refused drag-over clears the flag.
  EXPECT_EQ(st().lists.IgnoreNextClick, 0);
  EXPECT_FALSE(t.ListBox6DragOver(ui().ListBox2, ui().ListBox6, p));  // an empty memory list
  EXPECT_FALSE(t.Image1DragOver(ui().ListBox2));
  EXPECT_FALSE(t.Image1DragOver(ui().ListBox4));  // files never to the trash
  EXPECT_FALSE(t.Image1DragOver(ui().Image1));
  EXPECT_FALSE(t.ListBox2DragOver(nullptr, ui().ListBox2, p));  // another copy's drag
  EXPECT_FALSE(t.ListBox2DragOver(ui().ListBox1, ui().ListBox2, p));
  EXPECT_FALSE(t.ListBox2DragOver(ui().Image1, ui().ListBox2, p));  // an empty trash
  // The same target and point accept the file list, so the refusals above come from the source.
  EXPECT_TRUE(t.ListBox2DragOver(ui().ListBox4, ui().ListBox2, p));
  // One entry is enough to make the memory list a valid source for both trash targets.
  ui().ListBox2->Add("C:\\A.MID");
  EXPECT_TRUE(t.Image1DragOver(ui().ListBox2));
  EXPECT_TRUE(t.ListBox6DragOver(ui().ListBox2, ui().ListBox6, p));
  EXPECT_FALSE(t.ListBox6DragOver(ui().ListBox6, ui().ListBox6, p));
}

TEST_F(TransfersTest, TheTrashIconMovesOrCopiesTheWholeTrash) {
  StartWithFiles();
  ui().ListBox6->SetItems({"C:\\T1.MID", "C:\\T2.MID"});
  ui().ListBox2->SetItems({"C:\\M.MID"});
  Drop(ui().Image1, ui().ListBox2, BelowLast(ui().ListBox2), transfers().P3);
  EXPECT_EQ(Items(ui().ListBox2), U({"C:\\M.MID", "C:\\T1.MID", "C:\\T2.MID"}));
  EXPECT_EQ(ui().ListBox6->Count(), 2);
  transfers().ListBox2DragDrop(ui().ListBox2, ui().Image1, QPoint(100, 100));
  // The icon stands for the whole trash and has no selection, so the commands for selected entries
  // are disabled.
  EXPECT_FALSE(transfers().P0->isEnabled());
  EXPECT_FALSE(transfers().P1->isEnabled());
  transfers().PopupMenu1->hide();
  // Both trash entries go in before row 0, ahead of the three entries from the copy above.
  Drop(ui().Image1, ui().ListBox2, ItemPoint(ui().ListBox2, 0), transfers().P2);
  EXPECT_EQ(Items(ui().ListBox2),
            U({"C:\\T1.MID", "C:\\T2.MID", "C:\\M.MID", "C:\\T1.MID", "C:\\T2.MID"}));
  EXPECT_EQ(ui().ListBox6->Count(), 0);
  EXPECT_EQ(ui().Label7->text(), U("0ｺ"));
  // Image2 holds the picture of the empty trash and Image3 that of the filled one; the icon must
  // change with the count.
  EXPECT_EQ(ui().Image1->pixmap().toImage(), ui().Image2->pixmap().toImage());
}

TEST_F(TransfersTest, MovesIntoTheTrashAndClearFirstMode) {
  StartWithFiles();
  ui().ListBox2->SetItems({"A", "B", "C", "D"});
  ui().ListBox6->SetItems({"OLD"});
  ui().ListBox2->SetSelected(1, true);
  ui().ListBox2->SetSelected(2, true);
  Drop(ui().ListBox2, ui().Image1, {}, transfers().P0);  // add mode: appended
  EXPECT_EQ(Items(ui().ListBox6), U({"OLD", "B", "C"}));
  EXPECT_EQ(Items(ui().ListBox2), U({"A", "D"}));
  EXPECT_EQ(st().lists.Positions[ListId::Memory], 1);  // where the first entry left
  EXPECT_TRUE(ui().ListBox2->Selected(1));
  EXPECT_EQ(ui().Image1->pixmap().toImage(), ui().Image3->pixmap().toImage());
  EXPECT_EQ(ui().LabelGomiKosu2->text(), U("3ｺ"));

  st().lists.TrashClearFirst = 1;
  ui().ListBox2->ClearSelection();
  ui().ListBox2->SetSelected(0, true);
  Drop(ui().ListBox2, ui().Image1, {}, transfers().P1);  // the icon replaces the trash
  EXPECT_EQ(Items(ui().ListBox6), U({"A"}));
  EXPECT_EQ(Items(ui().ListBox2), U({"A", "D"}));

  ui().PanelGomi->show();
  QApplication::processEvents();
  ui().ListBox2->SelectAll();
  Drop(ui().ListBox2, ui().ListBox6, ItemPoint(ui().ListBox6, 0), transfers().P1);
  EXPECT_EQ(Items(ui().ListBox6), U({"A", "D", "A"}));  // the open list inserts, never clears

  // Taken back: the selected trash entry moves before the memory entry dropped on.
  ui().ListBox6->ClearSelection();
  ui().ListBox6->SetSelected(1, true);
  Drop(ui().ListBox6, ui().ListBox2, ItemPoint(ui().ListBox2, 0), transfers().P0);
  EXPECT_EQ(Items(ui().ListBox2), U({"D", "A", "D"}));
  EXPECT_EQ(Items(ui().ListBox6), U({"A", "A"}));
  EXPECT_EQ(st().lists.Positions[ListId::Trash], 1);
  EXPECT_EQ(ui().Label7->text(), U("2ｺ"));
}

TEST_F(TransfersTest, TheNameViewsFollowAndTheLimitStopsTheTransfer) {
  StartWithFiles("MEMORY=0,-1,0,0,0,0,1");
  ui().ListBox8->SetItems({"X.MID"});
  ui().ListBox2->SetItems({"C:\\X.MID"});
  ui().ListBox4->ClearSelection();
  ui().ListBox4->SetSelected(1, true);
  Drop(ui().ListBox4, ui().ListBox8, ItemPoint(ui().ListBox8, 0), transfers().P1);
  EXPECT_EQ(Items(ui().ListBox2), U({"C:\\MUSIC\\B.WAV", "C:\\X.MID"}));
  EXPECT_EQ(Items(ui().ListBox8), U({"B.WAV", "X.MID"}));
  EXPECT_EQ(st().lists.Positions[ListId::MemoryNames], 1);

  std::vector<std::string> many(32698, "C:\\F.MID");
  ui().ListBox2->SetItems(many);
  ui().ListBox8->SetItems(std::vector<std::string>(32698, "F.MID"));
  Drop(ui().ListBox4, ui().ListBox8, BelowLast(ui().ListBox8), transfers().P3);
  EXPECT_EQ(ui().ListBox2->Count(), 32700);
  EXPECT_EQ(ui().ListBox8->Count(), 32700);
  const QStringList all = Items(ui().ListBox2);
  EXPECT_TRUE(all.contains(U("C:\\MUSIC\\A.MID")));
  EXPECT_FALSE(all.contains(U("C:\\MUSIC\\C.RMI")));  // the limit came first
  ASSERT_EQ(messages.Texts().size(), 1);
  EXPECT_EQ(messages.Texts()[0], U("データ項目制限：32700\nデータ登録を強制停止します。"));

  // Two entries that fill the list to exactly its limit, with none left over: the same message.
  ui().ListBox2->SetItems(many);
  ui().ListBox8->SetItems(std::vector<std::string>(32698, "F.MID"));
  ui().ListBox4->ClearSelection();
  ui().ListBox4->SetSelected(0, true);
  ui().ListBox4->SetSelected(1, true);
  Drop(ui().ListBox4, ui().ListBox8, BelowLast(ui().ListBox8), transfers().P1);
  EXPECT_EQ(ui().ListBox2->Count(), 32700);
  const QStringList filled = Items(ui().ListBox2);
  EXPECT_TRUE(filled.contains(U("C:\\MUSIC\\A.MID")));
  EXPECT_TRUE(filled.contains(U("C:\\MUSIC\\B.WAV")));
  ASSERT_EQ(messages.Texts().size(), 2);
  EXPECT_EQ(messages.Texts()[1], U("データ項目制限：32700\nデータ登録を強制停止します。"));
}

// A file whose path does not fit the program's 255 bytes is not registered by a drop from the
// file list; the drop says how many it passed over, and the name views stay in step. A path of
// exactly 255 bytes fits.
TEST_F(TransfersTest, FilesWhosePathsDoNotFitArePassedOverAndCounted) {
  const std::string folder = std::string(200, 'L');
  for (const std::string& name :
       {std::string("OK.MID"), std::string(50, 'N') + ".MID", std::string(41, 'M') + ".MID"})
    drives.WriteFile("c/MUSIC/" + folder + "/" + name, "x");
  TForm1& f = Start("CPATH=C:\\MUSIC\\" + folder + "\nMEMORY=0,-1,0,0,0,0,1");
  f.show();
  QApplication::processEvents();
  ASSERT_EQ(ui().ListBox4->Count(), 3);
  Drop(ui().ListBox4, ui().ListBox2, BelowLast(ui().ListBox2), transfers().P3);
  const std::string base = "C:\\MUSIC\\" + folder + "\\";
  EXPECT_EQ(ui().ListBox2->Items(),
            (std::vector<std::string>{base + std::string(41, 'M') + ".MID", base + "OK.MID"}));
  EXPECT_EQ(ui().ListBox8->Items(),
            (std::vector<std::string>{std::string(41, 'M') + ".MID", "OK.MID"}));
  EXPECT_EQ(
      messages.Texts(),
      QStringList({U("パス名が２５５バイトを超えるため登録できません：\nファイル1個・・・")}));
  EXPECT_EQ(Label(0), U("M0 : 2ｺ"));
}

// Drops onto a full list, a direct delete, then the keys: the list stays at its limit and each
// key reaches the row it names.
TEST_F(TransfersTest, AFullListTakesNoMoreAndItsKeysStillReachTheirRows) {
  std::string lines;
  for (int i = 0; i < 32700; ++i) {
    // An entry takes 15 characters and the closing NUL, so 24 bytes are enough.
    char entry[24];
    // The number in each name is its row, which lets a later check see whether anything shifted.
    std::snprintf(entry, sizeof entry, "C:\\E%05d.MID\r\n", i);
    lines += entry;
  }
  WriteList(0, lines);
  StartWithFiles("MEMORY=0,-1,1,0,0,0,0");
  TListBox* list = ui().ListBox2;
  // Every drop aims at row 2 of a list that is already full, and each gives its own message.
  for (int drop = 0; drop < 3; ++drop) {
    ui().ListBox4->SelectAll();
    Drop(ui().ListBox4, list, ItemPoint(list, 2), transfers().P1);
  }
  EXPECT_EQ(list->Count(), 32700);
  // A single entry let in before row 2 would have pushed E00003 down from row 3.
  EXPECT_EQ(list->Item(3), "C:\\E00003.MID");
  ASSERT_EQ(messages.Texts().size(), 3);
  EXPECT_EQ(messages.Texts()[2], U("データ項目制限：32700\nデータ登録を強制停止します。"));

  list->ClearSelection();
  // The first row, a neighbouring pair and a distant row: the delete has to handle gaps as well as
  // a run, leaving 32700 - 4 = 32696.
  for (const int row : {0, 5358, 5359, 22985}) list->SetSelected(row, true);
  ui().ButtonMCUT->click();
  ASSERT_EQ(list->Count(), 32696);
  list->setFocus();
  const int last = list->Count() - 1;
  // Each row follows from the key before it: Down goes from 0 to 1, and Up from the last row 32695
  // to 32694.
  for (const auto& [key, row] :
       std::initializer_list<std::pair<Qt::Key, int>>{{Qt::Key_Home, 0},
                                                      {Qt::Key_Down, 1},
                                                      {Qt::Key_End, last},
                                                      {Qt::Key_Up, last - 1},
                                                      {Qt::Key_Home, 0}}) {
    QTest::keyClick(list, key);
    EXPECT_EQ(list->ItemIndex(), row) << "after key " << key;
  }
}

}  // namespace
}  // namespace velok::test
