// The eleven lists on real list files: loading and saving, switching, counting on first focus,
// the file-name-only view, and a program folder that cannot be written.
#include "memory/memorylists.h"

#include <QComboBox>
#include <QLabel>
#include <QPushButton>
#include <filesystem>

#include "core/listbox.h"
#include "memory/histories.h"
#include "memoryfixture.h"

namespace velok::test {
namespace {

QString Q(const char* utf8) {
  return QString::fromUtf8(utf8);
}

void Choose(TForm1& f, int n) {
  f.ui.ComboBox1->setCurrentIndex(n);
  f.memoryLists->ComboBox1Click();
}

TEST_F(MemoryTest, ListsOfTheOriginalLoadUnchangedAndAreSavedWithCrLf) {
  const std::string m3 = D("C:\\曲\\表.MID") + "\r\n" + D("C:\\ｿﾌﾄ\\B.WAV") + "\r\n";
  WriteList(3, m3);
  WriteList(10, "C:\\H1.MID\nC:\\H2.MID");  // LF only, no final line end
  TForm1& f = Start("MEMORY=0,-1,0,0,3,0,0");
  EXPECT_EQ(f.ui.ListBox2->Items(),
            (std::vector<std::string>{D("C:\\曲\\表.MID"), D("C:\\ｿﾌﾄ\\B.WAV")}));
  EXPECT_EQ(Label(3), Q("M3 : 2ｺ"));
  EXPECT_EQ(f.ui.ComboBox1->currentIndex(), 3);
  EXPECT_EQ(f.st.HisList, (std::vector<std::string>{"C:\\H1.MID", "C:\\H2.MID"}));
  ASSERT_TRUE(Close());
  EXPECT_EQ(ReadList(3), m3);
  EXPECT_EQ(ReadList(10), "C:\\H1.MID\r\nC:\\H2.MID\r\n");
  EXPECT_TRUE(messages.Texts().isEmpty());
}

TEST_F(MemoryTest, SwitchingStoresTheListOnShowAndAMissingListIsEmpty) {
  WriteList(0, "C:\\A.MID\r\n");
  TForm1& f = Start();
  f.ui.ListBox2->Add("C:\\B.MID");
  f.ui.ListBox2->SetTag(1);
  Choose(f, 5);
  EXPECT_EQ(f.st.CurrentMemory, 5);
  EXPECT_EQ(f.ui.ListBox2->Count(), 0);
  EXPECT_EQ(f.ui.ListBox2->Tag(), -1);
  EXPECT_EQ(Label(5), Q("M5 : 0ｺ"));
  EXPECT_EQ(ReadList(0), "C:\\A.MID\r\nC:\\B.MID\r\n");
  EXPECT_FALSE(std::filesystem::exists(drives.Host(ListFile(5))));

  Choose(f, 0);  // leaving M5 creates its file
  EXPECT_EQ(Items(f.ui.ListBox2), U({"C:\\A.MID", "C:\\B.MID"}));
  EXPECT_TRUE(std::filesystem::exists(drives.Host(ListFile(5))));
  EXPECT_EQ(ReadList(5), "");

  // HIS lives in HisList while an M list is on show, and in ListBox2 while it is on show.
  f.st.HisList = {"C:\\P.MID"};
  Choose(f, 10);
  EXPECT_EQ(Items(f.ui.ListBox2), U({"C:\\P.MID"}));
  EXPECT_EQ(Label(10), Q("HIS: 1ｺ"));
  f.ui.ListBox2->Add("C:\\Q.MID");
  Choose(f, 0);
  EXPECT_EQ(f.st.HisList, (std::vector<std::string>{"C:\\P.MID", "C:\\Q.MID"}));
  ASSERT_TRUE(Close());
  EXPECT_EQ(ReadList(10), "C:\\P.MID\r\nC:\\Q.MID\r\n");
}

TEST_F(MemoryTest, FirstFocusCountsEveryListOnceAndCreatesTheMissingFiles) {
  WriteList(1, "A\r\nB\r\nC\r\n");
  WriteList(10, "H\r\n");
  TForm1& f = Start();
  f.ui.ListBox2->Add("X");  // the live count of the list on show stays on its label
  f.memoryLists->ShowCount();
  f.memoryLists->ComboBox1Enter();
  EXPECT_EQ(Label(0), Q("M0 : 1ｺ"));
  EXPECT_EQ(Label(1), Q("M1 : 3ｺ"));
  EXPECT_EQ(Label(10), Q("HIS: 1ｺ"));
  for (int n = 0; n <= 9; ++n) EXPECT_TRUE(std::filesystem::exists(drives.Host(ListFile(n)))) << n;
  EXPECT_EQ(ReadList(2), "");
  EXPECT_EQ(ReadList(1), "A\r\nB\r\nC\r\n");

  WriteList(1, "A\r\n");
  f.memoryLists->ComboBox1Enter();  // once per run
  EXPECT_EQ(Label(1), Q("M1 : 3ｺ"));
}

TEST_F(MemoryTest, FirstFocusWithHisOnShowLeavesItsLabel) {
  WriteList(10, "H1\r\nH2\r\n");
  WriteList(4, "A\r\n");
  TForm1& f = Start("MEMORY=0,-1,0,0,10,0,0");
  EXPECT_EQ(Label(10), Q("HIS: 2ｺ"));
  f.st.HisList = {"stale"};
  f.memoryLists->ComboBox1Enter();
  EXPECT_EQ(Label(10), Q("HIS: 2ｺ"));
  EXPECT_EQ(Label(4), Q("M4 : 1ｺ"));
}

TEST_F(MemoryTest, NameViewFollowsTheListAndItsCurrentItemIsBounded) {
  WriteList(0, D("C:\\曲\\表.MID") + "\r\nC:\\DIR\\B.WAV\r\nD:NAME.RMI\r\n");
  TForm1& f = Start("MEMORY=0,-1,0,0,0,0,1");
  EXPECT_TRUE(f.ui.SSN->isChecked());
  EXPECT_EQ(Items(f.ui.ListBox8), U({"表.MID", "B.WAV", "NAME.RMI"}));
  EXPECT_TRUE(f.ui.ListBox8->isVisibleTo(&f));

  f.ui.ListBox8->SetTag(2);
  f.ui.ListBox2->SetItems({"C:\\ONLY.MID"});
  f.memoryLists->SSNClick();  // off: the current item of ListBox8 lies beyond ListBox2
  EXPECT_FALSE(f.ui.SSN->isChecked());
  EXPECT_EQ(f.ui.ListBox2->Tag(), -1);
  EXPECT_TRUE(f.ui.ListBox8->isHidden());

  f.ui.ListBox2->SetTag(0);
  f.memoryLists->SSNClick();  // on again: rebuilt, same count and order
  EXPECT_EQ(Items(f.ui.ListBox8), U({"ONLY.MID"}));
  EXPECT_EQ(f.ui.ListBox8->Tag(), 0);
  EXPECT_TRUE(f.ui.ListBox8->Selected(0));

  f.st.MenuBusy = 1;  // a menu handler is running: nothing changes
  f.memoryLists->SSNClick();
  EXPECT_TRUE(f.ui.SSN->isChecked());
}

TEST_F(MemoryTest, MemoryModeOffAndOnSwapThePanes) {
  TForm1& f = Start();
  EXPECT_TRUE(f.ui.Button9->isHidden());
  f.ui.PanelGomi->show();
  f.memoryLists->Button11Click();
  EXPECT_TRUE(f.ui.ListBox2->isHidden());
  EXPECT_TRUE(f.ui.ComboBox1->isHidden());
  EXPECT_TRUE(f.ui.Image1->isHidden());
  EXPECT_TRUE(f.ui.PanelGomi->isHidden());
  EXPECT_FALSE(f.ui.Panel1->isHidden());
  EXPECT_FALSE(f.ui.Button9->isHidden());
  EXPECT_EQ(f.st.ActiveList, f.ui.ListBox4);
  f.memoryLists->Button9Click();
  EXPECT_FALSE(f.ui.ListBox2->isHidden());
  EXPECT_FALSE(f.ui.Image1->isHidden());
  EXPECT_TRUE(f.ui.Panel1->isHidden());
  EXPECT_EQ(f.st.ActiveList, f.ui.ListBox2);
}

// A list file that cannot be written (here a folder stands in its place, as a read-only program
// folder would refuse it): the list stays in memory for the run, and the user is told.
TEST_F(MemoryTest, UnwritableListIsKeptInMemoryAndTheUserIsTold) {
  drives.MakeDir(ListFile(0));
  TForm1& f = Start();
  EXPECT_EQ(f.ui.ListBox2->Count(), 0);
  f.ui.ListBox2->SetItems({"C:\\A.MID", "C:\\B.MID"});
  Choose(f, 1);
  ASSERT_EQ(messages.Texts().size(), 1);
  EXPECT_TRUE(
      messages.Texts()[0].startsWith(Q("リストファイルに書き込めません：C:\\VELOK\\VELOKM0.LIS")))
      << messages.Texts()[0].toStdString();
  Choose(f, 0);
  EXPECT_EQ(Items(f.ui.ListBox2), U({"C:\\A.MID", "C:\\B.MID"}));
  Choose(f, 1);  // told once
  EXPECT_EQ(messages.Texts().size(), 1);
  f.memoryLists->ComboBox1Enter();
  EXPECT_EQ(Label(0), Q("M0 : 2ｺ"));
  ASSERT_TRUE(Close());
  ASSERT_EQ(messages.Texts().size(), 2);
  EXPECT_TRUE(messages.Texts()[1].contains(Q("C:\\VELOK\\VELOKM0.LIS")));
  EXPECT_EQ(ReadList(1), "");
}

// A settings file that stops the start-up before the lists are loaded: closing, or the first
// switch, must not write the empty list over the files.
TEST_F(MemoryTest, StartUpThatStoppedBeforeLoadingKeepsTheListFiles) {
  WriteList(0, "C:\\A.MID\r\n");
  WriteList(10, "C:\\H.MID\r\n");
  {
    TForm1& f = Start("DirNo=abc\nFILEHIS=5");
    ASSERT_EQ(messages.Texts().size(), 1);  // the settings pass failed
    EXPECT_EQ(f.ui.ListBox2->Count(), 0);
    ASSERT_TRUE(Close());
  }
  EXPECT_EQ(ReadList(0), "C:\\A.MID\r\n");
  EXPECT_EQ(ReadList(10), "C:\\H.MID\r\n");

  TForm1& f = Start("DirNo=abc\nFILEHIS=5");
  f.histories->AddFileToHistory("C:\\P.MID");
  Choose(f, 0);
  EXPECT_EQ(Items(f.ui.ListBox2), U({"C:\\A.MID"}));
  ASSERT_TRUE(Close());
  EXPECT_EQ(ReadList(0), "C:\\A.MID\r\n");
  EXPECT_EQ(ReadList(10), "C:\\H.MID\r\nC:\\P.MID\r\n");
}

}  // namespace
}  // namespace velok::test
