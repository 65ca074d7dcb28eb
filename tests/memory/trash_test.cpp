// The trash: emptying, the positions after deleting, the three delete buttons, the icon rule and
// the small controls.
#include "memory/trash.h"

#include <QCheckBox>
#include <QLabel>
#include <QPushButton>

#include "memoryfixture.h"
#include "ui/listbox.h"

namespace velok::test {
namespace {

// Two labels count as showing the same picture when their pixels match, so the icon's state can be
// read off by comparing Image1 with the two reference pictures.
bool Shows(const QLabel* image, const QLabel* picture) {
  return image->pixmap().toImage() == picture->pixmap().toImage();
}

TEST_F(MemoryTest, TheTwoPicturesDifferAndEmptyingSetsTheCountersAndIcon) {
  Start();
  // Were the two pictures alike, every later Shows check would pass whichever one the icon had.
  EXPECT_FALSE(Shows(ui().Image2, ui().Image3));
  EXPECT_TRUE(Shows(ui().Image1, ui().Image2));
  ui().ListBox6->SetItems({"C:\\A.MID", "C:\\B.MID"});
  trash().ShowCounts();
  EXPECT_TRUE(Shows(ui().Image1, ui().Image3));
  EXPECT_EQ(ui().Label7->text(), U("2ｺ"));
  st().lists.Positions[ListId::Trash] = 1;
  ui().Button17->click();
  EXPECT_EQ(ui().ListBox6->Count(), 0);
  EXPECT_EQ(st().lists.Positions[ListId::Trash], -1);
  // Emptying writes the zero with a leading space, while the count after a delete, checked in the
  // next test, has none.
  EXPECT_EQ(ui().Label7->text(), U(" 0ｺ"));
  EXPECT_EQ(ui().LabelGomiKosu2->text(), U(" 0ｺ"));
  EXPECT_TRUE(Shows(ui().Image1, ui().Image2));
}

// The entry after the last deleted one becomes current, at the last selected index less the other
// deletions before it. With 1 and 3 selected that is 3 - 1 = 2, which is E in A, C, E. With 3 and
// 4 it is 4 - 1 = 3, past the three left, so -1. The position held before the delete has no
// influence, and an empty selection also gives -1.
TEST_F(MemoryTest, DeletingSelectedEntriesLeavesTheNextOneCurrent) {
  const struct {
    std::vector<int> selected;
    int tag;
    QStringList left;
    int current;
  } cases[] = {
      {{1}, 3, U({"A", "C", "D", "E"}), 1},  // one selected before the current item
      {{1, 3}, -1, U({"A", "C", "E"}), 2},
      {{3, 4}, 0, U({"A", "B", "C"}), -1},  // the last entries: no current item
      {{}, 2, U({"A", "B", "C", "D", "E"}), -1},
  };
  Start();
  for (const auto& c : cases) {
    ui().ListBox6->SetItems({"A", "B", "C", "D", "E"});
    st().lists.Positions[ListId::Trash] = c.tag;
    for (const int i : c.selected) ui().ListBox6->SetSelected(i, true);
    // Set beforehand so that the check below proves the delete resets it, even when nothing was
    // selected.
    st().lists.IgnoreNextClick = 1;
    ui().ButtonGomiCUT->click();
    EXPECT_EQ(Items(ui().ListBox6), c.left);
    EXPECT_EQ(st().lists.Positions[ListId::Trash], c.current);
    EXPECT_EQ(ui().ListBox6->SelectedIndexes(),
              c.current < 0 ? std::vector<int>{} : std::vector<int>{c.current});
    EXPECT_EQ(st().lists.IgnoreNextClick, 0);
    EXPECT_EQ(ui().Label7->text(), QString::number(c.left.size()) + U("ｺ"));
  }
}

TEST_F(MemoryTest, DirectDeleteWithTheNameViewRemovesFromBothLists) {
  WriteList(0, "C:\\A\\1.MID\r\nC:\\B\\2.MID\r\nC:\\C\\3.MID\r\n");
  Start("MEMORY=0,-1,1,0,0,0,1");
  EXPECT_FALSE(ui().ButtonMCUT->isHidden());  // the direct-delete tick was stored
  ui().ListBox8->ClearSelection();
  // Row 1 of the view stands for row 1 of the full paths in ListBox2, so both lists must lose the
  // same index to stay in step.
  ui().ListBox8->SetSelected(1, true);  // the selection is read from the view
  ui().ButtonMCUT->click();
  EXPECT_EQ(Items(ui().ListBox2), U({"C:\\A\\1.MID", "C:\\C\\3.MID"}));
  EXPECT_EQ(Items(ui().ListBox8), U({"1.MID", "3.MID"}));
  EXPECT_EQ(st().lists.Positions[ListId::Memory], 1);
  EXPECT_EQ(st().lists.Positions[ListId::MemoryNames], 1);
  EXPECT_EQ(Label(0), U("M0 : 2ｺ"));

  ui().ListBox2->Clear();
  ui().ListBox8->Clear();
  ui().ButtonMCUT->click();  // nothing to delete: only the beep
  EXPECT_EQ(ui().ListBox2->Count(), 0);
}

TEST_F(MemoryTest, DeletingFolderHistoryEntriesRefreshesEveryCounter) {
  Start();
  ui().ListBoxKaKo->SetItems({"C:\\A", "C:\\B"});
  ui().ListBox6->SetItems({"X"});
  // The question marks are overwritten only if deleting a folder entry also refreshes the trash
  // and memory counters.
  ui().Label7->setText(U("?"));
  ui().ComboBox1->setItemText(0, U("?"));
  ui().ListBoxKaKo->SetSelected(0, true);
  ui().ButtonKaKoCUT->click();
  EXPECT_EQ(Items(ui().ListBoxKaKo), U({"C:\\B"}));
  EXPECT_EQ(ui().LabelKaKo->text(), U("1ｺ"));
  EXPECT_EQ(ui().Label7->text(), U("1ｺ"));
  EXPECT_EQ(Label(0), U("M0 : 0ｺ"));
}

TEST_F(MemoryTest, PanelModeLabelsAndDirectDeleteTick) {
  Start();
  trash().Image1MouseDown(Qt::LeftButton);
  // isHidden reads the widget's own flag, so the check does not depend on the main window being on
  // screen.
  EXPECT_TRUE(ui().PanelGomi->isHidden());
  trash().Image1MouseDown(Qt::RightButton);
  EXPECT_FALSE(ui().PanelGomi->isHidden());
  // Closing the panel must hand the active list back to the memory list, so it starts as the trash
  // here.
  st().lists.ActiveList = ListId::Trash;
  ui().ButtonGomiOFF->click();
  EXPECT_TRUE(ui().PanelGomi->isHidden());
  EXPECT_EQ(st().lists.ActiveList, ListId::Memory);

  EXPECT_EQ(st().lists.TrashClearFirst, 0);
  trash().LabelGomiSASINClick();
  EXPECT_EQ(st().lists.TrashClearFirst, 1);
  EXPECT_FALSE(ui().LabelGomiSASIN->isHidden());
  trash().LabelGomiSASINClick();
  EXPECT_TRUE(ui().LabelGomiSASIN->isHidden());

  ui().CheckBoxGomi->click();
  EXPECT_FALSE(ui().ButtonMCUT->isHidden());
  ui().CheckBoxGomi->click();
  EXPECT_TRUE(ui().ButtonMCUT->isHidden());
}

}  // namespace
}  // namespace velok::test
