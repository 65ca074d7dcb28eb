// Files and folders dropped from a file manager onto the memory list: a real drop event carrying
// text/uri-list, the DOS paths the drive map gives them, the folder's registration and what a
// drop passes over.
#include "memory/filedrops.h"

#include <QApplication>
#include <QPushButton>
#include <QTimer>
#include <QUrl>
#include <functional>

#include "core/listlimits.h"
#include "memory/bulkregistration.h"
#include "memory/memorylists.h"
#include "memoryfixture.h"
#include "platform/desktop/desktop.h"
#include "ui/listbox.h"
#include "urldrop.h"

namespace velok::test {
namespace {

class FileDropsTest : public MemoryTest {
 protected:
  FileDropsTest() {
    for (const char* rel : {"MUSIC/b.wav", "MUSIC/c.txt", "MUSIC/Beta/x.mid", "MUSIC/.hidden/h.mid",
                            "IN/one.mid", "IN/q\"r:s.mid", "IN/two.wav"})
      drives.WriteFile(std::string("c/") + rel, "x");
  }
  QUrl File(const std::string& rel) const {
    return QUrl::fromLocalFile(QString::fromStdString(drives.Host(rel)));
  }
  // A drop of urls on row of the list (below the last for -1).
  static void DropOn(TListBox* list, int row, const QList<QUrl>& urls) {
    const QPoint at = row >= 0 ? list->visualRect(list->model()->index(row, 0)).center()
                               : QPoint(5, list->viewport()->height() - 2);
    EXPECT_TRUE(DropUrls(list, at, urls));
  }
};

TEST_F(FileDropsTest, FilesGoBeforeTheEntryDroppedOnAndAFolderIsRegisteredAsBulkRegistration) {
  TForm1& f = Start("CPATH=C:\\IN\nMEMORY=0,-1,0,0,0,1,1");
  f.show();
  QApplication::processEvents();
  ui().ListBox2->SetItems({"C:\\X.MID", "C:\\Y.MID"});
  memoryLists().RefreshMemoryNameView();
  DropOn(ui().ListBox2, 1, {File("c/IN/one.mid"), File("c/MUSIC"), File("c/IN/q\"r:s.mid")});
  // The files in the drop's order, before Y; the folder's music after the last entry, filtered
  // as bulk registration filters it (no text file; the hidden folder, as the option is on); the
  // name that needs stand-ins keeps them.
  EXPECT_EQ(Items(ui().ListBox2),
            U({"C:\\X.MID", "C:\\IN\\ONE.MID", "C:\\IN\\Q\"R:S.MID", "C:\\Y.MID",
               "C:\\MUSIC\\B.WAV", "C:\\MUSIC\\.HIDDEN\\H.MID", "C:\\MUSIC\\BETA\\X.MID"}));
  EXPECT_EQ(Items(ui().ListBox8),
            U({"X.MID", "ONE.MID", "Q\"R:S.MID", "Y.MID", "B.WAV", "H.MID", "X.MID"}));
  EXPECT_EQ(Label(0), U("M0 : 7ｺ"));
  // The browser shows again the folder it showed.
  EXPECT_EQ(st().browser.CurrentFolder.str(), "C:\\IN");
  EXPECT_FALSE(st().run.Searching);
  EXPECT_TRUE(messages.Texts().isEmpty()) << messages.Texts().join(U("|")).toStdString();

  // On the name view, below the last entry: appended.
  DropOn(ui().ListBox8, -1, {File("c/IN/two.wav")});
  EXPECT_EQ(Items(ui().ListBox2).last(), U("C:\\IN\\TWO.WAV"));
  EXPECT_EQ(Items(ui().ListBox8).last(), U("TWO.WAV"));
  EXPECT_EQ(Label(0), U("M0 : 8ｺ"));
}

TEST_F(FileDropsTest, WhatNoDriveHoldsIsPassedOverSilently) {
  drives.WriteFile("outside/far.mid", "x");
  Start();
  ui().ListBox2->SetItems({"C:\\X.MID"});
  for (const auto& [what, url] :
       {std::pair{"not a file", QUrl(QStringLiteral("https://example.com/a.mid"))},
        {"missing", File("c/IN/gone.mid")},
        {"outside every drive", File("outside/far.mid")}}) {
    DropOn(ui().ListBox2, 0, {url, File("c/IN/one.mid")});
    EXPECT_EQ(Items(ui().ListBox2).first(), U("C:\\IN\\ONE.MID")) << what;
    ui().ListBox2->Delete(0);
    EXPECT_EQ(Items(ui().ListBox2), U({"C:\\X.MID"})) << what;
  }
  EXPECT_TRUE(messages.Texts().isEmpty()) << messages.Texts().join(U("|")).toStdString();
}

// The stop button ends the whole drop, not only the folder being searched.
TEST_F(FileDropsTest, StopEndsTheRegistrationOfEveryFolderDropped) {
  TForm1& f = Start("CPATH=C:\\IN");
  std::function<void()> stopOnceSearching = [&] {
    if (st().run.Searching)
      ui().Button5->click();  // "中断"
    else
      QTimer::singleShot(0, &f, stopOnceSearching);
  };
  QTimer::singleShot(0, &f, stopOnceSearching);
  DropOn(ui().ListBox2, -1, {File("c/MUSIC"), File("c/IN")});
  EXPECT_EQ(Items(ui().ListBox2), U({"C:\\MUSIC\\B.WAV"}));
  EXPECT_EQ(messages.Texts(), QStringList{U("中断ボタンが押されました。\n検索を強制終了します。")});
  EXPECT_FALSE(st().run.Searching);
}

// While a registration runs, a drop's files go in between two folders, as a drag from the
// program's own lists does; its folders would start a second run, and are refused with a beep.
TEST_F(FileDropsTest, DuringARegistrationFilesAreTakenAndFoldersRefused) {
  TForm1& f = Start("CPATH=C:\\MUSIC");
  const int beeps = desktop::BeepCount();
  QTimer::singleShot(0, &f, [&] {
    EXPECT_TRUE(st().run.Searching);
    DropOn(ui().ListBox2, -1, {File("c/IN/two.wav"), File("c/IN")});
  });
  bulkRegistration().Button7Click();
  EXPECT_EQ(Items(ui().ListBox2),
            U({"C:\\MUSIC\\B.WAV", "C:\\IN\\TWO.WAV", "C:\\MUSIC\\BETA\\X.MID"}));
  EXPECT_EQ(desktop::BeepCount(), beeps + 1);
  EXPECT_TRUE(messages.Texts().isEmpty()) << messages.Texts().join(U("|")).toStdString();
}

TEST_F(FileDropsTest, AFullListTakesWhatFitsAndSaysSo) {
  Start();
  ui().ListBox2->SetItems(std::vector<std::string>(kListLimit - 1, "C:\\X.MID"));
  DropOn(ui().ListBox2, 0, {File("c/IN/one.mid"), File("c/IN/two.wav"), File("c/MUSIC")});
  EXPECT_EQ(ui().ListBox2->Count(), kListLimit);
  EXPECT_EQ(Items(ui().ListBox2).first(), U("C:\\IN\\ONE.MID"));
  EXPECT_EQ(messages.Texts(),
            QStringList{U("データ項目制限：32700\nデータ登録を強制停止します。")});
}

}  // namespace
}  // namespace velok::test
