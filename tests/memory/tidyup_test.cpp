// Tidying the memory list through its context menu: what stays, what goes to the trash in either
// trash mode, the name order, the drag back out of the trash, a full trash, and the items offered
// on each list.
#include "memory/tidyup.h"

#include <QAction>
#include <QApplication>
#include <QComboBox>
#include <QLabel>
#include <QMenu>

#include "memory/listmenu.h"
#include "memory/memorylists.h"
#include "memory/transfers.h"
#include "memoryfixture.h"
#include "ui/listbox.h"

namespace velok::test {
namespace {

class TidyUpTest : public MemoryTest {
 protected:
  TForm1& StartShown(const std::string& ini = "") {
    TForm1& f = Start(ini);
    f.show();
    QApplication::processEvents();
    return f;
  }
  // The menu as a right click on list opens it, and the item chosen.
  void Choose(TListBox* list, QAction* item) {
    listMenu().Popup(list, list->mapToGlobal(QPoint(5, 5)));
    listMenu().Menu->hide();
    ASSERT_TRUE(item->isVisible());
    item->trigger();
  }
};

TEST_F(TidyUpTest, MissingFilesGoToTheTrashInEitherModeAndDragBack) {
  for (const char* name : {"A.MID", "C.WAV"}) drives.WriteFile(std::string("c/MUSIC/") + name, "x");
  drives.MakeDir("c/MUSIC/DIR.MID");
  StartShown();
  for (const std::uint16_t mode : {0, 1}) {  // add, then clear-first: the trash keeps what it held
    SCOPED_TRACE(mode);
    st().lists.TrashClearFirst = mode;
    ui().ListBox6->SetItems({"C:\\OLD.MID"});
    ui().ListBox2->SetItems({"C:\\MUSIC\\A.MID", "C:\\MUSIC\\B.MID", "C:\\MUSIC\\C.WAV",
                             "Q:\\OUTSIDE.MID", "C:\\MUSIC\\DIR.MID", "C:\\MUSIC\\a.mid"});
    Choose(ui().ListBox2, listMenu().RemoveMissing);
    EXPECT_EQ(Items(ui().ListBox2),
              U({"C:\\MUSIC\\A.MID", "C:\\MUSIC\\C.WAV", "C:\\MUSIC\\a.mid"}));
    EXPECT_EQ(Items(ui().ListBox6),
              U({"C:\\OLD.MID", "C:\\MUSIC\\B.MID", "Q:\\OUTSIDE.MID", "C:\\MUSIC\\DIR.MID"}));
    EXPECT_EQ(ui().Label7->text(), U("4ｺ"));
    EXPECT_EQ(Label(0), U("M0 : 3ｺ"));
    EXPECT_EQ(st().lists.Positions[ListId::Memory], 1);  // where the first one left

    // Back by a drag out of the trash, before the second entry.
    ui().ListBox6->SetSelection({1, 2, 3});
    Drop(ui().ListBox6, ui().ListBox2, ItemPoint(ui().ListBox2, 1), transfers().P0);
    EXPECT_EQ(Items(ui().ListBox2),
              U({"C:\\MUSIC\\A.MID", "C:\\MUSIC\\B.MID", "Q:\\OUTSIDE.MID", "C:\\MUSIC\\DIR.MID",
                 "C:\\MUSIC\\C.WAV", "C:\\MUSIC\\a.mid"}));
    EXPECT_EQ(Items(ui().ListBox6), U({"C:\\OLD.MID"}));
  }
}

TEST_F(TidyUpTest, DuplicatesKeepTheFirstOfEachAndTheNameViewsFollow) {
  StartShown("MEMORY=0,-1,0,0,0,0,1");  // file names only
  ui().ListBox2->SetItems({D("C:\\曲\\表.MID"), "C:\\B.MID", "C:\\a.mid", D("C:\\曲\\表.MID"),
                           "C:\\A.MID", "C:\\B.MID", D("C:\\ｿﾌﾄ\\b.mid"), "C:\\b.mid"});
  memoryLists().RefreshMemoryNameView();
  memoryLists().RefreshTrashNameView();
  Choose(ui().ListBox8, listMenu().RemoveDuplicates);
  EXPECT_EQ(Items(ui().ListBox2),
            U({"C:\\曲\\表.MID", "C:\\B.MID", "C:\\a.mid", "C:\\ｿﾌﾄ\\b.mid"}));
  EXPECT_EQ(Items(ui().ListBox8), U({"表.MID", "B.MID", "A.MID", "B.MID"}));
  EXPECT_EQ(Items(ui().ListBox6), U({"C:\\曲\\表.MID", "C:\\A.MID", "C:\\B.MID", "C:\\b.mid"}));
  EXPECT_EQ(Items(ui().ListBox9), U({"表.MID", "A.MID", "B.MID", "B.MID"}));
  EXPECT_EQ(ui().Label7->text(), U("4ｺ"));

  // Nothing repeats now: nothing moves.
  Choose(ui().ListBox8, listMenu().RemoveDuplicates);
  EXPECT_EQ(ui().ListBox2->Count(), 4);
  EXPECT_EQ(ui().ListBox6->Count(), 4);
}

TEST_F(TidyUpTest, AFullTrashTakesWhatFitsAndTheRestStays) {
  StartShown();
  ui().ListBox6->SetItems(std::vector<std::string>(32699, "C:\\T.MID"));
  ui().ListBox2->SetItems({"C:\\A.MID", "C:\\A.MID", "C:\\A.MID", "C:\\B.MID"});
  Choose(ui().ListBox2, listMenu().RemoveDuplicates);
  EXPECT_EQ(ui().ListBox6->Count(), 32700);
  EXPECT_EQ(ui().ListBox6->Item(32699), "C:\\A.MID");
  EXPECT_EQ(Items(ui().ListBox2), U({"C:\\A.MID", "C:\\A.MID", "C:\\B.MID"}));
  ASSERT_EQ(messages.Texts().size(), 1);
  EXPECT_EQ(messages.Texts()[0], U("データ項目制限：32700\nデータ登録を強制停止します。"));
}

TEST_F(TidyUpTest, SortingPutsTheListInNameOrderAndLeavesTheTrash) {
  StartShown("MEMORY=0,-1,0,0,0,0,1");
  ui().ListBox6->SetItems({"C:\\OLD.MID"});
  ui().ListBox2->SetItems({D("C:\\漢.MID"), "C:\\Z.MID", D("C:\\あ.MID"), "C:\\b.MID", "C:\\1.MID",
                           "C:\\A.MID", "C:\\_.MID", "C:\\b.MID"});
  memoryLists().RefreshMemoryNameView();
  st().lists.Positions[ListId::Memory] = 3;
  Choose(ui().ListBox2, listMenu().SortByName);
  EXPECT_EQ(Items(ui().ListBox2), U({"C:\\_.MID", "C:\\1.MID", "C:\\A.MID", "C:\\b.MID",
                                     "C:\\b.MID", "C:\\Z.MID", "C:\\あ.MID", "C:\\漢.MID"}));
  EXPECT_EQ(Items(ui().ListBox8),
            U({"_.MID", "1.MID", "A.MID", "B.MID", "B.MID", "Z.MID", "あ.MID", "漢.MID"}));
  EXPECT_EQ(st().lists.Positions[ListId::Memory], -1);
  EXPECT_EQ(Items(ui().ListBox6), U({"C:\\OLD.MID"}));
}

TEST_F(TidyUpTest, TheTidiedListIsWhatItsFileHoldsAfterTheSwitch) {
  // M3, and HIS on show (the menu serves it as any list), switched away from after the tidy-up
  // and closed.
  const struct { int shown, next; } cases[] = {{3, 0}, {10, 0}};
  for (const auto& c : cases) {
    SCOPED_TRACE(c.shown);
    WriteList(c.shown, "C:\\A.MID\r\nC:\\A.MID\r\nC:\\B.MID\r\n");
    Start("FILEHIS=5\nMEMORY=0,-1,0,0," + std::to_string(c.shown) + ",0,0");
    ASSERT_EQ(ui().ListBox2->Count(), 3);
    Choose(ui().ListBox2, listMenu().RemoveDuplicates);
    ui().ComboBox1->setCurrentIndex(c.next);
    memoryLists().ComboBox1Click();
    ASSERT_TRUE(Close());  // HIS is written at the close
    EXPECT_EQ(ReadList(c.shown), "C:\\A.MID\r\nC:\\B.MID\r\n");
  }
}

TEST_F(TidyUpTest, TheTrashOffersOnlyTheFindLine) {
  StartShown();
  ListMenu& menu = listMenu();
  const std::vector<QAction*> tidy = {menu.RemoveMissing, menu.RemoveDuplicates, menu.SortByName};
  for (TListBox* list : {ui().ListBox2, ui().ListBox8, ui().ListBox6, ui().ListBox9}) {
    const bool memory = list == ui().ListBox2 || list == ui().ListBox8;
    menu.Popup(list, list->mapToGlobal(QPoint(5, 5)));
    for (QAction* a : tidy) EXPECT_EQ(a->isVisible(), memory) << a->text().toStdString();
    EXPECT_TRUE(menu.Find->isVisible());
    menu.Menu->hide();
  }
  EXPECT_EQ(menu.RemoveMissing->text(), U("見つからないファイルを除く"));
  EXPECT_EQ(menu.RemoveDuplicates->text(), U("重複を除く"));
  EXPECT_EQ(menu.SortByName->text(), U("名前順に並べる"));
  EXPECT_EQ(menu.Find->text(), U("検索…"));
}

}  // namespace
}  // namespace velok::test
