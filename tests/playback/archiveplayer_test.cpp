// Archives met while playing: listed into the archive view, each entry extracted into the work
// folder just before it plays, through the real archive module, on the real timer chain.
#include <gtest/gtest.h>

#include <QComboBox>
#include <QLabel>
#include <QTest>
#include <cstdlib>
#include <filesystem>

#include "lzhwriter.h"
#include "platform/dos/dos.h"
#include "platform/sjis/sjis.h"
#include "playback/archiveplayer.h"
#include "playback/sequencer.h"
#include "playfixture.h"
#include "ui/listbox.h"
#include "ui/programend.h"
#include "ui/text.h"

namespace velok::test {
namespace {

namespace fs = std::filesystem;
using Names = std::vector<std::string>;

// The extension boxes of WAV, MID, RMI and LZH checked, so that the file list shows archives.
constexpr char kMusicAndArchives[] =
    "KAKUCHOSHI=0,0,0,0,0,0,0,1,1,1,0,0,0,0,0,0,0,0,0,0,0,0,0,0,1,0,0,0,0,0\r\n";

class ArchivePlayTest : public PlayFixture {
 protected:
  void SetUp() override {
    PlayFixture::SetUp();
    workFolder_ = "C:\\WORK";
    drives.MakeDir("c/WORK");
    InstallArchiveModule(drives.Root());
  }
  // C:\MUSIC holds A.WAV, B.LZH with these entries, and C.WAV.
  void Folder(const std::vector<LzhEntry>& archived) {
    Wav("MUSIC/A.WAV", 40);
    drives.WriteFile("c/MUSIC/B.LZH", LzhArchive(archived));
    Wav("MUSIC/C.WAV", 40);
  }
  static LzhEntry Song(const std::string& name) { return LzhEntry(name, WavBytes(40)); }
  TForm1& StartWith(const std::string& saiseim, const std::string& more = "") {
    WriteIni(std::string(kMusicAndArchives) + "Lower=0\r\nSAISEIM=" + saiseim + "\r\n" + more);
    TForm1& f = Start();
    timers().Timer5.setInterval(1);
    return f;
  }
  Names WorkFiles() const {
    Names names;
    for (const auto& e : fs::directory_iterator(drives.Host("c/WORK")))
      names.push_back(e.path().filename().string());
    std::sort(names.begin(), names.end());
    return names;
  }
  QLabel* Label21() { return ui().Label21; }
};

TEST_F(ArchivePlayTest, TheArchivePlaysInPlaceBetweenTheFilesAroundIt) {
  Folder({Song("B1.WAV"), LzhEntry("NOTE.TXT", "text"), Song("B2.WAV")});
  const struct {
    const char* name;
    const char* saiseim;  // order, endless, auto, minimized, KC, K7, K8, LZHEND1
    int position;
    Names expected;
    Names workFiles;  // what the work folder holds after the run
  } cases[] = {
      {"sequential, music only",
       "0,0,0,0,0,1,0,0",
       -1,
       {"A.WAV", "B1.WAV", "B2.WAV", "C.WAV"},
       {"B1.WAV", "B2.WAV"}},
      {"sequential, every entry extracted",
       "0,0,0,0,0,0,0,0",
       -1,
       {"A.WAV", "B1.WAV", "B2.WAV", "C.WAV"},
       {"B1.WAV", "B2.WAV", "NOTE.TXT"}},
      {"K8 keeps the last extracted file only",
       "0,0,0,0,0,0,1,0",
       -1,
       {"A.WAV", "B1.WAV", "B2.WAV", "C.WAV"},
       {"B2.WAV"}},
      {"reverse plays the archive from its end",
       "1,0,0,0,0,1,0,0",
       2,
       {"C.WAV", "B2.WAV", "B1.WAV", "A.WAV"},
       {"B1.WAV", "B2.WAV"}},
      {"LZHEND1 stops at the archive's end",
       "0,0,0,0,0,1,0,1",
       -1,
       {"A.WAV", "B1.WAV", "B2.WAV"},
       {"B1.WAV", "B2.WAV"}},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    started_.clear();
    fs::remove_all(drives.Host("c/WORK"));
    drives.MakeDir("c/WORK");
    TForm1& f = StartWith(c.saiseim, "INDEX=-1," + std::to_string(c.position) + "\r\n");
    ASSERT_EQ(Items(ui().ListBox4), U({"A.WAV", "B.LZH", "C.WAV"}));
    QStringList captions;
    QObject::connect(&f, &QWidget::windowTitleChanged, &f,
                     [&](const QString& title) { captions << title; });
    bool viewShown = false;
    onStart_ = [&](int) {
      if (started_.back() != "B1.WAV") return;
      viewShown = ui().ListBox3->isVisible() && !ui().ComboBox2->isVisible() &&
                  Label21()->text() == U("B.LZH") && ui().Label22->text() == U("3ｺ");
    };
    ui().Button2->click();
    ASSERT_TRUE(WaitIdle());
    EXPECT_EQ(started_, c.expected);
    EXPECT_EQ(WorkFiles(), c.workFiles);
    EXPECT_TRUE(viewShown) << "the archive view while its entries play";
    EXPECT_TRUE(ui().ComboBox2->isVisible());
    EXPECT_FALSE(ui().ListBox3->isVisible());
    EXPECT_FALSE(st().play.ArchiveMode);
    const QString prefix = Q(st().play.TitlePrefix);
    const qsizetype extracting = captions.indexOf(prefix + U("B1.WAV (解凍中)"));
    ASSERT_GE(extracting, 0) << captions.join(QStringLiteral(" | ")).toStdString();
    EXPECT_EQ(captions.indexOf(prefix + U("B1.WAV (再生中)")), extracting + 2)
        << "the extraction's caption, the idle caption, then the playing one";
    TearDown();
  }
}

// K8: the file extracted last is deleted at close.
TEST_F(ArchivePlayTest, TheLastExtractedFileGoesAtClose) {
  Folder({Song("B1.WAV"), Song("B2.WAV")});
  StartWith("0,0,0,0,0,1,1,0");
  ui().Button2->click();
  ASSERT_TRUE(WaitIdle());
  EXPECT_EQ(WorkFiles(), Names{"B2.WAV"});
  ASSERT_TRUE(Close());
  EXPECT_EQ(WorkFiles(), Names{});
}

// An archive inside the archive, an entry that fails its CRC and one whose name could act as a
// switch are passed over; the run goes on.
TEST_F(ArchivePlayTest, EntriesThatCannotBePlayedArePassedOver) {
  Folder({Song("B1.WAV"), LzhEntry("INNER.LZH", LzhArchive({Song("X.WAV")})),
          Song("BAD.WAV").Crc(0x1234), Song("-DASH.WAV"), Song("B2.WAV")});
  for (const char* saiseim : {"0,0,0,0,0,1,0,0", "0,0,0,0,0,0,0,0"}) {
    SCOPED_TRACE(saiseim);
    started_.clear();
    StartWith(saiseim);
    ui().Button2->click();
    ASSERT_TRUE(WaitIdle());
    EXPECT_EQ(started_, (Names{"A.WAV", "B1.WAV", "B2.WAV", "C.WAV"}));
    EXPECT_EQ(ui().ListBox3->Count(), 5);
    EXPECT_EQ(messages.Texts(), QStringList{});
    const Names work = WorkFiles();
    EXPECT_EQ(std::count(work.begin(), work.end(), "BAD.WAV"), 0);
    EXPECT_EQ(std::count(work.begin(), work.end(), "-DASH.WAV"), 0);
    TearDown();
  }
}

// Compressed music in an archive plays in place as its WAV entries do, with only music extracted
// and with every entry extracted; one that does not decode is passed over.
TEST_F(ArchivePlayTest, CompressedEntriesPlayInPlace) {
  Folder({LzhEntry("B1.OGG", EncodedBytes(Codec::Vorbis, 60)), LzhEntry("B2.TXT", "a note"),
          LzhEntry("B3.FLAC", EncodedBytes(Codec::Flac, 60)), LzhEntry("TEXT.MP3", "not music"),
          LzhEntry("B4.MP3", EncodedBytes(Codec::Mp3, 60))});
  for (const char* saiseim : {"0,0,0,0,0,1,0,0", "0,0,0,0,0,0,0,0"}) {
    SCOPED_TRACE(saiseim);
    started_.clear();
    StartWith(saiseim);
    ui().Button2->click();
    ASSERT_TRUE(WaitIdle());
    EXPECT_EQ(started_, (Names{"A.WAV", "B1.OGG", "B3.FLAC", "B4.MP3", "C.WAV"}));
    EXPECT_EQ(messages.Texts(), QStringList{});
    TearDown();
  }
}

// Every entry the archive lists plays, in its place, or is passed over leaving nothing behind:
// entries of one name each give their own file, OS/2's extended attributes of a song are not the
// song, a level-0 name ends at its NUL, names hold blanks and quotes, and a name longer than the
// program's texts is passed over.
TEST_F(ArchivePlayTest, EveryListedEntryPlaysAsItself) {
  const auto song = [](const std::string& name, int ms, int level = 1) {
    return LzhEntry(name, WavBytes(ms), level);
  };
  Folder({LzhEntry("EAS\\SONG.WAV", "extended attributes", 1).Os('2'), song("SONG.WAV", 40).Os('2'),
          song(std::string("NOTE.WAV\0Composed by me", 24), 40, 0), song("MY SONG.WAV", 40),
          song("Q\"T.WAV", 40), song("\"Q\".WAV", 40), song(std::string(296, 'L') + ".WAV", 40, 2),
          song("______.WAV", 40, 2), song("______.WAV", 60, 2), song("______.WAV", 80, 2)});
  for (const char* saiseim : {"0,0,0,0,0,1,1,0", "0,0,0,0,0,0,1,0"}) {
    SCOPED_TRACE(saiseim);
    started_.clear();
    std::vector<int> lengths;
    StartWith(saiseim);
    onStart_ = [&](int) { lengths.push_back(st().play.TrackLength); };
    ui().Button2->click();
    ASSERT_TRUE(WaitIdle());
    EXPECT_EQ(ui().ListBox3->Count(), 9);
    EXPECT_EQ(started_, (Names{"A.WAV", "SONG.WAV", "NOTE.WAV", "MY SONG.WAV", "Q\"T.WAV",
                               "\"Q\".WAV", "______.WAV", "______.WAV", "______.WAV", "C.WAV"}));
    ASSERT_EQ(lengths.size(), 10u);
    EXPECT_EQ(std::vector<int>(lengths.begin() + 6, lengths.begin() + 9),
              (std::vector<int>{40, 60, 80}))
        << "each entry of one name plays its own music";
    EXPECT_EQ(WorkFiles(), Names{"______.WAV"}) << "K8 keeps the last extracted file only";
    ASSERT_TRUE(Close());
    EXPECT_EQ(WorkFiles(), Names{});
    TearDown();
  }
}

// In random order one entry of the archive plays, then the next draw is in the outer list.
TEST_F(ArchivePlayTest, RandomOrderPlaysOneEntryThenReturns) {
  Folder({Song("B1.WAV"), Song("B2.WAV"), Song("B3.WAV")});
  StartWith("3,0,0,0,0,1,0,0");
  Names events;  // "list" for each listing of the archive, then the files started
  QObject::connect(&timers().Timer5, &QTimer::timeout, form.get(),
                   [&] { events.emplace_back("list"); });
  // The run stops once it has come back out of the archive (the draws are random: a bound keeps
  // a run that never reaches it finite, and fails below).
  bool inArchiveOnce = false;
  onStart_ = [&](int count) {
    events.push_back(started_.back());
    const bool inArchive = started_.back()[0] == 'B';
    EXPECT_EQ(st().play.ArchiveMode, inArchive);
    inArchiveOnce = inArchiveOnce || inArchive;
    if ((inArchiveOnce && !inArchive) || count >= 200) ui().Button5->click();
  };
  ui().Button2->click();
  ASSERT_TRUE(WaitIdle());
  int archived = 0;
  for (std::size_t i = 0; i < events.size(); ++i) {
    if (events[i][0] != 'B') continue;
    ++archived;
    ASSERT_GT(i, 0u);
    EXPECT_EQ(events[i - 1], "list") << "an archive entry follows its own listing";
  }
  EXPECT_GT(archived, 0) << "two hundred draws from three files never reached the archive";
  EXPECT_NE(events.back()[0], 'B') << "the run went on outside the archive";
  EXPECT_FALSE(st().play.ArchiveMode);
}

// A run stopped inside the archive leaves its view open; a double click on one of its entries
// plays just that entry.
TEST_F(ArchivePlayTest, ADoubleClickOnAnArchiveEntryPlaysThatEntry) {
  Folder({Song("B1.WAV"), Song("B2.WAV"), Song("B3.WAV")});
  StartWith("0,0,0,0,0,1,0,0");
  onStart_ = [&](int) {
    if (started_.back() == "B1.WAV") ui().Button5->click();
  };
  ui().Button2->click();
  ASSERT_TRUE(WaitIdle());
  ASSERT_TRUE(ui().ListBox3->isVisible());
  started_.clear();
  const QRect item = ui().ListBox3->visualRect(ui().ListBox3->model()->index(1, 0));
  QTest::mouseClick(ui().ListBox3->viewport(), Qt::LeftButton, {}, item.center());
  QTest::mouseDClick(ui().ListBox3->viewport(), Qt::LeftButton, {}, item.center());
  ASSERT_TRUE(WaitIdle());
  EXPECT_EQ(started_, Names{"B2.WAV"});
  EXPECT_TRUE(st().play.ArchiveMode);
}

// Without the module the archive is passed over without a word.
TEST_F(ArchivePlayTest, AMissingModuleSkipsTheArchive) {
  fs::remove(drives.Host("c/WINDOWS/LHA.so"));
  Folder({Song("B1.WAV")});
  StartWith("0,0,0,0,0,1,0,0");
  ui().Button2->click();
  ASSERT_TRUE(WaitIdle());
  EXPECT_EQ(started_, (Names{"A.WAV", "C.WAV"}));
  EXPECT_EQ(messages.Texts(), QStringList{});
  EXPECT_EQ(WorkFiles(), Names{});
}

// An archive may hold a module under the archive module's name. With every entry extracted into
// a work folder the loader looks in, set so in VELOK.INI, that module is never loaded: the loader
// passes over the work folder and takes the module from a folder of its own, or from none.
TEST_F(ArchivePlayTest, AModuleFromAnArchiveIsNeverLoaded) {
  const std::string mark = drives.Host("mark");
  ASSERT_EQ(::setenv(kModuleMarkVariable, mark.c_str(), 1), 0);
  drives.MakeDir("c/VELOK");
  drives.MakeDir("c/WINDOWS/SYSTEM");
  dos::SetProgramFileName(drives.Host("c/VELOK/VELOK.EXE"));
  const struct {
    const char* workFolder;
    std::string extracted;  // host path the archive's module is extracted to, empty for none
    Names expected;
  } cases[] = {
      {"C:\\VELOK", drives.Host("c/VELOK/LHA.so"), {"A.WAV", "B1.WAV", "B2.WAV", "C.WAV"}},
      {"C:\\WINDOWS\\SYSTEM",
       drives.Host("c/WINDOWS/SYSTEM/LHA.so"),
       {"A.WAV", "B1.WAV", "B2.WAV", "C.WAV"}},
      // The module's own folder: with no other copy the archive is passed over.
      {"C:\\WINDOWS", "", {"A.WAV", "C.WAV"}},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.workFolder);
    started_.clear();
    workFolder_ = c.workFolder;
    Folder({LzhEntry("LHA.so", MarkerModule()), Song("B1.WAV"), Song("B2.WAV")});
    StartWith("0,0,0,0,0,0,0,0");
    EXPECT_EQ(st().play.WorkFolder.str(), std::string(c.workFolder) + "\\") << "not kept as set";
    ui().Button2->click();
    ASSERT_TRUE(WaitIdle());
    EXPECT_EQ(started_, c.expected);
    if (!c.extracted.empty()) {
      EXPECT_TRUE(fs::exists(c.extracted)) << "not where the loader looks";
    }
    EXPECT_FALSE(fs::exists(mark)) << "a module from the archive was loaded";
    TearDown();
    fs::remove(mark);
    if (!c.extracted.empty()) fs::remove(c.extracted);
  }
  ::unsetenv(kModuleMarkVariable);
}

// The archive's name and count lie under the drive combo and leave its clicks to it; while the
// archive is open a click on its name stops the run and brings the folder pane back.
TEST_F(ArchivePlayTest, ClickingTheArchiveNameStopsAndReturns) {
  Folder({Song("B1.WAV"), Song("B2.WAV")});
  StartWith("0,1,0,0,0,1,0,0");
  QWidget* client = ui().client;
  const QPoint onLabel = Label21()->geometry().center();
  ASSERT_TRUE(ui().ComboBox2->geometry().contains(onLabel));
  EXPECT_TRUE(ui().ComboBox2->isAncestorOf(client->childAt(onLabel)) ||
              client->childAt(onLabel) == ui().ComboBox2);
  bool clicked = false;
  onStart_ = [&](int) {
    if (clicked || started_.back() != "B1.WAV") return;
    clicked = true;
    EXPECT_EQ(client->childAt(onLabel), Label21());
    QTest::mouseClick(Label21(), Qt::LeftButton);
  };
  ui().Button2->click();
  ASSERT_TRUE(WaitIdle());
  EXPECT_EQ(started_, (Names{"A.WAV", "B1.WAV"}));
  EXPECT_TRUE(ui().ComboBox2->isVisible());
  EXPECT_FALSE(ui().ListBox3->isVisible());
  EXPECT_FALSE(st().play.ArchiveMode);
  EXPECT_TRUE(ui().ComboBox2->isAncestorOf(client->childAt(onLabel)) ||
              client->childAt(onLabel) == ui().ComboBox2);
}

// The end from outside that comes while an extraction's caption is shown (an MPRIS Quit, the
// session's end) leaves the entry where it is: no extraction starts once the end has begun.
TEST_F(ArchivePlayTest, NoExtractionStartsOnceTheEndHasBegun) {
  Folder({Song("B1.WAV"), Song("B2.WAV")});
  TForm1& f = StartWith("0,0,0,0,0,1,0,0");
  QObject::connect(&f, &QWidget::windowTitleChanged, &f, [](const QString& title) {
    if (title.endsWith(U(" (解凍中)"))) programend::Begin();
  });
  ui().Button2->click();
  const bool idle = WaitIdle();
  programend::Reset();
  ASSERT_TRUE(idle);
  EXPECT_EQ(WorkFiles(), Names{});
  EXPECT_FALSE(f.windowTitle().endsWith(U(" (解凍中)"))) << "the extraction's caption stayed";
}

}  // namespace
}  // namespace velok::test
