// Bulk registration on real folder trees: the order, hidden folders, the stop button, the limit,
// Busy held during the run, and a drop arriving while it runs.
#include "memory/bulkregistration.h"

#include <unistd.h>

#include <QLabel>
#include <QPushButton>
#include <QTest>
#include <QTimer>
#include <optional>
#include <ostream>

#include "memory/memorylists.h"
#include "memory/transfers.h"
#include "memoryfixture.h"
#include "platform/dos/dos.h"
#include "ui/listbox.h"

namespace velok::test {
namespace {

class BulkTest : public MemoryTest {
 protected:
  BulkTest() {
    for (const char* rel : {"b.wav", "a.mid", "c.txt", "Beta/x.mid", "Beta/deep/y.rmi",
                            "alpha/z.wav", "alpha/notes.doc", ".hidden/h.mid", "empty/.keep"})
      drives.WriteFile(std::string("c/MUSIC/") + rel, "x");
  }
};

TEST_F(BulkTest, RegistersPreOrderSortedFilesAndFoldersWithoutHiddenOnes) {
  Start("CPATH=C:\\MUSIC\nFOLDERHIS=20");
  ui().ListBox2->Add("C:\\BEFORE.MID");
  bulkRegistration().Button7Click();
  EXPECT_EQ(Items(ui().ListBox2),
            U({"C:\\BEFORE.MID", "C:\\MUSIC\\A.MID", "C:\\MUSIC\\B.WAV", "C:\\MUSIC\\ALPHA\\Z.WAV",
               "C:\\MUSIC\\BETA\\X.MID", "C:\\MUSIC\\BETA\\DEEP\\Y.RMI"}));
  EXPECT_EQ(st().lists.Positions[ListId::Memory], 5);  // the last registered entry
  EXPECT_EQ(ui().ListBox2->SelectedIndexes(), std::vector<int>{5});
  EXPECT_EQ(st().lists.ActiveList, ListId::Memory);
  EXPECT_EQ(ui().Label2->text(), U("Y.RMI"));
  EXPECT_EQ(Label(0), U("M0 : 6ｺ"));
  // Every visited folder entered the folder history, newest first; the start folder is on top
  // again after the browser came back to it.
  EXPECT_EQ(Items(ui().ListBoxKaKo), U({"C:\\MUSIC", "C:\\MUSIC\\EMPTY", "C:\\MUSIC\\BETA\\DEEP",
                                        "C:\\MUSIC\\BETA", "C:\\MUSIC\\ALPHA"}));
  // The browser and the buttons are back.
  EXPECT_EQ(st().browser.CurrentFolder.str(), "C:\\MUSIC");
  EXPECT_EQ(st().browser.ListFolder.str(), "C:\\MUSIC");
  EXPECT_FALSE(ui().Button7->isHidden());
  EXPECT_TRUE(ui().Button12->isHidden());
  EXPECT_TRUE(ui().Panel3->isHidden());
  EXPECT_FALSE(ui().Button11->isHidden());
  EXPECT_EQ(st().run.Busy, 0);
  EXPECT_TRUE(messages.Texts().isEmpty()) << messages.Texts().join(U("|")).toStdString();
}

// The formats without an extension box are taken through the file-name pattern as a user types
// it; a longer extension that only begins like one is not.
TEST_F(BulkTest, TheFileNamePatternTakesTheCompressedFormats) {
  for (const char* rel : {"song.ogg", "song.oggx", "voice.OPUS", "Beta/live.flac", "Beta/mix.Mp3",
                          "Beta/mp3.txt", "alpha/flac"})
    drives.WriteFile(std::string("c/MUSIC/") + rel, "x");
  Start("CPATH=C:\\MUSIC\nFILESHITEI=0\nFILENAME=*.WAV;*.OGG;*.OPUS;*.FLAC;*.MP3");
  ASSERT_FALSE(ui().Edit1->isHidden());
  bulkRegistration().Button7Click();
  EXPECT_EQ(Items(ui().ListBox2), U({"C:\\MUSIC\\B.WAV", "C:\\MUSIC\\SONG.OGG",
                                     "C:\\MUSIC\\VOICE.OPUS", "C:\\MUSIC\\ALPHA\\Z.WAV",
                                     "C:\\MUSIC\\BETA\\LIVE.FLAC", "C:\\MUSIC\\BETA\\MIX.MP3"}));
  EXPECT_TRUE(messages.Texts().isEmpty()) << messages.Texts().join(U("|")).toStdString();
}

TEST_F(BulkTest, HiddenFoldersAreSearchedWithTheOptionOnAndNameViewFollows) {
  Start("CPATH=C:\\MUSIC\\\nMEMORY=0,-1,0,0,0,1,1");
  bulkRegistration().Button7Click();
  EXPECT_EQ(Items(ui().ListBox2).mid(0, 3),
            U({"C:\\MUSIC\\A.MID", "C:\\MUSIC\\B.WAV", "C:\\MUSIC\\.HIDDEN\\H.MID"}));
  EXPECT_EQ(ui().ListBox2->Count(), 6);
  EXPECT_EQ(Items(ui().ListBox8).mid(0, 3), U({"A.MID", "B.WAV", "H.MID"}));
  EXPECT_EQ(ui().ListBox8->Count(), 6);
  EXPECT_EQ(st().lists.Positions[ListId::MemoryNames], 5);
}

// The name view a run builds is the one the list's refresh builds from the same entries, in either
// letter case; a host name's quote and colon, which would end the letter case or the file-name
// part, come as stand-ins and are part of the name.
TEST_F(BulkTest, TheNameViewShowsEachEntryAsTheListsRefreshDoes) {
  drives.WriteFile("c/ODD/q\"r:s.mid", "x");
  drives.WriteFile("c/ODD/Mixed.Mid", "x");
  for (const auto& [lower, names] :
       {std::pair{"0", U({"MIXED.MID", "Q\"R:S.MID"})}, {"1", U({"mixed.mid", "q\"r:s.mid"})}}) {
    Start(std::string("CPATH=C:\\ODD\nMEMORY=0,-1,0,0,0,1,1\nLower=") + lower);
    bulkRegistration().Button7Click();
    EXPECT_EQ(Items(ui().ListBox8), names) << lower;
    memoryLists().RefreshMemoryNameView();
    EXPECT_EQ(Items(ui().ListBox8), names) << lower;
  }
}

TEST_F(BulkTest, FromADriveRootAndFromAFolderWithoutSubfolders) {
  drives.Add('E', "e");
  drives.WriteFile("e/ROOT.MID", "x");
  drives.WriteFile("e/SUB/IN.WAV", "x");
  Start("CPATH=E:\\");
  bulkRegistration().Button7Click();
  EXPECT_EQ(Items(ui().ListBox2), U({"E:\\ROOT.MID", "E:\\SUB\\IN.WAV"}));
  ui().ListBox2->Clear();
  st().browser.CurrentFolder = "C:\\MUSIC\\ALPHA";
  bulkRegistration().Button7Click();
  EXPECT_EQ(Items(ui().ListBox2), U({"C:\\MUSIC\\ALPHA\\Z.WAV"}));
}

TEST_F(BulkTest, StopEndsAfterTheFolderBeingRegisteredAndBusyIsHeld) {
  TForm1& f = Start("CPATH=C:\\MUSIC");
  std::uint16_t busySeen = 0;
  bool closed = true;
  QTimer::singleShot(0, &f, [&] {
    busySeen = st().run.Busy;
    closed = f.close();     // refused while the search runs
    ui().Button5->click();  // "中断"
  });
  bool drawn = false;
  messages.observe = [&](const QString&) { drawn = ui().ListBox2->updatesEnabled(); };
  bulkRegistration().Button7Click();
  EXPECT_TRUE(drawn) << "the stop message comes over views drawn as they now are";
  EXPECT_EQ(busySeen, 1);
  EXPECT_FALSE(closed);
  EXPECT_EQ(Items(ui().ListBox2), U({"C:\\MUSIC\\A.MID", "C:\\MUSIC\\B.WAV"}));
  ASSERT_EQ(messages.Texts().size(), 1);
  EXPECT_EQ(messages.Texts()[0], U("中断ボタンが押されました。\n検索を強制終了します。"));
  EXPECT_EQ(st().run.StopRequested, 0);
  EXPECT_EQ(st().run.Busy, 0);
}

// What the main window shows of a run at one moment: the folder list and its count, the file list
// and its count, the selected entries of the memory list and of its name view, the selector's
// count.
struct RunView {
  QStringList folders;
  QString folderCount;
  QStringList files;
  QString fileCount;
  std::vector<int> selected, namesSelected;
  QString count;
  friend bool operator==(const RunView&, const RunView&) = default;
  friend std::ostream& operator<<(std::ostream& os, const RunView& v) {
    return os << v.folders.join(U(",")).toStdString() << " " << v.folderCount.toStdString() << " "
              << v.files.join(U(",")).toStdString() << v.fileCount.toStdString() << " selected "
              << ::testing::PrintToString(v.selected) << " "
              << ::testing::PrintToString(v.namesSelected) << " " << v.count.toStdString();
  }
};

// The views are brought up to date with the run only now and then; whenever the window's events
// are heard or a message of the run comes, they show the folder being registered, its files and
// the last entry, as if every folder had been shown.
TEST_F(BulkTest, TheViewsShowTheFolderBeingRegisteredWheneverTheRunIsSeen) {
  const auto view = [this] {
    return RunView{Items(ui().ListBox1),
                   ui().Label19->text(),
                   Items(ui().ListBox4),
                   ui().Label1->text(),
                   ui().ListBox2->SelectedIndexes(),
                   ui().ListBox8->SelectedIndexes(),
                   Label(0)};
  };
  struct Case {
    const char* name;
    int listed;       // entries in the list before the run
    bool stopLater;   // the stop button is pressed while the first folder's events are heard
    RunView seen;     // when the first folder's events are heard
    RunView message;  // when the run's message comes
    QStringList registered;
  };
  // Hidden folders are searched too, with the name view on.
  const QStringList top = U({"C:\\", "MUSIC", ".HIDDEN", "ALPHA", "BETA", "EMPTY"});
  const std::vector<Case> cases = {
      // The list fills in BETA, the fourth folder, which need not be one whose events are heard.
      {"full",
       32695,
       false,
       {top, U("6ｺ"), U({"A.MID", "B.WAV"}), U(" 2ｺ"), {32696}, {32696}, U("M0 : 32697ｺ")},
       {U({"C:\\", "MUSIC", "BETA", "DEEP"}),
        U("4ｺ"),
        U({"X.MID"}),
        U(" 1ｺ"),
        {32699},
        {32699},
        U("M0 : 32700ｺ")},
       U({"C:\\MUSIC\\A.MID", "C:\\MUSIC\\B.WAV", "C:\\MUSIC\\.HIDDEN\\H.MID",
          "C:\\MUSIC\\ALPHA\\Z.WAV", "C:\\MUSIC\\BETA\\X.MID"})},
      // The stop is heard with the second folder's events, a refresh period after the first's.
      {"stopped",
       0,
       true,
       {top, U("6ｺ"), U({"A.MID", "B.WAV"}), U(" 2ｺ"), {1}, {1}, U("M0 : 2ｺ")},
       {U({"C:\\", "MUSIC", ".HIDDEN"}), U("3ｺ"), U({"H.MID"}), U(" 1ｺ"), {2}, {2}, U("M0 : 3ｺ")},
       U({"C:\\MUSIC\\A.MID", "C:\\MUSIC\\B.WAV", "C:\\MUSIC\\.HIDDEN\\H.MID"})},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    std::string lines;
    for (int i = 0; i < c.listed; ++i) lines += "C:\\F" + std::to_string(i) + ".MID\r\n";
    WriteList(0, lines);
    TForm1& f = Start("CPATH=C:\\MUSIC\nMEMORY=0,-1,0,0,0,1,1");
    const qsizetype shown = messages.Texts().size();
    std::optional<RunView> seen, message;
    QTimer::singleShot(0, &f, [&] {
      seen = view();
      if (!c.stopLater) return;
      // Longer than a refresh period: the next folder's events come at once.
      QTest::qSleep(80);
      QTimer::singleShot(0, &f, [&] { ui().Button5->click(); });
    });
    messages.observe = [&](const QString&) { message = view(); };
    bulkRegistration().Button7Click();
    EXPECT_EQ(seen, c.seen);
    EXPECT_EQ(message, c.message);
    EXPECT_EQ(Items(ui().ListBox2).mid(c.listed), c.registered);
    EXPECT_EQ(messages.Texts().size(), shown + 1);
  }
}

// A run reads its folders as they are: what a run before it read is not taken for them.
TEST_F(BulkTest, ASecondRunFindsWhatChangedOnDiskSinceTheFirst) {
  Start("CPATH=C:\\MUSIC");
  bulkRegistration().Button7Click();
  ASSERT_EQ(ui().ListBox2->Count(), 5);
  drives.WriteFile("c/MUSIC/n.mid", "x");
  drives.WriteFile("c/MUSIC/gamma/g.wav", "x");
  ASSERT_EQ(::unlink(drives.Host("c/MUSIC/Beta/x.mid").c_str()), 0);
  ui().ListBox2->Clear();
  bulkRegistration().Button7Click();
  EXPECT_EQ(Items(ui().ListBox2), U({"C:\\MUSIC\\A.MID", "C:\\MUSIC\\B.WAV", "C:\\MUSIC\\N.MID",
                                     "C:\\MUSIC\\ALPHA\\Z.WAV", "C:\\MUSIC\\BETA\\DEEP\\Y.RMI",
                                     "C:\\MUSIC\\GAMMA\\G.WAV"}));
  EXPECT_EQ(Items(ui().ListBox4), U({"A.MID", "B.WAV", "N.MID"}));
}

TEST_F(BulkTest, FullListEndsTheRunWithItsMessage) {
  std::string lines;
  for (int i = 0; i < 32699; ++i) lines += "C:\\F" + std::to_string(i) + ".MID\r\n";
  WriteList(0, lines);
  Start("CPATH=C:\\MUSIC");
  // The message comes over views drawn as they now are.
  bool drawn = false;
  messages.observe = [&](const QString&) {
    drawn = ui().ListBox2->updatesEnabled() && ui().ComboBox1->updatesEnabled() &&
            ui().ListBox4->updatesEnabled();
  };
  bulkRegistration().Button7Click();
  EXPECT_TRUE(drawn);
  EXPECT_EQ(ui().ListBox2->Count(), 32700);
  EXPECT_EQ(ui().ListBox2->Item(32699), "C:\\MUSIC\\A.MID");
  ASSERT_EQ(messages.Texts().size(), 1);
  EXPECT_EQ(messages.Texts()[0], U("バッファーが、いっぱいです。\n検索を強制終了しました。"));
  EXPECT_EQ(Label(0), U("M0 : 32700ｺ"));

  // A full list takes no entry more: the next run ends at once with the same message.
  bulkRegistration().Button7Click();
  EXPECT_EQ(ui().ListBox2->Count(), 32700);
  ASSERT_EQ(messages.Texts().size(), 2);
  EXPECT_EQ(messages.Texts()[1], messages.Texts()[0]);
}

TEST_F(BulkTest, UnreadableStartFolderReportsTheFolderError) {
  Start("CPATH=C:\\MUSIC");
  st().browser.CurrentFolder = "C:\\GONE";
  bulkRegistration().Button7Click();
  ASSERT_GE(messages.Texts().size(), 1);
  EXPECT_EQ(messages.Texts()[0],
            U("フォルダーエラー発生☆☆sh\n別のドライブか、フォルダーを選択してみて下さい"));
  EXPECT_EQ(ui().ListBox2->Count(), 0);
  EXPECT_EQ(st().run.Busy, 0);
  EXPECT_FALSE(ui().Button7->isHidden());
}

// The program's paths hold 255 bytes. A file whose path needs more is not registered, nor a
// folder whose path needs more searched; the run says how many it passed over, and every entry
// it made names a file.
TEST_F(BulkTest, PathsLongerThanTheProgramsTextsArePassedOverAndCounted) {
  const std::string deep = "c/MUSIC/" + std::string(200, 'L') + "/";
  drives.WriteFile(deep + "OK.MID", "x");                              // 216 bytes
  drives.WriteFile(deep + std::string(50, 'N') + ".MID", "x");         // 264 bytes
  drives.WriteFile(deep + std::string(60, 'D') + "/IN.MID", "x");      // in a folder of 270
  drives.WriteFile(deep + std::string(44, 'E') + "/" + "F.MID", "x");  // folder 254, file 260
  Start("CPATH=C:\\MUSIC");
  bulkRegistration().Button7Click();
  const std::string folder = "C:\\MUSIC\\" + std::string(200, 'L');
  EXPECT_EQ(
      std::vector<std::string>(ui().ListBox2->Items().begin() + 5, ui().ListBox2->Items().end()),
      std::vector<std::string>{folder + "\\OK.MID"});
  for (const std::string& entry : ui().ListBox2->Items()) {
    EXPECT_LE(entry.size(), 255u);
    EXPECT_TRUE(dos::FileExists(entry)) << entry;
  }
  EXPECT_EQ(messages.Texts(), QStringList({U("パス名が２５５バイトを超えるため登録できません：\n"
                                             "ファイル2個、フォルダー1個・・・")}));
  EXPECT_EQ(st().browser.CurrentFolder.str(), "C:\\MUSIC");
}

// Links to folders are followed, and each folder is searched once, by the first path the walk
// meets it by: a link to the folder itself, to the one above the start or to a folder already
// searched leads nowhere new; a link out of the tree brings that folder's files.
TEST_F(BulkTest, LinksAreFollowedAndEachFolderIsSearchedOnce) {
  drives.WriteFile("c/OTHER/W.MID", "x");
  for (const auto& [link, to] : std::initializer_list<std::pair<const char*, const char*>>{
           {"c/MUSIC/SELF", "."},
           {"c/MUSIC/UP", ".."},
           {"c/MUSIC/Beta/BACK", ".."},
           {"c/MUSIC/Beta/deep/AGAIN", "../../Beta"},
           {"c/MUSIC/alpha/OUT", "../../OTHER"}})
    ASSERT_EQ(::symlink(to, drives.Host(link).c_str()), 0) << link;
  Start("CPATH=C:\\MUSIC");
  bulkRegistration().Button7Click();
  ASSERT_EQ(ui().ListBox2->Count(), 6);
  EXPECT_EQ(Items(ui().ListBox2), U({"C:\\MUSIC\\A.MID", "C:\\MUSIC\\B.WAV",
                                     "C:\\MUSIC\\ALPHA\\Z.WAV", "C:\\MUSIC\\ALPHA\\OUT\\W.MID",
                                     "C:\\MUSIC\\BETA\\X.MID", "C:\\MUSIC\\BETA\\DEEP\\Y.RMI"}));
  EXPECT_TRUE(messages.Texts().isEmpty()) << messages.Texts().join(U("|")).toStdString();
}

// A drop that arrives while the search runs goes into the list between two folders.
TEST_F(BulkTest, DropWhileRegistering) {
  TForm1& f = Start("CPATH=C:\\MUSIC");
  ui().ListBox6->SetItems({"C:\\TRASH.MID"});
  // After the first folder, the trash icon is dragged over the second entry and dropped there.
  QTimer::singleShot(0, &f, [&] {
    const int h = ui().ListBox2->ItemHeight();
    EXPECT_TRUE(transfers().ListBox2DragOver(ui().Image1, ui().ListBox2, QPoint(5, h + h / 2)));
    transfers().ListBox2DragDrop(ui().ListBox2, ui().Image1, QPoint(10, 10));
    transfers().P0Click(transfers().P2);
  });
  bulkRegistration().Button7Click();
  EXPECT_EQ(Items(ui().ListBox2),
            U({"C:\\MUSIC\\A.MID", "C:\\TRASH.MID", "C:\\MUSIC\\B.WAV", "C:\\MUSIC\\ALPHA\\Z.WAV",
               "C:\\MUSIC\\BETA\\X.MID", "C:\\MUSIC\\BETA\\DEEP\\Y.RMI"}));
  EXPECT_EQ(ui().ListBox6->Count(), 0);
}

// The list being filled lays out its rows only now and then; a key pressed in between still
// goes to the row it names.
TEST_F(BulkTest, KeysMoveToTheRowsTheyNameWhileTheRunFillsTheList) {
  std::string lines;
  for (int i = 0; i < 3000; ++i) lines += "C:\\F" + std::to_string(i) + ".MID\r\n";
  WriteList(0, lines);
  TForm1& f = Start("CPATH=C:\\MUSIC");
  f.show();
  TListBox* list = ui().ListBox2;
  std::vector<std::pair<int, int>> moves;  // row reached, row expected
  QTimer::singleShot(0, &f, [&] {
    const int n = list->Count();
    for (const auto& [key, expected] : std::initializer_list<std::pair<Qt::Key, int>>{
             {Qt::Key_Home, 0}, {Qt::Key_Down, 1}, {Qt::Key_End, n - 1}, {Qt::Key_Up, n - 2}}) {
      QTest::keyClick(list, key);
      moves.emplace_back(list->ItemIndex(), expected);
    }
  });
  bulkRegistration().Button7Click();
  ASSERT_EQ(moves.size(), 4u);
  EXPECT_GT(moves[2].second, 3000) << "the keys came after the first folder's files";
  for (const auto& [reached, expected] : moves) EXPECT_EQ(reached, expected);
}

}  // namespace
}  // namespace velok::test
