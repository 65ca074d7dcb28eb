// The eleven lists on real list files: loading and saving, switching, counting on first focus,
// the file-name-only view, and a program folder that cannot be written.
#include "memory/memorylists.h"

#include <QAbstractItemView>
#include <QComboBox>
#include <QLabel>
#include <QMouseEvent>
#include <QPushButton>
#include <QStyle>
#include <QStyleOptionComboBox>
#include <QTest>
#include <filesystem>
#include <functional>

#include "memory/bulkregistration.h"
#include "memory/histories.h"
#include "memory/transfers.h"
#include "memoryfixture.h"
#include "ui/listbox.h"
#include "unwritable.h"

namespace velok::test {
namespace {

class MemoryListsTest : public MemoryTest {
 protected:
  // Chooses list n in the selector.
  void Choose(int n) {
    ui().ComboBox1->setCurrentIndex(n);
    memoryLists().ComboBox1Click();
  }
};

TEST_F(MemoryListsTest, ListsOfTheOriginalLoadUnchangedAndAreSavedWithCrLf) {
  const std::string m3 = D("C:\\曲\\表.MID") + "\r\n" + D("C:\\ｿﾌﾄ\\B.WAV") + "\r\n";
  WriteList(3, m3);
  WriteList(10, "C:\\H1.MID\nC:\\H2.MID");  // LF only, no final line end
  Start("MEMORY=0,-1,0,0,3,0,0\nFILEHIS=5");
  EXPECT_EQ(ui().ListBox2->Items(),
            (std::vector<std::string>{D("C:\\曲\\表.MID"), D("C:\\ｿﾌﾄ\\B.WAV")}));
  EXPECT_EQ(Label(3), U("M3 : 2ｺ"));
  EXPECT_EQ(ui().ComboBox1->currentIndex(), 3);
  EXPECT_EQ(st().lists.HisList, (std::vector<std::string>{"C:\\H1.MID", "C:\\H2.MID"}));
  histories().AddFileToHistory("C:\\H3.MID");
  ASSERT_TRUE(Close());
  EXPECT_EQ(ReadList(3), m3);
  EXPECT_EQ(ReadList(10), "C:\\H1.MID\r\nC:\\H2.MID\r\nC:\\H3.MID\r\n");
  EXPECT_TRUE(messages.Texts().isEmpty());
}

// List files written by hand or by another tool: text after a NUL or Ctrl-Z byte, lines longer
// than an entry (cut in a double-byte character), LF line ends. Shown and left unchanged, each
// stays byte for byte; a change writes the list in the program's form.
TEST_F(MemoryListsTest, AListThatIsOnlyViewedKeepsItsFileByteForByte) {
  const std::string longLine = std::string(254, 'x') + D("表") + "\n";
  const std::string m1 = "C:\\A.MID\nC:\\B.MID\x1A junk after the end\r\n";
  const std::string m2 = "C:\\C.MID\r\n" + std::string("\0", 1) + "tail\r\n";
  WriteList(0, longLine);
  WriteList(1, m1);
  WriteList(2, m2);
  WriteList(10, "C:\\H.MID\n");
  Start("FILEHIS=5");
  Choose(1);
  Choose(2);
  Choose(10);
  Choose(0);
  EXPECT_EQ(ui().ListBox2->Item(0), std::string(254, 'x') + D("表").substr(0, 1));
  ASSERT_TRUE(Close());
  EXPECT_EQ(ReadList(0), longLine);
  EXPECT_EQ(ReadList(1), m1);
  EXPECT_EQ(ReadList(2), m2);
  EXPECT_EQ(ReadList(10), "C:\\H.MID\n");
  EXPECT_TRUE(messages.Texts().isEmpty()) << messages.Texts().join(U(" | ")).toStdString();

  Start("FILEHIS=5\nMEMORY=0,-1,1,0,0,0,0");
  Choose(1);
  ui().ListBox2->ClearSelection();
  ui().ListBox2->SetSelected(0, true);
  ui().ButtonMCUT->click();
  Choose(0);
  EXPECT_EQ(ReadList(1), "C:\\B.MID\r\n");
}

// Whatever changes the list on show, the change reaches its file: a drop from the file list, a
// move into the trash, a direct delete, a bulk registration, a file played while HIS is on show.
TEST_F(MemoryListsTest, EveryChangeOfTheListOnShowReachesItsFile) {
  drives.WriteFile("c/MUSIC/NEW.MID", "x");
  const struct {
    const char* what;
    int list;
    std::function<void()> change;
    std::string saved;
  } cases[] = {
      {"drop", 0,
       [&] {
         st().lists.Positions[ListId::Memory] = -1;
         transfers().DragSource = ui().ListBox4;
         transfers().DropTarget = ui().ListBox2;
         transfers().P0Click(transfers().P3);
       },
       "C:\\OLD.MID\r\nC:\\MUSIC\\NEW.MID\r\n"},
      {"trash", 0,
       [&] {
         ui().ListBox2->SelectAll();
         transfers().DragSource = ui().ListBox2;
         transfers().DropTarget = ui().Image1;
         transfers().P0Click(transfers().P0);
       },
       ""},
      {"direct delete", 0,
       [&] {
         ui().ListBox2->SelectAll();
         ui().ButtonMCUT->click();
       },
       ""},
      {"bulk registration", 0, [&] { bulkRegistration().Button7Click(); },
       "C:\\OLD.MID\r\nC:\\MUSIC\\NEW.MID\r\n"},
      {"history", 10, [&] { histories().AddFileToHistory("C:\\P.MID"); },
       "C:\\OLD.MID\r\nC:\\P.MID\r\n"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.what);
    WriteList(c.list, "C:\\OLD.MID\n");
    Start("CPATH=C:\\MUSIC\nFILEHIS=5\nMEMORY=0,-1,1,0," + std::to_string(c.list) + ",0,0");
    c.change();
    ASSERT_TRUE(Close());
    EXPECT_EQ(ReadList(c.list), c.saved);
  }
}

TEST_F(MemoryListsTest, SwitchingStoresTheListOnShowAndAMissingListIsEmpty) {
  WriteList(0, "C:\\A.MID\r\n");
  Start();
  ui().ListBox2->Add("C:\\B.MID");
  st().lists.Positions[ListId::Memory] = 1;
  Choose(5);
  EXPECT_EQ(st().lists.CurrentMemory, 5);
  EXPECT_EQ(ui().ListBox2->Count(), 0);
  EXPECT_EQ(st().lists.Positions[ListId::Memory], -1);
  EXPECT_EQ(Label(5), U("M5 : 0ｺ"));
  EXPECT_EQ(ReadList(0), "C:\\A.MID\r\nC:\\B.MID\r\n");
  EXPECT_FALSE(std::filesystem::exists(drives.Host(ListFile(5))));

  Choose(0);  // leaving M5 creates its file
  EXPECT_EQ(Items(ui().ListBox2), U({"C:\\A.MID", "C:\\B.MID"}));
  EXPECT_TRUE(std::filesystem::exists(drives.Host(ListFile(5))));
  EXPECT_EQ(ReadList(5), "");

  // HIS lives in HisList while an M list is on show, and in ListBox2 while it is on show.
  st().lists.HisList = {"C:\\P.MID"};
  Choose(10);
  EXPECT_EQ(Items(ui().ListBox2), U({"C:\\P.MID"}));
  EXPECT_EQ(Label(10), U("HIS: 1ｺ"));
  ui().ListBox2->Add("C:\\Q.MID");
  Choose(0);
  EXPECT_EQ(st().lists.HisList, (std::vector<std::string>{"C:\\P.MID", "C:\\Q.MID"}));
  ASSERT_TRUE(Close());
  EXPECT_EQ(ReadList(10), "C:\\P.MID\r\nC:\\Q.MID\r\n");
}

TEST_F(MemoryListsTest, FirstFocusCountsEveryListOnceAndCreatesTheMissingFiles) {
  WriteList(1, "A\r\nB\r\nC\r\n");
  WriteList(10, "H\r\n");
  Start();
  ui().ListBox2->Add("X");  // the live count of the list on show stays on its label
  memoryLists().ShowCount();
  memoryLists().ComboBox1Enter();
  EXPECT_EQ(Label(0), U("M0 : 1ｺ"));
  EXPECT_EQ(Label(1), U("M1 : 3ｺ"));
  EXPECT_EQ(Label(10), U("HIS: 1ｺ"));
  for (int n = 0; n <= 9; ++n) EXPECT_TRUE(std::filesystem::exists(drives.Host(ListFile(n)))) << n;
  EXPECT_EQ(ReadList(2), "");
  EXPECT_EQ(ReadList(1), "A\r\nB\r\nC\r\n");

  WriteList(1, "A\r\n");
  memoryLists().ComboBox1Enter();  // once per run
  EXPECT_EQ(Label(1), U("M1 : 3ｺ"));
}

TEST_F(MemoryListsTest, TheFirstOpeningOfTheSelectorShowsTheCounts) {
  WriteList(3, "A\r\nB\r\n");
  Start();
  form->show();
  ASSERT_TRUE(QTest::qWaitForWindowExposed(form.get()));
  // The drop-down opens on the press, whether or not the window has given the focus yet.
  QComboBox* selector = ui().ComboBox1;
  QMouseEvent press(QEvent::MouseButtonPress, QPointF(selector->rect().center()),
                    selector->mapToGlobal(QPointF(selector->rect().center())), Qt::LeftButton,
                    Qt::LeftButton, Qt::NoModifier);
  QCoreApplication::sendEvent(selector, &press);
  ASSERT_TRUE(selector->view()->isVisible());
  const QString shown = selector->view()->model()->index(3, 0).data().toString();
  selector->hidePopup();
  EXPECT_EQ(shown, U("M3 : 2ｺ"));
}

// The longest labels, five digits, show whole in the selector.
TEST_F(MemoryListsTest, TheSelectorShowsFiveDigitCountsWhole) {
  Start();
  form->show();
  ASSERT_TRUE(QTest::qWaitForWindowExposed(form.get()));
  QComboBox* selector = ui().ComboBox1;
  memoryLists().Relabel(0, 32700);
  memoryLists().Relabel(10, 16000);
  for (const int n : {0, 10}) {
    selector->setCurrentIndex(n);
    const QString label = selector->currentText();
    QStyleOptionComboBox option;
    option.initFrom(selector);
    option.currentText = label;
    const QRect field = selector->style()->subControlRect(QStyle::CC_ComboBox, &option,
                                                          QStyle::SC_ComboBoxEditField, selector);
    // The label is drawn a pixel inside the field on either side.
    EXPECT_GE(field.width() - 2, selector->fontMetrics().horizontalAdvance(label)) << n;
    EXPECT_EQ(ui().Panel4->geometry(), selector->geometry());
  }
}

TEST_F(MemoryListsTest, FirstFocusWithHisOnShowLeavesItsLabel) {
  WriteList(10, "H1\r\nH2\r\n");
  WriteList(4, "A\r\n");
  Start("MEMORY=0,-1,0,0,10,0,0");
  EXPECT_EQ(Label(10), U("HIS: 2ｺ"));
  st().lists.HisList = {"stale"};
  memoryLists().ComboBox1Enter();
  EXPECT_EQ(Label(10), U("HIS: 2ｺ"));
  EXPECT_EQ(Label(4), U("M4 : 1ｺ"));
}

TEST_F(MemoryListsTest, NameViewFollowsTheListAndItsCurrentItemIsBounded) {
  WriteList(0, D("C:\\曲\\表.MID") + "\r\nC:\\DIR\\B.WAV\r\nD:NAME.RMI\r\n");
  TForm1& f = Start("MEMORY=0,-1,0,0,0,0,1");
  EXPECT_TRUE(ui().SSN->isChecked());
  EXPECT_EQ(Items(ui().ListBox8), U({"表.MID", "B.WAV", "NAME.RMI"}));
  EXPECT_TRUE(ui().ListBox8->isVisibleTo(&f));

  st().lists.Positions[ListId::MemoryNames] = 2;
  ui().ListBox2->SetItems({"C:\\ONLY.MID"});
  memoryLists().SSNClick();  // off: the current item of ListBox8 lies beyond ListBox2
  EXPECT_FALSE(ui().SSN->isChecked());
  EXPECT_EQ(st().lists.Positions[ListId::Memory], -1);
  EXPECT_TRUE(ui().ListBox8->isHidden());

  st().lists.Positions[ListId::Memory] = 0;
  memoryLists().SSNClick();  // on again: rebuilt, same count and order
  EXPECT_EQ(Items(ui().ListBox8), U({"ONLY.MID"}));
  EXPECT_EQ(st().lists.Positions[ListId::MemoryNames], 0);
  EXPECT_TRUE(ui().ListBox8->Selected(0));

  st().run.MenuBusy = 1;  // a menu handler is running: nothing changes
  memoryLists().SSNClick();
  EXPECT_TRUE(ui().SSN->isChecked());
}

TEST_F(MemoryListsTest, MemoryModeOffAndOnSwapThePanes) {
  Start();
  EXPECT_TRUE(ui().Button9->isHidden());
  ui().PanelGomi->show();
  memoryLists().Button11Click();
  EXPECT_TRUE(ui().ListBox2->isHidden());
  EXPECT_TRUE(ui().ComboBox1->isHidden());
  EXPECT_TRUE(ui().Image1->isHidden());
  EXPECT_TRUE(ui().PanelGomi->isHidden());
  EXPECT_FALSE(ui().Panel1->isHidden());
  EXPECT_FALSE(ui().Button9->isHidden());
  EXPECT_EQ(st().lists.ActiveList, ListId::Files);
  memoryLists().Button9Click();
  EXPECT_FALSE(ui().ListBox2->isHidden());
  EXPECT_FALSE(ui().Image1->isHidden());
  EXPECT_TRUE(ui().Panel1->isHidden());
  EXPECT_EQ(st().lists.ActiveList, ListId::Memory);
}

// A list file that cannot be written (here a folder stands in its place, as a read-only program
// folder would refuse it): the list stays in memory for the run, and the user is told.
TEST_F(MemoryListsTest, UnwritableListIsKeptInMemoryAndTheUserIsTold) {
  drives.MakeDir(ListFile(0));
  Start();
  EXPECT_EQ(ui().ListBox2->Count(), 0);
  ui().ListBox2->SetItems({"C:\\A.MID", "C:\\B.MID"});
  Choose(1);
  ASSERT_EQ(messages.Texts().size(), 1);
  EXPECT_TRUE(
      messages.Texts()[0].startsWith(U("リストファイルに書き込めません：C:\\VELOK\\VELOKM0.LIS")))
      << messages.Texts()[0].toStdString();
  Choose(0);
  EXPECT_EQ(Items(ui().ListBox2), U({"C:\\A.MID", "C:\\B.MID"}));
  Choose(1);  // told once
  EXPECT_EQ(messages.Texts().size(), 1);
  memoryLists().ComboBox1Enter();
  EXPECT_EQ(Label(0), U("M0 : 2ｺ"));
  ASSERT_TRUE(Close());
  ASSERT_EQ(messages.Texts().size(), 2);
  EXPECT_TRUE(messages.Texts()[1].contains(U("C:\\VELOK\\VELOKM0.LIS")));
  EXPECT_EQ(ReadList(1), "");
}

// The read-only attribute protects a list file: a change is kept in memory for the run, the file
// stays as it is, and the user is told as for a folder that cannot be written.
TEST_F(MemoryListsTest, AReadOnlyListFileIsLeftAsItIs) {
  for (const int n : {5, 10}) {
    WriteList(n, "C:\\OLD.MID\r\n");
    std::filesystem::permissions(drives.Host(ListFile(n)), std::filesystem::perms::owner_read |
                                                               std::filesystem::perms::group_read |
                                                               std::filesystem::perms::others_read);
  }
  Start("FILEHIS=5\nMEMORY=0,-1,0,0,5,0,0");
  ui().ListBox2->Add("C:\\NEW.MID");
  Choose(0);
  ASSERT_EQ(messages.Texts().size(), 1);
  EXPECT_EQ(messages.Texts()[0], U("リストファイルに書き込めません：C:\\VELOK\\VELOKM5.LIS\n"
                                   "このリストは終了までメモリーに保持します・・・"));
  EXPECT_EQ(ReadList(5), "C:\\OLD.MID\r\n");
  Choose(5);
  EXPECT_EQ(Items(ui().ListBox2), U({"C:\\OLD.MID", "C:\\NEW.MID"}));
  histories().AddFileToHistory("C:\\P.MID");
  ASSERT_TRUE(Close());
  EXPECT_EQ(ReadList(5), "C:\\OLD.MID\r\n");
  EXPECT_EQ(ReadList(10), "C:\\OLD.MID\r\n");
  ASSERT_EQ(messages.Texts().size(), 2);
  EXPECT_EQ(messages.Texts()[1],
            U("リストファイルに書き込めません：\nC:\\VELOK\\VELOKM5.LIS\nC:\\VELOK\\VELOKMH.LIS\n"
              "これらのリストは保存されませんでした・・・"));
}

// A list held in memory after a failed write is let go after a later good one: from then on the
// list comes from its file again.
TEST_F(MemoryListsTest, AHeldListIsLetGoAfterAGoodWrite) {
  drives.MakeDir(ListFile(0));
  Start();
  ui().ListBox2->SetItems({"C:\\A.MID"});
  Choose(1);
  ASSERT_EQ(messages.Texts().size(), 1);
  std::filesystem::remove(drives.Host(ListFile(0)));
  Choose(0);
  EXPECT_EQ(Items(ui().ListBox2), U({"C:\\A.MID"}));
  Choose(1);
  EXPECT_EQ(ReadList(0), "C:\\A.MID\r\n");
  WriteList(0, "C:\\B.MID\r\n");
  Choose(0);
  EXPECT_EQ(Items(ui().ListBox2), U({"C:\\B.MID"}));
}

// Another copy of the program changed a list file after this one read it: what the two added is
// kept, and what either removed stays removed.
TEST_F(MemoryListsTest, AListChangedByAnotherCopyIsMergedNotOverwritten) {
  WriteList(0, "C:\\A.MID\r\nC:\\B.MID\r\n");
  WriteList(3, "C:\\X.MID\r\n");
  WriteList(10, "C:\\H1.MID\r\nC:\\H2.MID\r\n");
  Start("FILEHIS=3");
  // M0 on show: this copy adds CAFé, the other removed A and added TOP.
  ui().ListBox2->Add(D("C:\\CAFé.WAV"));
  WriteList(0, "C:\\B.MID\r\nC:\\TOP.WAV\r\n");
  // M3 while switched to: this copy removes X and adds Y, the other adds Z.
  Choose(3);
  ui().ListBox2->SetItems({"C:\\Y.MID"});
  WriteList(3, "C:\\X.MID\r\nC:\\Z.MID\r\n");
  EXPECT_EQ(ReadList(0), "C:\\B.MID\r\nC:\\TOP.WAV\r\n" + D("C:\\CAFé.WAV") + "\r\n");
  Choose(0);
  EXPECT_EQ(ReadList(3), "C:\\Z.MID\r\nC:\\Y.MID\r\n");
  EXPECT_EQ(Items(ui().ListBox2), U({"C:\\B.MID", "C:\\TOP.WAV", "C:\\CAFé.WAV"}));
  // And at the close: this copy adds LAST, the other removed B and added ZZ.
  ui().ListBox2->Add("C:\\LAST.MID");
  WriteList(0, "C:\\TOP.WAV\r\n" + D("C:\\CAFé.WAV") + "\r\nC:\\ZZ.MID\r\n");
  // HIS: both copies played two files; this copy's oldest entry went past the maximum.
  histories().AddFileToHistory("C:\\P1.MID");
  histories().AddFileToHistory("C:\\P2.MID");
  WriteList(10, "C:\\H1.MID\r\nC:\\H2.MID\r\nC:\\Q1.MID\r\n");
  ASSERT_TRUE(Close());
  EXPECT_EQ(ReadList(0),
            "C:\\TOP.WAV\r\n" + D("C:\\CAFé.WAV") + "\r\nC:\\ZZ.MID\r\nC:\\LAST.MID\r\n");
  EXPECT_EQ(ReadList(10), "C:\\H2.MID\r\nC:\\Q1.MID\r\nC:\\P1.MID\r\nC:\\P2.MID\r\n");
  EXPECT_TRUE(messages.Texts().isEmpty()) << messages.Texts().join(U(" | ")).toStdString();
}

// A full disk while a list is switched away from and at the close: the old list files and the
// old settings file stay byte for byte, nothing is left beside them, and the user is told each
// time, as README says.
TEST_F(MemoryListsTest, AFullDiskKeepsTheOldFilesAndTheUserIsTold) {
  WriteList(0, "C:\\OLD.MID\r\n");
  Start();
  const std::string settings = drives.ReadFile("c/WINDOWS/VELOK.INI");
  ui().ListBox2->SetItems(std::vector<std::string>(200, "C:\\MUSIC\\A LONGER NAME.MID"));
  ui().CB2->setChecked(true);
  {
    const FullDisk full;
    Choose(1);
    ASSERT_TRUE(Close());
  }
  EXPECT_EQ(ReadList(0), "C:\\OLD.MID\r\n");
  EXPECT_EQ(drives.ReadFile("c/WINDOWS/VELOK.INI"), settings);
  for (const char* folder : {"c/VELOK", "c/WINDOWS"})
    for (const auto& e : std::filesystem::directory_iterator(drives.Host(folder)))
      EXPECT_EQ(e.path().filename().string().find(".tmp"), std::string::npos) << e.path();
  ASSERT_EQ(messages.Texts().size(), 3) << messages.Texts().join(U(" | ")).toStdString();
  EXPECT_EQ(messages.Texts()[0], U("リストファイルに書き込めません：C:\\VELOK\\VELOKM0.LIS\n"
                                   "このリストは終了までメモリーに保持します・・・"));
  EXPECT_EQ(messages.Texts()[1], U("リストファイルに書き込めません：\nC:\\VELOK\\VELOKM0.LIS\n"
                                   "これらのリストは保存されませんでした・・・"));
  EXPECT_EQ(messages.Texts()[2], U("[velok.ini]ファイルセーブ処理に失敗しました・・・"));
}

// A settings file that stops the start-up before the lists are loaded: closing, or the first
// switch, must not write the empty list over the files.
TEST_F(MemoryListsTest, StartUpThatStoppedBeforeLoadingKeepsTheListFiles) {
  WriteList(0, "C:\\A.MID\r\n");
  WriteList(10, "C:\\H.MID\r\n");
  {
    Start("DirNo=abc\nFILEHIS=5");
    ASSERT_EQ(messages.Texts().size(), 1);  // the settings pass failed
    EXPECT_EQ(ui().ListBox2->Count(), 0);
    ASSERT_TRUE(Close());
  }
  EXPECT_EQ(ReadList(0), "C:\\A.MID\r\n");
  EXPECT_EQ(ReadList(10), "C:\\H.MID\r\n");

  Start("DirNo=abc\nFILEHIS=5");
  histories().AddFileToHistory("C:\\P.MID");
  Choose(0);
  EXPECT_EQ(Items(ui().ListBox2), U({"C:\\A.MID"}));
  ASSERT_TRUE(Close());
  EXPECT_EQ(ReadList(0), "C:\\A.MID\r\n");
  EXPECT_EQ(ReadList(10), "C:\\H.MID\r\nC:\\P.MID\r\n");
}

}  // namespace
}  // namespace velok::test
