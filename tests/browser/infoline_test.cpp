// The information line: what a click on one of the six lists shows.
#include <sys/stat.h>
#include <utime.h>

#include <QDateTime>
#include <QFontMetrics>
#include <QLabel>
#include <QMouseEvent>
#include <ctime>
#include <filesystem>

#include "browser/infoline.h"
#include "browserfixture.h"
#include "ui/listbox.h"

namespace velok::test {
namespace {

namespace fs = std::filesystem;

// Checks the text that a click on a list entry puts into Label2 to Label4: name, size, and date
// with attributes. The first test calls the formatters directly; the others put real files under
// the fixture's drive folders, start the window with settings text, click rows, and read the
// labels together with the list state. Size and date come from the disk at the click, so a file
// removed after the listing shows placeholders. SetLocalTime gives a file a fixed local
// modification time for the expected date.
void SetLocalTime(const std::string& host, int y, int mo, int d, int h, int mi, int s) {
  std::tm tm{};
  tm.tm_year = y - 1900;
  tm.tm_mon = mo - 1;
  tm.tm_mday = d;
  tm.tm_hour = h;
  tm.tm_min = mi;
  tm.tm_sec = s;
  // With -1 mktime works out itself whether daylight saving applies; a fixed 0 or 1 could shift
  // the time by an hour.
  tm.tm_isdst = -1;
  const utimbuf times{std::mktime(&tm), std::mktime(&tm)};
  utime(host.c_str(), &times);
}

TEST(InfoLineText, DateAndAttributeColumns) {
  // Packs a time as DOS does: year since 1980, month and day in the high word, the time in the low
  // word with seconds halved. For 1995-07-14 the high word is 15 << 9 | 7 << 5 | 14 = 7918. Odd
  // seconds cannot be expressed.
  const auto dos = [](int y, int mo, int d, int h, int mi, int s) {
    return static_cast<std::uint32_t>(((y - 1980) << 9 | mo << 5 | d) << 16 |
                                      (h << 11 | mi << 5 | s / 2));
  };
  EXPECT_EQ(InfoLine::DateText(dos(1995, 7, 14, 21, 5, 30)), " 95/07/14 Fri 21:05:30 ");
  EXPECT_EQ(InfoLine::DateText(dos(2000, 2, 29, 0, 0, 0)), " 00/02/29 Tue 00:00:00 ");
  EXPECT_EQ(InfoLine::DateText(dos(2107, 12, 31, 23, 59, 58)), " 07/12/31 Sat 23:59:58 ");
  // The fields fit their bits, but February 1999 has no 30th, so there is no text instead of a
  // date in March.
  EXPECT_EQ(InfoLine::DateText(dos(1999, 2, 30, 0, 0, 0)), std::nullopt);
  // The start-up's sample line has the same columns.
  EXPECT_EQ(InfoLine::DateText(QDateTime(QDate(1995, 7, 14), QTime(21, 5, 30))),
            " 95/07/14 Fri 21:05:30 ");
  // Each letter keeps its own column and is blank when its bit is clear: 0x01 is r, 0x04 s, 0x02 h
  // and 0x20 a.
  EXPECT_EQ(InfoLine::AttributeText(0x27), "rsha");
  EXPECT_EQ(InfoLine::AttributeText(0x00), "    ");
  EXPECT_EQ(InfoLine::AttributeText(0x21), "r  a");
  EXPECT_EQ(InfoLine::AttributeText(0x06), " sh ");
}

TEST_F(BrowserTest, ClickOnTheFileListShowsNameSizeDateAndAttributes) {
  SetLocalTime(drives.WriteFile("c/I/locked.mid", std::string(1234, 'x')), 1995, 7, 14, 21, 5, 30);
  chmod(drives.Host("c/I/locked.mid").c_str(), 0444);
  drives.WriteFile("c/I/plain.mid", "x");
  Start("DirNo=0\nCPATH=C:\\I");
  ASSERT_EQ(Items(ui().ListBox4), U({"LOCKED.MID", "PLAIN.MID"}));
  ClickItem(ui().ListBox4, 0);
  EXPECT_EQ(st().lists.ActiveList, ListId::Files);
  EXPECT_EQ(st().lists.Positions[ListId::Files], 0);
  EXPECT_EQ(ui().Label2->text(), QStringLiteral("LOCKED.MID"));
  EXPECT_EQ(ui().Label3->text(), QStringLiteral("1234"));
  EXPECT_EQ(ui().Label4->text(), QStringLiteral(" 95/07/14 Fri 21:05:30 r  a"));

  // A file gone since the listing keeps its name and shows the placeholders.
  fs::remove(drives.Host("c/I/plain.mid"));
  ClickItem(ui().ListBox4, 1);
  EXPECT_EQ(ui().Label2->text(), QStringLiteral("PLAIN.MID"));
  EXPECT_EQ(ui().Label3->text(), QStringLiteral("----------"));
  EXPECT_EQ(ui().Label4->text(), QStringLiteral(" yy/mm/dd day hh:mm:ss ----"));

  // After a new listing no file is taken as selected: the name stays, the rest is placeholders.
  ClickItem(ui().ListBox4, 0);
  ui().CB14->setChecked(false);
  ui().CB14->setChecked(true);
  EXPECT_EQ(st().lists.Positions[ListId::Files], -1);
  // The handler is called directly, since a click on a row would set a position again and end the
  // unselected state.
  infoLine().ListBox4Click(ListId::Files);
  EXPECT_EQ(ui().Label2->text(), QStringLiteral("LOCKED.MID"));
  EXPECT_EQ(ui().Label3->text(), QStringLiteral("----------"));
}

TEST_F(BrowserTest, NamesWithABackslashOrAWildcardAreTheirOwnFiles) {
  // On the host a\b.mid is one file name, while a/b.mid is a file in folder a. The lookalikes
  // differ in size, 12 against 1 and 7 against 1, so the size label tells which file was found.
  drives.WriteFile("c/I/a\\b.mid", std::string(12, 'x'));
  drives.WriteFile("c/I/a/b.mid", "x");
  drives.WriteFile("c/I/what?.mid", std::string(7, 'x'));
  drives.WriteFile("c/I/whatx.mid", "x");
  drives.WriteFile("c/I/back\\dir/in.mid", "x");
  Start("DirNo=0\nCPATH=C:\\I");
  ASSERT_EQ(Items(ui().ListBox4), U({"A\\B.MID", "WHAT?.MID", "WHATX.MID"}));
  ClickItem(ui().ListBox4, 0);
  EXPECT_EQ(ui().Label2->text(), QStringLiteral("A\\B.MID"));
  EXPECT_EQ(ui().Label3->text(), QStringLiteral("12"));
  ClickItem(ui().ListBox4, 1);
  EXPECT_EQ(ui().Label3->text(), QStringLiteral("7"));
  // A list entry's "?" is no wildcard: no file has that name.
  ui().ListBox2->SetItems({"C:\\I\\WHAT?.MID"});
  // Were the question mark matched as a wildcard, a file of 7 bytes or 1 byte would answer;
  // instead the placeholder shows and EntryNotFound is set.
  ClickItem(ui().ListBox2, 0);
  EXPECT_EQ(ui().Label3->text(), QStringLiteral("----------"));
  EXPECT_TRUE(st().lists.EntryNotFound);
  // The folder is entered as one folder.
  const int folder = static_cast<int>(Items(ui().ListBox1).indexOf(QStringLiteral("BACK\\DIR")));
  ASSERT_GT(folder, 0);
  ClickItem(ui().ListBox1, folder);
  EXPECT_EQ(Items(ui().ListBox4), U({"IN.MID"}));
  EXPECT_TRUE(messages.Texts().isEmpty());
}

TEST_F(BrowserTest, MemoryListsShowTheirFullPathsAndTheOneShotFlagSkipsOneClick) {
  drives.WriteFile("c/S/one.wav", "1");
  drives.WriteFile("c/S/two.wav", "22");
  Start("DirNo=0");
  // ListBox2 holds full paths and ListBox8 the bare names in the same order, so a row number means
  // the same file in both. The sizes, 1 and 2 bytes, show which row's path was used.
  ui().ListBox2->SetItems({"C:\\S\\ONE.WAV", "C:\\S\\TWO.WAV"});
  ui().ListBox8->SetItems({"ONE.WAV", "TWO.WAV"});
  ui().SSN->setChecked(true);
  ClickItem(ui().ListBox8, 1);
  EXPECT_EQ(st().lists.ActiveList, ListId::MemoryNames);
  EXPECT_EQ(st().lists.Positions[ListId::Memory], 1);
  EXPECT_EQ(st().lists.Positions[ListId::MemoryNames], 1);
  EXPECT_EQ(ui().Label2->text(), QStringLiteral("TWO.WAV"));
  EXPECT_EQ(ui().Label3->text(), QStringLiteral("2"));

  // A press and release of the other mouse button makes the next click leave the labels alone.
  ui().ListBox2->show();
  const QPointF at(5, 5);
  QMouseEvent press(QEvent::MouseButtonPress, at, at, Qt::RightButton, Qt::RightButton, {});
  QMouseEvent release(QEvent::MouseButtonRelease, at, at, Qt::RightButton, {}, {});
  QCoreApplication::sendEvent(ui().ListBox2->viewport(), &press);
  QCoreApplication::sendEvent(ui().ListBox2->viewport(), &release);
  EXPECT_EQ(st().lists.IgnoreNextClick, 1);
  ClickItem(ui().ListBox2, 0);
  // The skipped click still makes the list active and moves its position to row 0; just the labels
  // keep TWO.WAV. It also uses up the flag, so the next click shows ONE.WAV.
  EXPECT_EQ(st().lists.ActiveList, ListId::Memory);
  EXPECT_EQ(st().lists.Positions[ListId::Memory], 0);
  EXPECT_EQ(ui().Label2->text(), QStringLiteral("TWO.WAV"));
  EXPECT_EQ(st().lists.IgnoreNextClick, 0);
  ClickItem(ui().ListBox2, 0);
  EXPECT_EQ(ui().Label2->text(), QStringLiteral("ONE.WAV"));
}

TEST_F(BrowserTest, ALongNameIsCutAtAWholeCharacterAndShownWholeInTheToolTips) {
  const std::string name = "長い名前のファイルです本当に長い名前.MID";
  drives.WriteFile("c/I/" + name, "x");
  drives.WriteFile("c/I/AB.MID", "x");
  Start("DirNo=0\nCPATH=C:\\I\nMEMORY=0,-1,0,1,0,0,0");
  ui().ListBox2->SetItems({D("C:\\I\\" + name)});
  const QString whole = U(name.c_str());
  QLabel* label = ui().Label2;
  const QFontMetrics metrics(label->font());
  for (TListBox* list : {ui().ListBox4, ui().ListBox2}) {
    SCOPED_TRACE(list->objectName().toStdString());
    const int row = list == ui().ListBox4 ? 1 : 0;
    ASSERT_EQ(list->Count(), row + 1);
    // The row's tool tip is its whole text.
    const QString text = T(list->Item(row));
    EXPECT_EQ(list->model()->index(row, 0).data(Qt::ToolTipRole).toString(), text);
    ClickItem(list, row);
    // The line shows as many whole characters as fit, then the ellipsis; its hint names it.
    const QString shown = label->text();
    EXPECT_LE(metrics.horizontalAdvance(shown), label->contentsRect().width())
        << shown.toStdString();
    ASSERT_TRUE(shown.endsWith(QChar(0x2026))) << shown.toStdString();
    // Without the ellipsis the text must be a prefix of the bare name: no character cut in half,
    // and for ListBox2 no folder part from the path.
    EXPECT_TRUE(whole.startsWith(shown.chopped(1))) << shown.toStdString();
    EXPECT_GE(shown.size(), 4);
    EXPECT_EQ(label->toolTip(), U("選択ファイル名") + QChar(u'\n') + whole);
  }
  // A short name is shown as it is.
  ClickItem(ui().ListBox4, 0);
  EXPECT_EQ(label->text(), QStringLiteral("AB.MID"));
  EXPECT_EQ(label->toolTip(), U("選択ファイル名") + QStringLiteral("\nAB.MID"));
}

}  // namespace
}  // namespace velok::test
