// The trash: emptying, the positions after deleting, the three delete buttons, the icon rule and
// the small controls.
#include "memory/trash.h"

#include <QCheckBox>
#include <QLabel>
#include <QPushButton>

#include "core/listbox.h"
#include "memoryfixture.h"

namespace velok::test {
namespace {

QString Q(const char* utf8) {
  return QString::fromUtf8(utf8);
}

bool Shows(const QLabel* image, const QLabel* picture) {
  return image->pixmap().toImage() == picture->pixmap().toImage();
}

TEST_F(MemoryTest, TheTwoPicturesDifferAndEmptyingSetsTheCountersAndIcon) {
  TForm1& f = Start();
  EXPECT_FALSE(Shows(f.ui.Image2, f.ui.Image3));
  EXPECT_TRUE(Shows(f.ui.Image1, f.ui.Image2));
  f.ui.ListBox6->SetItems({"C:\\A.MID", "C:\\B.MID"});
  f.trash->ShowCounts();
  EXPECT_TRUE(Shows(f.ui.Image1, f.ui.Image3));
  EXPECT_EQ(f.ui.Label7->text(), Q("2ｺ"));
  f.ui.ListBox6->SetTag(1);
  f.ui.Button17->click();
  EXPECT_EQ(f.ui.ListBox6->Count(), 0);
  EXPECT_EQ(f.ui.ListBox6->Tag(), -1);
  EXPECT_EQ(f.ui.Label7->text(), Q(" 0ｺ"));
  EXPECT_EQ(f.ui.LabelGomiKosu2->text(), Q(" 0ｺ"));
  EXPECT_TRUE(Shows(f.ui.Image1, f.ui.Image2));
}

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
  TForm1& f = Start();
  for (const auto& c : cases) {
    f.ui.ListBox6->SetItems({"A", "B", "C", "D", "E"});
    f.ui.ListBox6->SetTag(c.tag);
    for (const int i : c.selected) f.ui.ListBox6->SetSelected(i, true);
    f.st.IgnoreNextClick = 1;
    f.ui.ButtonGomiCUT->click();
    EXPECT_EQ(Items(f.ui.ListBox6), c.left);
    EXPECT_EQ(f.ui.ListBox6->Tag(), c.current);
    EXPECT_EQ(f.ui.ListBox6->SelectedIndexes(),
              c.current < 0 ? std::vector<int>{} : std::vector<int>{c.current});
    EXPECT_EQ(f.st.IgnoreNextClick, 0);
    EXPECT_EQ(f.ui.Label7->text(), QString::number(c.left.size()) + Q("ｺ"));
  }
}

TEST_F(MemoryTest, DirectDeleteWithTheNameViewRemovesFromBothLists) {
  WriteList(0, "C:\\A\\1.MID\r\nC:\\B\\2.MID\r\nC:\\C\\3.MID\r\n");
  TForm1& f = Start("MEMORY=0,-1,1,0,0,0,1");
  EXPECT_FALSE(f.ui.ButtonMCUT->isHidden());  // the direct-delete tick was stored
  f.ui.ListBox8->ClearSelection();
  f.ui.ListBox8->SetSelected(1, true);  // the selection is read from the view
  f.ui.ButtonMCUT->click();
  EXPECT_EQ(Items(f.ui.ListBox2), U({"C:\\A\\1.MID", "C:\\C\\3.MID"}));
  EXPECT_EQ(Items(f.ui.ListBox8), U({"1.MID", "3.MID"}));
  EXPECT_EQ(f.ui.ListBox2->Tag(), 1);
  EXPECT_EQ(f.ui.ListBox8->Tag(), 1);
  EXPECT_EQ(Label(0), Q("M0 : 2ｺ"));

  f.ui.ListBox2->Clear();
  f.ui.ListBox8->Clear();
  f.ui.ButtonMCUT->click();  // nothing to delete: only the beep
  EXPECT_EQ(f.ui.ListBox2->Count(), 0);
}

TEST_F(MemoryTest, DeletingFolderHistoryEntriesRefreshesEveryCounter) {
  TForm1& f = Start();
  f.ui.ListBoxKaKo->SetItems({"C:\\A", "C:\\B"});
  f.ui.ListBox6->SetItems({"X"});
  f.ui.Label7->setText(Q("?"));
  f.ui.ComboBox1->setItemText(0, Q("?"));
  f.ui.ListBoxKaKo->SetSelected(0, true);
  f.ui.ButtonKaKoCUT->click();
  EXPECT_EQ(Items(f.ui.ListBoxKaKo), U({"C:\\B"}));
  EXPECT_EQ(f.ui.LabelKaKo->text(), Q("1ｺ"));
  EXPECT_EQ(f.ui.Label7->text(), Q("1ｺ"));
  EXPECT_EQ(Label(0), Q("M0 : 0ｺ"));
}

TEST_F(MemoryTest, PanelModeLabelsAndDirectDeleteTick) {
  TForm1& f = Start();
  f.trash->Image1MouseDown(Qt::LeftButton);
  EXPECT_TRUE(f.ui.PanelGomi->isHidden());
  f.trash->Image1MouseDown(Qt::RightButton);
  EXPECT_FALSE(f.ui.PanelGomi->isHidden());
  f.st.ActiveList = f.ui.ListBox6;
  f.ui.ButtonGomiOFF->click();
  EXPECT_TRUE(f.ui.PanelGomi->isHidden());
  EXPECT_EQ(f.st.ActiveList, f.ui.ListBox2);

  EXPECT_EQ(f.st.TrashClearFirst, 0);
  f.trash->LabelGomiSASINClick();
  EXPECT_EQ(f.st.TrashClearFirst, 1);
  EXPECT_FALSE(f.ui.LabelGomiSASIN->isHidden());
  f.trash->LabelGomiSASINClick();
  EXPECT_TRUE(f.ui.LabelGomiSASIN->isHidden());

  f.ui.CheckBoxGomi->click();
  EXPECT_FALSE(f.ui.ButtonMCUT->isHidden());
  f.ui.CheckBoxGomi->click();
  EXPECT_TRUE(f.ui.ButtonMCUT->isHidden());
}

}  // namespace
}  // namespace velok::test
