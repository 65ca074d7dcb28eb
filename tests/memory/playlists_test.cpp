// Playlists of other players on real files in a temporary drive map: the M3U8 round trip, files
// as Audacious 4.2 and qmmp 1.6 write them, and bad and hostile input.
#include "memory/playlists.h"

#include <gtest/gtest.h>

#include <QApplication>
#include <QMenu>
#include <filesystem>

#include "memory/listmenu.h"
#include "memoryfixture.h"
#include "platform/dos/dos.h"
#include "platform/dos/pathtext.h"
#include "platform/sjis/sjis.h"
#include "tempdrives.h"
#include "ui/listbox.h"

namespace velok {
namespace {

using Entries = std::vector<std::string>;
using sjis::J;

// Replaces from left to right. The search resumes behind the inserted text, so a replacement that
// itself contains from is not replaced again. An empty from would match at each position and the
// loop would never end.
std::string Replaced(std::string text, const std::string& from, const std::string& to) {
  for (auto at = text.find(from); at != std::string::npos; at = text.find(from, at + to.size()))
    text.replace(at, from.size(), to);
  return text;
}

TEST(PlaylistsTest, M3u8RoundTripKeepsEveryEntry) {
  test::TempDrives drives;
  // Shift-JIS names, names with 0x5C as a trail byte (ソ, 表, 能), and names CP932 cannot write:
  // an accent, an emoji, a byte that is no UTF-8, a line break, a backslash.
  const char* names[] = {"曲名.wav",    "ソ表能\\x.mid",  "café.wav", "🎵.mid",
                         "bad\xFF.wav", "two\nlines.wav", "#hash.wav"};
  Entries entries;
  for (const char* name : names) {
    const std::string host = drives.WriteFile(std::string("c/音楽/") + name, "x");
    entries.push_back(dos::ToDosPath(host).value());
  }
  entries.push_back(entries.front());  // duplicates stay
  // Makes sure the trail-byte case is really tested: each of the three characters ends in 0x5C,
  // the byte of a backslash, which a split by single bytes would take for a folder separator.
  ASSERT_NE(entries[1].find("\x83\x5C\x95\x5C\x94\x5C"), std::string::npos);

  const std::string playlist = drives.Host("out.m3u8");
  // Starts at a wrong value, so the zero below proves that WritePlaylist sets the count even when
  // nothing is left out.
  std::size_t unmapped = 99;
  ASSERT_TRUE(playlists::WritePlaylist(playlist, entries, unmapped));
  EXPECT_EQ(unmapped, 0u);
  const std::string text = drives.ReadFile("out.m3u8");
  EXPECT_TRUE(text.starts_with("#EXTM3U\n"));
  // Host paths in UTF-8, as other players read them.
  EXPECT_NE(text.find(drives.Host("c/音楽/曲名.wav") + "\n"), std::string::npos);
  EXPECT_NE(text.find(drives.Host("c/音楽/café.wav") + "\n"), std::string::npos);

  // 32700 is the room given to the reader, far more than the eight entries, so a missing one
  // cannot be put down to the limit.
  const playlists::Read read = playlists::ReadPlaylist(playlist, 32700);
  EXPECT_TRUE(read.readable);
  EXPECT_EQ(read.entries, entries);
  EXPECT_EQ(read.outsideDrives + read.tooLong + read.pastLimit, 0u);
  // QTemporaryDir cannot remove a name that is no UTF-8.
  std::filesystem::remove_all(drives.Host("c/音楽"));
}

// The text is built without a file. The count starts at 0 and ends at 1 for the Q: entry, while
// C:\A.WAV gets its line although no such file was created.
TEST(PlaylistsTest, AnEntryOfNoDriveIsLeftOutOfTheExportAndCounted) {
  test::TempDrives drives;
  std::size_t unmapped = 0;
  const std::string text = playlists::M3u8Text({"Q:\\NOWHERE.WAV", "C:\\A.WAV"}, unmapped);
  EXPECT_EQ(unmapped, 1u);
  EXPECT_EQ(text, "#EXTM3U\n" + drives.Host("c/A.WAV") + "\n");
}

// Files as the players write them: Audacious 4.2's m3u, pls and xspf plugins write file://
// URIs (percent-encoded UTF-8) with #EXTINF, Title and Length lines and <title>/<duration>;
// qmmp 1.6 writes plain absolute paths in M3U and PLS (Title, Length, NumberOfEntries and
// Version after the files) and file:// URLs in XSPF with <creator>, <trackNum> and its
// <extension>. {ROOT} is the drive's host folder; {OUT} a folder no drive holds.
TEST(PlaylistsTest, ReadsWhatAudaciousAndQmmpWrite) {
  const struct {
    const char* name;
    const char* text;
  } cases[] = {
      {"audacious.m3u",
       "#EXTM3U\n#EXTINF:215,歌手 - 曲\nfile://{ROOT}/%E9%9F%B3%E6%A5%BD/%E6%9B%B2%20A.wav\n"
       "#EXTINF:3,b\nfile://{ROOT}/b.mid\nhttp://radio.example/stream\n{OUT}/x.wav\n"},
      {"audacious.pls",
       "[playlist]\nNumberOfEntries=3\nFile1=file://{ROOT}/%E9%9F%B3%E6%A5%BD/"
       "%E6%9B%B2%20A.wav\nTitle1=曲 A\nLength1=215000\nFile2=file://{ROOT}/b.mid\n"
       "Title2=b\nFile3=file://{OUT}/x.wav\n"},
      {"audacious.xspf",
       "<?xml version=\"1.0\" encoding=\"UTF-8\"?>\n"
       "<playlist version=\"1\" xmlns=\"http://xspf.org/ns/0/\">\n"
       "  <title>Now Playing</title>\n  <trackList>\n"
       "    <track>\n      <location>file://{ROOT}/%E9%9F%B3%E6%A5%BD/%E6%9B%B2%20A.wav"
       "</location>\n      <title>曲 A</title>\n      <duration>215000</duration>\n"
       "    </track>\n    <track>\n      <location>file://{ROOT}/b.mid</location>\n"
       "    </track>\n    <track>\n      <location>file://{OUT}/x.wav</location>\n"
       "    </track>\n  </trackList>\n</playlist>\n"},
      {"qmmp.m3u",
       "#EXTM3U\n#EXTINF:215,歌手 - 曲 A\n{ROOT}/音楽/曲 A.wav\n#EXTINF:3,b\n{ROOT}/b.mid\n"
       "#EXTINF:3,x\n{OUT}/x.wav\n"},
      {"qmmp.m3u8",
       "\xEF\xBB\xBF#EXTM3U\r\n#EXTINF:215,曲 A\r\n音楽/曲 A.wav\r\nb.mid\r\n"
       "{OUT}/x.wav\r\n"},
      {"qmmp.pls",
       "[playlist]\nFile1={ROOT}/音楽/曲 A.wav\nTitle1=歌手 - 曲 A\nLength1=215\n"
       "File2={ROOT}/b.mid\nTitle2=b\nLength2=3\nFile3={OUT}/x.wav\nNumberOfEntries=3\n"
       "Version=2\n"},
      {"qmmp.xspf",
       "<?xml version=\"1.0\" encoding=\"UTF-8\"?>\n"
       "<playlist version=\"1\" xmlns=\"http://xspf.org/ns/0/\">\n"
       "    <creator>qmmp-1.6.2</creator>\n    <trackList>\n        <track>\n"
       "            <location>file://{ROOT}/%E9%9F%B3%E6%A5%BD/%E6%9B%B2%20A.wav"
       "</location>\n            <title>曲 A</title>\n            <creator>歌手</creator>\n"
       "            <trackNum>1</trackNum>\n            <duration>215000</duration>\n"
       "            <extension application=\"http://qmmp.ylsoftware.com\">\n"
       "                <location>file:///not/this</location>\n            </extension>\n"
       "        </track>\n        <track>\n"
       "            <location>file://localhost{ROOT}/b.mid</location>\n        </track>\n"
       "        <track>\n            <location>file://{OUT}/x.wav</location>\n"
       "        </track>\n    </trackList>\n</playlist>\n"},
  };
  test::TempDrives drives;
  const std::string root = drives.Host("c");
  drives.WriteFile("c/音楽/曲 A.wav", "x");
  drives.WriteFile("c/b.mid", "x");
  // The names keep the letter case of the host files here; the upper case shown in the lists
  // appears only after ReadInto.
  const Entries expected = {J("C:\\音楽\\曲 A.wav"), "C:\\b.mid"};
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    // The playlist lies on the drive's root, where its relative paths start.
    const std::string text =
        Replaced(Replaced(c.text, "{ROOT}", root), "{OUT}", drives.Host("elsewhere"));
    const playlists::Read read =
        playlists::ReadPlaylist(drives.WriteFile(std::string("c/") + c.name, text), 32700);
    EXPECT_TRUE(read.readable);
    EXPECT_EQ(read.entries, expected);
    // The line outside every drive (and Audacious's stream) are counted, not stored.
    EXPECT_EQ(read.outsideDrives, std::string(c.name) == "audacious.m3u" ? 2u : 1u);
  }
}

// The room is one entry. 1.wav takes it, 2.wav and 3.wav are past the limit, and /a.wav lies on no
// drive. The name of 300 bytes comes when the room is already full and still counts as too long,
// so the length is judged before the room and each line falls under one count.
TEST(PlaylistsTest, EntriesPastTheRoomAndTooLongAreCountedInOneMessage) {
  test::TempDrives drives;
  const std::string longName(300, 'n');
  const std::string playlist = drives.WriteFile(
      "c/l.m3u", "/a.wav\n" + drives.Host("c/1.wav") + "\n" + drives.Host("c/" + longName) + "\n" +
                     drives.Host("c/2.wav") + "\n" + drives.Host("c/3.wav") + "\n");
  const playlists::Read read = playlists::ReadPlaylist(playlist, 1);
  EXPECT_EQ(read.entries, Entries{"C:\\1.wav"});
  EXPECT_EQ(read.outsideDrives, 1u);
  EXPECT_EQ(read.tooLong, 1u);
  EXPECT_EQ(read.pastLimit, 2u);
  EXPECT_EQ(playlists::PassedOverMessage(read),
            J("プレイリストの項目を登録できません：\nドライブ外1個、２５５バイト超1個、"
              "データ項目制限超2個・・・"));
  // With all counts zero the text is empty, which lets a caller tell that there is nothing to
  // report.
  EXPECT_EQ(playlists::PassedOverMessage(playlists::Read{}), "");
}

TEST(PlaylistsTest, BadAndHostileInputReadsNothingItShouldNot) {
  test::TempDrives drives;
  std::string binary;
  // 131 is odd, so the products run through all 256 byte values before repeating: 4096 bytes hold
  // each value 16 times, NUL, CR and LF among them. The input is the same on each run, starting 7,
  // 138, 13.
  for (int i = 0; i < 4096; ++i) binary += static_cast<char>((i * 131 + 7) & 0xFF);
  // 4 << 20 is 4,194,304 characters in a single line, far beyond the 255 bytes an entry may have.
  const std::string huge(4 << 20, 'h');
  // Each entity holds ten of the one before: a is 10 characters, b 100, c 1,000 and d 10,000. The
  // document must be refused as a whole, not expanded.
  const std::string laughs =
      "<?xml version=\"1.0\"?>\n<!DOCTYPE playlist [\n<!ENTITY a \"aaaaaaaaaa\">\n"
      "<!ENTITY b \"&a;&a;&a;&a;&a;&a;&a;&a;&a;&a;\">\n"
      "<!ENTITY c \"&b;&b;&b;&b;&b;&b;&b;&b;&b;&b;\">\n"
      "<!ENTITY d \"&c;&c;&c;&c;&c;&c;&c;&c;&c;&c;\">\n]>\n"
      "<playlist><trackList><track><location>&d;</location></track></trackList></playlist>\n";
  const std::string external =
      "<?xml version=\"1.0\"?>\n<!DOCTYPE playlist [\n<!ENTITY x SYSTEM \"file://" +
      drives.Host("c/secret.wav") +
      "\">\n]>\n<playlist><trackList><track><location>&x;</location></track>"
      "</trackList></playlist>\n";
  // The file's content is itself a valid location on C:. If the external entity were resolved, an
  // entry for secret.wav would appear, so the empty result below shows that it was not.
  drives.WriteFile("c/secret.wav", "file://" + drives.Host("c/secret.wav"));
  const std::string undeclared =
      "<playlist><trackList><track><location>&x;</location></track></trackList></playlist>";
  // The readable column separates the formats: M3U and PLS take any bytes as lines and pass over
  // what they cannot use, while an XSPF with entities or a cut end fails. The number in
  // numbers.pls is larger than 64 bits can hold and must not make the read fail.
  const struct {
    const char* name;
    std::string text;
    bool readable;
  } cases[] = {
      {"binary.m3u", binary, true},
      {"huge.m3u", drives.Host("c/") + huge + "\n", true},
      {"huge.pls", "[playlist]\nFile1=" + drives.Host("c/") + huge + "\n", true},
      {"laughs.xspf", laughs, false},
      {"external.xspf", external, false},
      {"undeclared.xspf", undeclared, false},
      {"cut.xspf", "<playlist><trackList><track><location>file:///a", false},
      {"numbers.pls", "[playlist]\nFile99999999999999999999=/a\nFile=/b\nFilex=/c\n", true},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    const playlists::Read read =
        playlists::ReadPlaylist(drives.WriteFile(std::string("c/") + c.name, c.text), 32700);
    EXPECT_EQ(read.readable, c.readable);
    for (const std::string& entry : read.entries) {
      EXPECT_LE(entry.size(), 255u);
    }
    // A failed read gives no partial list: in cut.xspf the location already begun is dropped too.
    if (!c.readable) {
      EXPECT_TRUE(read.entries.empty());
    }
  }
  // A Windows path, another host's file and a path with a NUL byte name no file here: counted,
  // never stored as a name made of stand-ins.
  const playlists::Read windows = playlists::ReadPlaylist(
      drives.WriteFile("c/w.m3u", "C:\\MUSIC\\a.wav\nd:/b.wav\na:b.wav\nfile://" +
                                      drives.Host("c/a") + "%00b.wav\nfile://localhost.example" +
                                      drives.Host("c/a.wav") + "\n" + drives.Host("c/x") +
                                      std::string(1, '\0') + "y.wav\n"),
      32700);
  // Of the six lines only a:b.wav is stored, being a relative name in the playlist's folder; the
  // other five make up the count below. The literal is split because \x7B followed directly by b
  // would be read as one longer hex escape.
  EXPECT_EQ(windows.entries, Entries{"C:\\a\xF0\x40\xF0\x7B"
                                     "b.wav"});  // a host name with a colon
  EXPECT_EQ(windows.outsideDrives, 5u);
  // A missing file and a folder both count as unreadable, unlike a playlist that merely has no
  // usable entry.
  EXPECT_FALSE(playlists::ReadPlaylist(drives.Host("c/missing.m3u"), 32700).readable);
  EXPECT_FALSE(playlists::ReadPlaylist(drives.Host("c"), 32700).readable);
}

// The menu's steps in the main window, after the file dialog.
class PlaylistsWindowTest : public test::MemoryTest {
 protected:
  // A playlist of two files on C: and one outside every drive.
  std::string TwoFilesAndOneOutside() {
    // The two files must exist on the drive, and the playlist must lie in c, because MUSIC/b.mid
    // is resolved from the playlist's own folder. The path of in.m3u is returned, and a test may
    // read it again later.
    drives.WriteFile("c/MUSIC/a.wav", "x");
    drives.WriteFile("c/MUSIC/b.mid", "x");
    return drives.WriteFile(
        "c/in.m3u", "#EXTM3U\n" + drives.Host("c/MUSIC/a.wav") + "\nMUSIC/b.mid\n/nowhere/c.wav\n");
  }
};

TEST_F(PlaylistsWindowTest, ReadEntriesGoBeforeTheCurrentEntryAndTheNameViewFollows) {
  Start("MEMORY=0,-1,0,0,0,0,1");
  ui().ListBox2->SetItems({"C:\\X.MID", "C:\\Y.MID"});
  ui().ListBox8->SetItems({"X.MID", "Y.MID"});
  st().lists.Positions[ListId::Memory] = 1;
  playlists().ReadInto(ui().ListBox8, TwoFilesAndOneOutside());
  EXPECT_EQ(test::Items(ui().ListBox2),
            test::U({"C:\\X.MID", "C:\\MUSIC\\A.WAV", "C:\\MUSIC\\B.MID", "C:\\Y.MID"}));
  EXPECT_EQ(test::Items(ui().ListBox8), test::U({"X.MID", "A.WAV", "B.MID", "Y.MID"}));
  EXPECT_EQ(st().lists.Positions[ListId::Memory], 3);
  EXPECT_EQ(Label(0), test::U("M0 : 4ｺ"));
  ASSERT_EQ(messages.Texts().size(), 1);
  EXPECT_EQ(messages.Texts()[0],
            test::U("プレイリストの項目を登録できません：\nドライブ外1個・・・"));

  // No current entry: the end; the trash takes them the same way.
  playlists().ReadInto(ui().ListBox6, drives.Host("c/in.m3u"));
  EXPECT_EQ(test::Items(ui().ListBox6), test::U({"C:\\MUSIC\\A.WAV", "C:\\MUSIC\\B.MID"}));
  EXPECT_EQ(ui().Label7->text(), test::U("2ｺ"));
}

// The entries are in display case while the files on disk are in lower case, so the export has to
// find the real names for the trip to work.
TEST_F(PlaylistsWindowTest, AListExportedAndReadBackIntoAnEmptyListIsTheSame) {
  Start();
  // Shift-JIS names, 0x5C trail bytes (ソ, 表) and stand-ins (é, a line break), in the letter
  // case the list shows.
  std::vector<std::string> entries;
  for (const char* name : {"曲名.wav", "ソ表.mid", "café.wav", "two\nlines.wav"}) {
    const std::string host = drives.WriteFile(std::string("c/音楽/") + name, "x");
    entries.push_back(dos::DisplayCase(dos::ToDosPath(host).value(), false));
  }
  ui().ListBox2->SetItems(entries);
  playlists().WriteFrom(ui().ListBox2, drives.Host("list.m3u8"));
  ui().ListBox2->SetItems({});
  // The old rows are gone, so no current entry may be left pointing at one; -1 makes the read
  // append to the empty list.
  st().lists.Positions[ListId::Memory] = -1;
  playlists().ReadInto(ui().ListBox2, drives.Host("list.m3u8"));
  EXPECT_EQ(ui().ListBox2->Items(), entries);
  // No message means that neither the export nor the read left anything out.
  EXPECT_TRUE(messages.Texts().empty());
}

// One row is free: 32699 + 1 = 32700. a.wav takes the last index, 32699, b.mid is counted as over
// the limit, and the file outside the drives has its own count in the same message.
TEST_F(PlaylistsWindowTest, AFullListTakesWhatFitsAndCountsTheRest) {
  Start();
  ui().ListBox2->SetItems(std::vector<std::string>(32699, "C:\\F.MID"));
  playlists().ReadInto(ui().ListBox2, TwoFilesAndOneOutside());
  EXPECT_EQ(ui().ListBox2->Count(), 32700);
  EXPECT_EQ(ui().ListBox2->Item(32699), "C:\\MUSIC\\A.WAV");
  ASSERT_EQ(messages.Texts().size(), 1);
  EXPECT_EQ(
      messages.Texts()[0],
      test::U("プレイリストの項目を登録できません：\nドライブ外1個、データ項目制限超1個・・・"));
}

TEST_F(PlaylistsWindowTest, WritingAndABadFileSayWhatFailedAndLeaveTheListFileAlone) {
  // Written before Start, because the list is loaded from its file there.
  WriteList(0, "C:\\X.MID\r\n");
  Start();
  // Taken after the start, so the comparison at the end covers just the export and the failed
  // read.
  const std::string listFile = ReadList(0);
  drives.WriteFile("c/MUSIC/T.WAV", "x");
  ui().ListBox6->SetItems({"C:\\MUSIC\\T.WAV", "C:\\GONE\\U.WAV"});
  // ListBox9 is passed without having been filled; the paths come from ListBox6, as ListBox8
  // stands for ListBox2. The entry in the folder GONE is left out and counted although C: is a
  // drive, and the rest is still written.
  playlists().WriteFrom(ui().ListBox9, drives.Host("out.m3u8"));
  EXPECT_EQ(drives.ReadFile("out.m3u8"), "#EXTM3U\n" + drives.Host("c/MUSIC/T.WAV") + "\n");
  ASSERT_EQ(messages.Texts().size(), 1);
  EXPECT_EQ(messages.Texts()[0],
            test::U("場所が見つからないため書き出せません：\nファイル1個・・・"));

  playlists().WriteFrom(ui().ListBox2, drives.Host("no/such/folder/out.m3u8"));
  // The declared external entity makes the whole read fail, so ListBox2 keeps its one entry and
  // the message is about the file, not about entries passed over.
  drives.WriteFile("c/bad.xspf", "<!DOCTYPE x [<!ENTITY e SYSTEM \"/etc/passwd\">]><x>&e;</x>");
  playlists().ReadInto(ui().ListBox2, drives.Host("c/bad.xspf"));
  ASSERT_EQ(messages.Texts().size(), 3);
  EXPECT_TRUE(messages.Texts()[1].startsWith(test::U("プレイリストを書き出せません：\n")));
  EXPECT_TRUE(messages.Texts()[2].startsWith(test::U("プレイリストを読み込めません：\n")));
  EXPECT_EQ(test::Items(ui().ListBox2), test::U({"C:\\X.MID"}));
  EXPECT_EQ(ReadList(0), listFile);
}

TEST_F(PlaylistsWindowTest, TheMenuOffersBothItemsOnEveryList) {
  Start();
  form->show();
  for (TListBox* list : {ui().ListBox2, ui().ListBox8, ui().ListBox6, ui().ListBox9}) {
    // Emitting the signal takes the place of a right click. The handler has to return with the
    // menu still open, or the checks that follow would not be reached in time.
    Q_EMIT list->customContextMenuRequested(QPoint(5, 5));
    EXPECT_TRUE(listMenu().Menu->isVisible());
    EXPECT_TRUE(listMenu().ReadPlaylist->isVisible());
    EXPECT_TRUE(listMenu().WritePlaylist->isVisible());
    // Closed before the next list, so that each visible menu was opened by the list being tested
    // and not left over from the last one.
    listMenu().Menu->hide();
  }
  EXPECT_EQ(listMenu().ReadPlaylist->text(), test::U("プレイリストの読み込み…"));
  EXPECT_EQ(listMenu().WritePlaylist->text(), test::U("プレイリストの書き出し…"));
}

}  // namespace
}  // namespace velok
