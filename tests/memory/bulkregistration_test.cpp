// Bulk registration on real folder trees: the order, hidden folders, the stop button, the limit,
// Busy held during the run, and a drop arriving while it runs.
#include "memory/bulkregistration.h"

#include <QLabel>
#include <QPushButton>
#include <QTimer>

#include "core/listbox.h"
#include "memory/transfers.h"
#include "memoryfixture.h"

namespace velok::test {
namespace {

QString Q(const char* utf8) {
  return QString::fromUtf8(utf8);
}

class BulkTest : public MemoryTest {
 protected:
  BulkTest() {
    for (const char* rel : {"b.wav", "a.mid", "c.txt", "Beta/x.mid", "Beta/deep/y.rmi",
                            "alpha/z.wav", "alpha/notes.doc", ".hidden/h.mid", "empty/.keep"})
      drives.WriteFile(std::string("c/MUSIC/") + rel, "x");
  }
};

TEST_F(BulkTest, RegistersPreOrderSortedFilesAndFoldersWithoutHiddenOnes) {
  TForm1& f = Start("CPATH=C:\\MUSIC\nFOLDERHIS=20");
  f.ui.ListBox2->Add("C:\\BEFORE.MID");
  f.bulkRegistration->Button7Click();
  EXPECT_EQ(Items(f.ui.ListBox2),
            U({"C:\\BEFORE.MID", "C:\\MUSIC\\A.MID", "C:\\MUSIC\\B.WAV", "C:\\MUSIC\\ALPHA\\Z.WAV",
               "C:\\MUSIC\\BETA\\X.MID", "C:\\MUSIC\\BETA\\DEEP\\Y.RMI"}));
  EXPECT_EQ(f.ui.ListBox2->Tag(), 5);  // the last registered entry
  EXPECT_EQ(f.ui.ListBox2->SelectedIndexes(), std::vector<int>{5});
  EXPECT_EQ(f.st.ActiveList, f.ui.ListBox2);
  EXPECT_EQ(f.ui.Label2->text(), Q("Y.RMI"));
  EXPECT_EQ(Label(0), Q("M0 : 6ｺ"));
  // Every visited folder entered the folder history, newest first; the start folder is on top
  // again after the browser came back to it.
  EXPECT_EQ(Items(f.ui.ListBoxKaKo), U({"C:\\MUSIC", "C:\\MUSIC\\EMPTY", "C:\\MUSIC\\BETA\\DEEP",
                                        "C:\\MUSIC\\BETA", "C:\\MUSIC\\ALPHA"}));
  // The browser and the buttons are back.
  EXPECT_EQ(f.st.CurrentFolder.str(), "C:\\MUSIC");
  EXPECT_EQ(f.st.ListFolder.str(), "C:\\MUSIC");
  EXPECT_FALSE(f.ui.Button7->isHidden());
  EXPECT_TRUE(f.ui.Button12->isHidden());
  EXPECT_TRUE(f.ui.Panel3->isHidden());
  EXPECT_FALSE(f.ui.Button11->isHidden());
  EXPECT_EQ(f.st.Busy, 0);
  EXPECT_TRUE(messages.Texts().isEmpty()) << messages.Texts().join(Q("|")).toStdString();
}

TEST_F(BulkTest, HiddenFoldersAreSearchedWithTheOptionOnAndNameViewFollows) {
  TForm1& f = Start("CPATH=C:\\MUSIC\\\nMEMORY=0,-1,0,0,0,1,1");
  f.bulkRegistration->Button7Click();
  EXPECT_EQ(Items(f.ui.ListBox2).mid(0, 3),
            U({"C:\\MUSIC\\A.MID", "C:\\MUSIC\\B.WAV", "C:\\MUSIC\\.HIDDEN\\H.MID"}));
  EXPECT_EQ(f.ui.ListBox2->Count(), 6);
  EXPECT_EQ(Items(f.ui.ListBox8).mid(0, 3), U({"A.MID", "B.WAV", "H.MID"}));
  EXPECT_EQ(f.ui.ListBox8->Count(), 6);
  EXPECT_EQ(f.ui.ListBox8->Tag(), 5);
}

TEST_F(BulkTest, FromADriveRootAndFromAFolderWithoutSubfolders) {
  drives.Add('E', "e");
  drives.WriteFile("e/ROOT.MID", "x");
  drives.WriteFile("e/SUB/IN.WAV", "x");
  TForm1& f = Start("CPATH=E:\\");
  f.bulkRegistration->Button7Click();
  EXPECT_EQ(Items(f.ui.ListBox2), U({"E:\\ROOT.MID", "E:\\SUB\\IN.WAV"}));
  f.ui.ListBox2->Clear();
  f.st.CurrentFolder = "C:\\MUSIC\\ALPHA";
  f.bulkRegistration->Button7Click();
  EXPECT_EQ(Items(f.ui.ListBox2), U({"C:\\MUSIC\\ALPHA\\Z.WAV"}));
}

TEST_F(BulkTest, StopEndsAfterTheFolderBeingRegisteredAndBusyIsHeld) {
  TForm1& f = Start("CPATH=C:\\MUSIC");
  std::uint16_t busySeen = 0;
  bool closed = true;
  QTimer::singleShot(0, &f, [&] {
    busySeen = f.st.Busy;
    closed = f.close();     // refused while the search runs
    f.ui.Button5->click();  // "中断"
  });
  f.bulkRegistration->Button7Click();
  EXPECT_EQ(busySeen, 1);
  EXPECT_FALSE(closed);
  EXPECT_EQ(Items(f.ui.ListBox2), U({"C:\\MUSIC\\A.MID", "C:\\MUSIC\\B.WAV"}));
  ASSERT_EQ(messages.Texts().size(), 1);
  EXPECT_EQ(messages.Texts()[0], Q("中断ボタンが押されました。\n検索を強制終了します。"));
  EXPECT_EQ(f.st.StopRequested, 0);
  EXPECT_EQ(f.st.Busy, 0);
}

TEST_F(BulkTest, FullListEndsTheRunWithItsMessage) {
  std::string lines;
  for (int i = 0; i < 32699; ++i) lines += "C:\\F" + std::to_string(i) + ".MID\r\n";
  WriteList(0, lines);
  TForm1& f = Start("CPATH=C:\\MUSIC");
  f.bulkRegistration->Button7Click();
  EXPECT_EQ(f.ui.ListBox2->Count(), 32700);
  EXPECT_EQ(f.ui.ListBox2->Item(32699), "C:\\MUSIC\\A.MID");
  ASSERT_EQ(messages.Texts().size(), 1);
  EXPECT_EQ(messages.Texts()[0], Q("バッファーが、いっぱいです。\n検索を強制終了しました。"));
  EXPECT_EQ(Label(0), Q("M0 : 32700ｺ"));
}

TEST_F(BulkTest, UnreadableStartFolderReportsTheFolderError) {
  TForm1& f = Start("CPATH=C:\\MUSIC");
  f.st.CurrentFolder = "C:\\GONE";
  f.bulkRegistration->Button7Click();
  ASSERT_GE(messages.Texts().size(), 1);
  EXPECT_EQ(messages.Texts()[0],
            Q("フォルダーエラー発生☆☆sh\n別のドライブか、フォルダーを選択してみて下さい"));
  EXPECT_EQ(f.ui.ListBox2->Count(), 0);
  EXPECT_EQ(f.st.Busy, 0);
  EXPECT_FALSE(f.ui.Button7->isHidden());
}

// A drop that arrives while the search runs goes into the list between two folders.
TEST_F(BulkTest, DropWhileRegistering) {
  TForm1& f = Start("CPATH=C:\\MUSIC");
  f.ui.ListBox6->SetItems({"C:\\TRASH.MID"});
  // After the first folder, the trash icon is dragged over the second entry and dropped there.
  QTimer::singleShot(0, &f, [&] {
    const int h = f.ui.ListBox2->ItemHeight();
    EXPECT_TRUE(f.transfers->ListBox2DragOver(f.ui.Image1, f.ui.ListBox2, QPoint(5, h + h / 2)));
    f.transfers->ListBox2DragDrop(f.ui.ListBox2, f.ui.Image1, QPoint(10, 10));
    f.transfers->P0Click(f.transfers->P2);
  });
  f.bulkRegistration->Button7Click();
  EXPECT_EQ(Items(f.ui.ListBox2),
            U({"C:\\MUSIC\\A.MID", "C:\\TRASH.MID", "C:\\MUSIC\\B.WAV", "C:\\MUSIC\\ALPHA\\Z.WAV",
               "C:\\MUSIC\\BETA\\X.MID", "C:\\MUSIC\\BETA\\DEEP\\Y.RMI"}));
  EXPECT_EQ(f.ui.ListBox6->Count(), 0);
}

}  // namespace
}  // namespace velok::test
