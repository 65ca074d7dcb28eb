// The play orders, wrap rules, skip and back, double click, the extension check and the stop
// wait, on the real timer chain with short real files.
#include <gtest/gtest.h>

#include <QTest>
#include <algorithm>

#include "dialogs/mkbox.h"
#include "memory/memorylists.h"
#include "messages.h"
#include "platform/desktop/desktop.h"
#include "platform/dos/pathtext.h"
#include "playback/playbackcontrol.h"
#include "playback/sequencer.h"
#include "playfixture.h"
#include "ui/applicationtitle.h"
#include "ui/listbox.h"
#include "ui/text.h"
#include "wentround.h"

namespace velok::test {
namespace {

using Names = std::vector<std::string>;

class SequencerTest : public PlayFixture {
 protected:
  // Three short WAV files listed in C:\MUSIC.
  void ThreeFiles() {
    for (const char* name : {"MUSIC/A.WAV", "MUSIC/B.WAV", "MUSIC/C.WAV"}) Wav(name, 40);
  }
  // Memory mode on (without name-only views), with ListBox2 holding these entries.
  TForm1& StartWithMemoryList(const std::string& saiseim, const std::string& more,
                              const std::vector<std::string>& entries) {
    WriteIni("MEMORY=0,0,0,1,0,1,0\r\nSAISEIM=" + saiseim + "\r\n" + more);
    TForm1& f = Start();
    ui().ListBox2->SetItems(entries);
    st().lists.Positions[ListId::Memory] = -1;
    return f;
  }
  // Stops the run (as "中断") once n files have started.
  void StopAfter(int n) {
    onStart_ = [this, n](int count) {
      if (count == n) ui().Button5->click();
    };
  }
};

// The first value of SAISEIM is the order. Both 9 and 4 end up as 3, the random order, while -5
// becomes -1, where no order is selected and the step is Sequential.
TEST_F(SequencerTest, AStoredOrderPastTheLastItemSelectsTheLast) {
  // As a radio group takes an index: past the end the last item, below "none" none.
  const struct {
    const char* saiseim;
    int order;
    Step step;
  } cases[] = {{"9,1,0,0,0,1,1,0", 3, Step::Random},
               {"4,1,0,0,0,1,1,0", 3, Step::Random},
               {"-5,1,0,0,0,1,1,0", -1, Step::Sequential}};
  for (const auto& c : cases) {
    WriteIni(std::string("SAISEIM=") + c.saiseim + "\r\n");
    Start();
    EXPECT_EQ(sequencer().PlayOrder(), c.order) << c.saiseim;
    EXPECT_EQ(st().play.PlayStep, c.step) << c.saiseim;
    // The window must be closed before the next case, which writes a new VELOK.INI and builds
    // another window.
    ASSERT_TRUE(Close());
  }
}

// One run described from start to finish: the settings written to VELOK.INI, the way play is
// started, the buttons pressed on the way and the files expected to start. The two counters are
// compared with a count that begins at 1, which is why 0 never triggers.
struct OrderCase {
  const char* name;
  int order;     // RadioGroup1: 0 "連続", 1 "逆連", 2 "単独", 3 "ﾗﾝﾀﾞﾑ"
  bool endless;  // CheckBox1
  int position;  // ListBox4's play position before the press (-1: none)
  enum { Play, Skip, DoubleClick } press;
  int backAt;  // "BS" when this many files have started (0: never)
  int stopAt;  // "中断" when this many files have started (0: never)
  Names expected;
};

TEST_F(SequencerTest, OrdersAndWrapRules) {
  const OrderCase cases[] = {
      {"sequential, endless",
       0,
       true,
       -1,
       OrderCase::Play,
       0,
       5,
       {"A.WAV", "B.WAV", "C.WAV", "A.WAV", "B.WAV"}},
      {"sequential, once", 0, false, -1, OrderCase::Play, 0, 0, {"A.WAV", "B.WAV", "C.WAV"}},
      {"reverse from no entry, endless",
       1,
       true,
       -1,
       OrderCase::Play,
       0,
       4,
       {"A.WAV", "C.WAV", "B.WAV", "A.WAV"}},
      {"reverse from no entry, once", 1, false, -1, OrderCase::Play, 0, 0, {"A.WAV"}},
      {"BS in reverse moves forward",
       1,
       false,
       1,
       OrderCase::Play,
       1,
       0,
       {"B.WAV", "C.WAV", "B.WAV", "A.WAV"}},
      {"BS in sequential goes back",
       0,
       false,
       1,
       OrderCase::Play,
       2,
       0,
       {"B.WAV", "C.WAV", "B.WAV", "C.WAV"}},
      {"double click, once", 0, false, 1, OrderCase::DoubleClick, 0, 0, {"B.WAV"}},
      {"Skip while idle starts", 0, false, -1, OrderCase::Skip, 0, 0, {"A.WAV", "B.WAV", "C.WAV"}},
  };
  ThreeFiles();
  for (const OrderCase& c : cases) {
    SCOPED_TRACE(c.name);
    started_.clear();
    WriteIni("SAISEIM=" + std::to_string(c.order) + "," + (c.endless ? "1" : "0") +
             ",0,0,0,1,1,0\r\nINDEX=-1," + std::to_string(c.position) + "\r\n");
    TForm1& f = Start();
    ASSERT_EQ(ui().ListBox4->Count(), 3);
    ASSERT_EQ(st().lists.Positions[ListId::Files], c.position);
    onStart_ = [&](int count) {
      if (count == c.backAt) ui().Button3->click();
      if (count == c.stopAt) ui().Button5->click();
    };
    switch (c.press) {
      case OrderCase::Play:
        ui().Button2->click();
        break;
      case OrderCase::Skip:
        ui().Button10->click();
        break;
      case OrderCase::DoubleClick: {
        const QRect item = ui().ListBox4->visualRect(ui().ListBox4->model()->index(c.position, 0));
        QTest::mouseDClick(ui().ListBox4->viewport(), Qt::LeftButton, {}, item.center());
        break;
      }
    }
    ASSERT_TRUE(WaitIdle());
    EXPECT_EQ(started_, c.expected);
    if (c.press == OrderCase::DoubleClick) {
      EXPECT_EQ(sequencer().PlayOrder(), 2);
      EXPECT_EQ(st().play.PlayStep, Step::Single);
    }
    EXPECT_EQ(f.windowTitle(), Q(st().play.IdleTitle));
    TearDown();
  }
}

// A double click with endless play on repeats the entry on the device, gaplessly: one start, which
// the file history records once however often the file goes round.
TEST_F(SequencerTest, ADoubleClickWithEndlessPlayRepeatsOnTheDeviceAsOneStart) {
  Wav("MUSIC/A.WAV", 40);
  Wav("MUSIC/B.WAV", 300);
  WriteIni("SAISEIM=0,1,0,0,0,1,1,0\r\nFILEHIS=20\r\nINDEX=-1,1\r\n");
  Start();
  const QRect item = ui().ListBox4->visualRect(ui().ListBox4->model()->index(1, 0));
  QTest::mouseDClick(ui().ListBox4->viewport(), Qt::LeftButton, {}, item.center());
  ASSERT_TRUE(WentRound([&] { return static_cast<int>(started_.size()); }))
      << "B.WAV started " << started_.size() << " times";
  ui().Button5->click();
  ASSERT_TRUE(WaitIdle());
  EXPECT_EQ(started_, Names({"B.WAV"}));
  ASSERT_EQ(st().lists.HisList.size(), 1u);
  EXPECT_EQ(dos::UpperCaseName(st().lists.HisList[0]), "C:\\MUSIC\\B.WAV");
}

// Endless play is the state's mark: set there with the check box left alone, the run goes round.
TEST_F(SequencerTest, TheRunGoesRoundByTheStatesEndlessMarkNotTheCheckBox) {
  ThreeFiles();
  WriteIni("SAISEIM=0,0,0,0,0,1,1,0\r\n");
  Start();
  st().play.Options.Endless = true;
  StopAfter(5);
  ui().Button2->click();
  ASSERT_TRUE(WaitIdle());
  EXPECT_EQ(started_, Names({"A.WAV", "B.WAV", "C.WAV", "A.WAV", "B.WAV"}));
  EXPECT_FALSE(ui().CheckBox1->isChecked());
}

// The play position is the state's: set there, the run starts from it and moves it on.
TEST_F(SequencerTest, TheRunStartsFromTheStatesPositionAndMovesItOn) {
  ThreeFiles();
  WriteIni("SAISEIM=0,0,0,0,0,1,1,0\r\n");
  Start();
  st().lists.Positions[ListId::Files] = 1;
  ui().Button2->click();
  ASSERT_TRUE(WaitIdle());
  EXPECT_EQ(started_, Names({"B.WAV", "C.WAV"}));
  EXPECT_EQ(st().lists.Positions[ListId::Files], 2) << "the position moved on to the last entry";
  EXPECT_EQ(ui().ListBox4->ItemIndex(), 2) << "the entry played is the list's current item";
}

// Neither a wrap nor the endless switch ends this order, so the stop after seven starts is what
// lets WaitIdle succeed. The draws depend on the seed, so only membership in the list is checked,
// not the sequence.
TEST_F(SequencerTest, RandomOrderNeverEndsByItselfAndDrawsFromTheList) {
  ThreeFiles();
  WriteIni("SAISEIM=3,0,0,0,0,1,1,0\r\n");
  Start();
  StopAfter(7);
  ui().Button2->click();
  ASSERT_TRUE(WaitIdle());
  ASSERT_EQ(started_.size(), 7u) << "endless play off does not end a random run";
  for (const std::string& name : started_)
    EXPECT_TRUE(name == "A.WAV" || name == "B.WAV" || name == "C.WAV") << name;
}

// A host file name may hold a line break or a tab; the caption that names the file stays one line.
TEST_F(SequencerTest, TheCaptionShowsAControlCharacterOfTheFileNameAsABlank) {
  Wav("MUSIC/LINE\nBREAK\tTAB.WAV", 40);
  WriteIni("SAISEIM=0,0,0,0,0,1,1,0\r\n");
  TForm1& f = Start();
  QStringList titles;
  onStart_ = [&](int) { titles << f.windowTitle() << ApplicationTitle(); };
  ui().Button2->click();
  ASSERT_TRUE(WaitIdle());
  const QString shown = Q(st().play.TitlePrefix) + U("LINE BREAK TAB.WAV (再生中)");
  EXPECT_EQ(titles, QStringList({shown, shown}));
}

TEST_F(SequencerTest, CaptionMinimizeHistoryAndSound) {
  ThreeFiles();
  WriteIni("SAISEIM=0,0,0,0,0,1,1,0\r\nFILEHIS=10\r\n");
  TForm1& f = Start();
  ui().Start2->setChecked(true);
  ASSERT_FALSE(f.isMinimized());
  QStringList titles;
  onStart_ = [&](int) { titles << f.windowTitle(); };
  ui().Button2->click();
  EXPECT_TRUE(f.isMinimized()) << "最小化立ち上げ minimizes on play";
  ASSERT_TRUE(WaitIdle());
  const QString prefix = Q(st().play.TitlePrefix);
  EXPECT_EQ(titles, QStringList({prefix + U("A.WAV (再生中)"), prefix + U("B.WAV (再生中)"),
                                 prefix + U("C.WAV (再生中)")}));
  EXPECT_EQ(f.windowTitle(), Q(st().play.IdleTitle));
  EXPECT_EQ(ApplicationTitle(), Q(st().play.IdleTitle));
  ASSERT_EQ(st().lists.HisList.size(), 3u);
  EXPECT_EQ(dos::UpperCaseName(st().lists.HisList[2]), "C:\\MUSIC\\C.WAV");
  // The run ends as soon as C's device has handed it all to the output, which may still play it.
  std::string audio;
  ASSERT_TRUE(WaitUntil([&] { return (audio = Audio()).size() >= 640u; }));
  int peak = 0;
  for (std::size_t i = 0; i + 1 < audio.size(); i += 2) {
    const auto s = static_cast<std::int16_t>(static_cast<unsigned char>(audio[i]) |
                                             static_cast<unsigned char>(audio[i + 1]) << 8);
    peak = std::max(peak, std::abs(static_cast<int>(s)));
  }
  EXPECT_GT(peak, 4000) << "the tone came out";
}

// The two runs differ only in the fifth value of SAISEIM, the KC switch. When it is on, the
// unchecked WAV box removes both WAV files; when it is off, the same unchecked box has no effect.
// D.TXT is left out in both.
TEST_F(SequencerTest, ExtensionCheckFollowsKcAndTheBoxes) {
  Wav("MUSIC/A.WAV", 40);
  Midi("MUSIC/B.MID", 40);
  Wav("MUSIC/C.WAV", 40);
  drives.WriteFile("c/MUSIC/D.TXT", "text");
  const std::vector<std::string> entries = {"C:\\MUSIC\\A.WAV", "C:\\MUSIC\\B.MID",
                                            "C:\\MUSIC\\C.WAV", "C:\\MUSIC\\D.TXT"};
  // KAKUCHOSHI with WAV (tag 7) unchecked and MID, RMI checked.
  const std::string noWav =
      "KAKUCHOSHI=0,0,0,0,0,0,0,0,1,1,0,0,0,0,0,0,0,0,0,0,0,0,0,0,0,0,0,0,0,0\r\n";
  const struct {
    const char* name;
    const char* saiseim;
    Names expected;
  } cases[] = {
      {"KC on, WAV unchecked", "0,0,0,0,1,1,1,0", {"B.MID"}},
      {"KC off", "0,0,0,0,0,1,1,0", {"A.WAV", "B.MID", "C.WAV"}},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    started_.clear();
    StartWithMemoryList(c.saiseim, noWav, entries);
    ui().Button2->click();
    ASSERT_TRUE(WaitIdle());
    EXPECT_EQ(started_, c.expected);
    TearDown();
  }
}

// Ogg Vorbis, Opus, FLAC and MP3 play among WAV files in every order; a file of theirs that does
// not decode is passed over as an unplayable WAV is, without a message.
TEST_F(SequencerTest, CompressedFormatsPlayAmongWavsInEveryOrder) {
  Wav("MUSIC/A.WAV", 40);
  drives.WriteFile("c/MUSIC/B.OGG", EncodedBytes(Codec::Vorbis, 60));
  drives.WriteFile("c/MUSIC/C.OPUS", EncodedBytes(Codec::Opus, 60));
  drives.WriteFile("c/MUSIC/TEXT.OGG", "a text, not music");
  drives.WriteFile("c/MUSIC/D.FLAC", EncodedBytes(Codec::Flac, 60));
  drives.WriteFile("c/MUSIC/CUT.FLAC", EncodedBytes(Codec::Flac, 60).substr(0, 100));
  drives.WriteFile("c/MUSIC/E.MP3", EncodedBytes(Codec::Mp3, 60));
  Wav("MUSIC/F.WAV", 40);
  std::vector<std::string> entries;
  for (const char* name :
       {"A.WAV", "B.OGG", "C.OPUS", "TEXT.OGG", "D.FLAC", "CUT.FLAC", "E.MP3", "F.WAV"})
    entries.push_back(std::string("C:\\MUSIC\\") + name);
  const Names playable = {"A.WAV", "B.OGG", "C.OPUS", "D.FLAC", "E.MP3", "F.WAV"};
  const struct {
    const char* name;
    const char* saiseim;
    int position;
    int stopAt;
    Names expected;  // empty: any playable entries, stopAt of them
  } cases[] = {
      {"sequential", "0,0,0,0,0,1,1,0", -1, 0, playable},
      {"reverse", "1,0,0,0,0,1,1,0", 7, 0, Names(playable.rbegin(), playable.rend())},
      {"single, by a double click", "0,0,0,0,0,1,1,0", 2, 0, {"C.OPUS"}},
      {"random", "3,1,0,0,0,1,1,0", -1, 12, {}},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    started_.clear();
    StartWithMemoryList(c.saiseim, "", entries);
    st().lists.Positions[ListId::Memory] = c.position;
    if (c.stopAt > 0) StopAfter(c.stopAt);
    if (c.expected.size() == 1) {
      const QRect item = ui().ListBox2->visualRect(ui().ListBox2->model()->index(c.position, 0));
      QTest::mouseDClick(ui().ListBox2->viewport(), Qt::LeftButton, {}, item.center());
    } else {
      ui().Button2->click();
    }
    ASSERT_TRUE(WaitIdle());
    if (c.expected.empty()) {
      EXPECT_EQ(started_.size(), static_cast<std::size_t>(c.stopAt));
      for (const std::string& name : started_)
        EXPECT_NE(std::find(playable.begin(), playable.end(), name), playable.end()) << name;
    } else {
      EXPECT_EQ(started_, c.expected);
    }
    EXPECT_EQ(messages.Texts(), QStringList{});
    TearDown();
  }
}

// With KC checked the formats without a box follow the WAV box, as the WAV files do.
TEST_F(SequencerTest, CompressedFormatsFollowTheWavBoxWithKc) {
  Midi("MUSIC/A.MID", 40);
  drives.WriteFile("c/MUSIC/B.OGG", EncodedBytes(Codec::Vorbis, 60));
  drives.WriteFile("c/MUSIC/C.FLAC", EncodedBytes(Codec::Flac, 60));
  const std::vector<std::string> entries = {"C:\\MUSIC\\A.MID", "C:\\MUSIC\\B.OGG",
                                            "C:\\MUSIC\\C.FLAC"};
  const struct {
    const char* name;
    const char* kakuchoshi;  // WAV (tag 7), MID, RMI
    Names expected;
  } cases[] = {
      {"WAV checked",
       "0,0,0,0,0,0,0,1,1,1,0,0,0,0,0,0,0,0,0,0,0,0,0,0,0,0,0,0,0,0",
       {"A.MID", "B.OGG", "C.FLAC"}},
      {"WAV unchecked", "0,0,0,0,0,0,0,0,1,1,0,0,0,0,0,0,0,0,0,0,0,0,0,0,0,0,0,0,0,0", {"A.MID"}},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    started_.clear();
    StartWithMemoryList("0,0,0,0,1,1,1,0", std::string("KAKUCHOSHI=") + c.kakuchoshi + "\r\n",
                        entries);
    ui().Button2->click();
    ASSERT_TRUE(WaitIdle());
    EXPECT_EQ(started_, c.expected);
    TearDown();
  }
}

// The check follows the state's marks: changed there with the boxes and the menu left alone, the
// run plays what the state's marks choose.
TEST_F(SequencerTest, ExtensionCheckFollowsTheStatesMarksNotTheWidgets) {
  Wav("MUSIC/A.WAV", 40);
  Midi("MUSIC/B.MID", 40);
  StartWithMemoryList("0,0,0,0,0,1,1,0", "", {"C:\\MUSIC\\A.WAV", "C:\\MUSIC\\B.MID"});
  ASSERT_TRUE(ui().CB13->isChecked());
  st().play.Options.FollowExtensionBoxes = true;
  st().filter.ExtensionChecked[extensions::kWav] = false;
  ui().Button2->click();
  ASSERT_TRUE(WaitIdle());
  EXPECT_EQ(started_, Names({"B.MID"}));
  EXPECT_FALSE(ui().KC->isChecked());
  EXPECT_TRUE(ui().CB13->isChecked());
}

TEST_F(SequencerTest, NameOnlyTwinGivesThePlayPosition) {
  // With file names only (SSN) the user clicks in ListBox8; the paths come from ListBox2.
  ThreeFiles();
  WriteIni("MEMORY=0,0,0,1,0,1,1\r\nSAISEIM=0,0,0,0,0,1,1,0\r\n");
  Start();
  ui().ListBox2->SetItems({"C:\\MUSIC\\A.WAV", "C:\\MUSIC\\B.WAV", "C:\\MUSIC\\C.WAV"});
  memoryLists().RefreshMemoryNameView();
  ASSERT_EQ(ui().ListBox8->Count(), 3);
  ASSERT_TRUE(ui().ListBox8->isVisible());
  const auto row = [&](int i) {
    return ui().ListBox8->visualRect(ui().ListBox8->model()->index(i, 0)).center();
  };
  QTest::mouseClick(ui().ListBox8->viewport(), Qt::LeftButton, {}, row(1));
  ui().Button2->click();
  ASSERT_TRUE(WaitIdle());
  EXPECT_EQ(started_, Names({"B.WAV", "C.WAV"}));
  EXPECT_EQ(st().lists.Positions[ListId::MemoryNames], 2);

  started_.clear();
  QTest::mouseDClick(ui().ListBox8->viewport(), Qt::LeftButton, {}, row(0));
  ASSERT_TRUE(WaitIdle());
  EXPECT_EQ(started_, Names({"A.WAV"}));
  EXPECT_EQ(st().lists.Positions[ListId::Memory], 0);
  EXPECT_TRUE(ui().ListBox8->Selected(0));
}

// Each entry fails for a different reason: a damaged WAV, a missing file, a text file, a folder
// and an archive. Endless play is on, so the first pass wraps; the second wrap with nothing
// started ends the run with the message.
TEST_F(SequencerTest, NothingPlayableStopsAfterTwoWrapsWithAMessage) {
  Wav("MUSIC/GOOD.WAV", 40);
  drives.WriteFile("c/MUSIC/BAD.WAV", "RIFF\x10\0\0\0WAVEjunk");
  drives.WriteFile("c/MUSIC/NOTE.TXT", "text");
  drives.WriteFile("c/MUSIC/SONGS.LZH", "not listed yet");
  const std::vector<std::string> entries = {"C:\\MUSIC\\BAD.WAV", "C:\\MUSIC\\GONE.MID",
                                            "C:\\MUSIC\\NOTE.TXT", "C:\\MUSIC",
                                            "C:\\MUSIC\\SONGS.LZH"};
  // The beep counter runs on across tests, so only the difference from this value means anything.
  const int beeps = desktop::BeepCount();
  StartWithMemoryList("0,1,0,0,0,1,1,0", "", entries);
  ui().Button2->click();
  ASSERT_TRUE(WaitIdle());
  EXPECT_TRUE(started_.empty());
  EXPECT_EQ(messages.Texts(), QStringList({U("再生対象データがありません・・・")}));
  EXPECT_EQ(desktop::BeepCount(), beeps + 1);
  EXPECT_EQ(st().play.PendingArchive.str(), "C:\\MUSIC\\SONGS.LZH") << "kept for listing";

  // One playable entry keeps an endless run going past the wraps.
  TearDown();
  started_.clear();
  // BAD.WAV is skipped in every pass, but the start of GOOD.WAV keeps the wrap guard from ending
  // the run. The message count below is therefore still the one from the first part.
  StartWithMemoryList("0,1,0,0,0,1,1,0", "", {"C:\\MUSIC\\BAD.WAV", "C:\\MUSIC\\GOOD.WAV"});
  StopAfter(3);
  ui().Button2->click();
  ASSERT_TRUE(WaitIdle());
  EXPECT_EQ(started_, Names({"GOOD.WAV", "GOOD.WAV", "GOOD.WAV"}));
  EXPECT_EQ(messages.Texts().size(), 1);
}

// The sound output goes away while a list plays and comes back later. The entry that meets the
// failed output is skipped as any file that does not play; the next one is kept and tried again,
// so that the run neither ends nor goes through the list meanwhile, and the music comes back by
// itself with that entry; with endless play on or off.
TEST_F(SequencerTest, AFailedSoundOutputKeepsTheRunUntilItComesBack) {
  for (const char* name : {"MUSIC/A.WAV", "MUSIC/B.WAV", "MUSIC/C.WAV", "MUSIC/D.WAV"})
    Wav(name, 40);
  for (const char* saiseim : {"0,1,0,0,0,1,1,0", "0,0,0,0,0,1,1,0"}) {
    SCOPED_TRACE(saiseim);
    if (form) TearDown();
    started_.clear();
    WriteIni("SAISEIM=" + std::string(saiseim) + "\r\n");
    Start();
    int tried = 0;  // opens while the output fails
    QObject::connect(&timers().Timer11, &QTimer::timeout, form.get(), [&] {
      if (!started_.empty()) ++tried;
    });
    onStart_ = [this](int count) {
      if (count == 1) SoundOutputFails(true);
      if (count == 3) ui().Button5->click();
    };
    ui().Button2->click();
    // Three passes of the list, had every entry been tried in turn.
    ASSERT_TRUE(WaitUntil([&] { return tried >= 12 || Idle(); }));
    EXPECT_TRUE(st().run.Playing);
    EXPECT_TRUE(messages.Texts().isEmpty()) << messages.Texts().join(U(" | ")).toStdString();
    EXPECT_EQ(st().lists.Positions[ListId::Files], 2) << "the entry after the skipped one is kept";
    EXPECT_EQ(started_, Names({"A.WAV"}));

    SoundOutputFails(false);
    ASSERT_TRUE(WaitIdle());
    EXPECT_EQ(started_, Names({"A.WAV", "C.WAV", "D.WAV"}));
    EXPECT_TRUE(messages.Texts().isEmpty()) << messages.Texts().join(U(" | ")).toStdString();
  }
}

// Without a sound output from the start of a run (no sound server, no device) nothing can be
// heard: the run ends at the first file with one message, instead of trying the list without
// end, with endless play on or off; once the output is there, the next press plays.
TEST_F(SequencerTest, NoSoundOutputAtARunsStartEndsItWithOneMessage) {
  for (const char* name : {"MUSIC/A.WAV", "MUSIC/B.WAV", "MUSIC/C.WAV"}) Wav(name, 40);
  for (const char* saiseim : {"0,1,0,0,0,1,1,0", "0,0,0,0,0,1,1,0"}) {
    SCOPED_TRACE(saiseim);
    if (form) TearDown();
    started_.clear();
    WriteIni("SAISEIM=" + std::string(saiseim) + "\r\n");
    Start();
    int opens = 0;
    QObject::connect(&timers().Timer11, &QTimer::timeout, form.get(), [&] { ++opens; });
    SoundOutputFails(true);
    const int beeps = desktop::BeepCount();
    const auto seen = messages.Texts().size();
    ui().Button2->click();
    ASSERT_TRUE(WaitIdle(5000));
    EXPECT_EQ(messages.Texts().mid(seen),
              QStringList{U("サウンドデバイスを開けませんでした・・・")});
    EXPECT_EQ(opens, 1);
    EXPECT_EQ(desktop::BeepCount(), beeps + 1);
    EXPECT_TRUE(started_.empty());

    SoundOutputFails(false);
    StopAfter(1);
    ui().Button2->click();
    ASSERT_TRUE(WaitIdle());
    EXPECT_EQ(started_, Names({"A.WAV"}));
    EXPECT_EQ(messages.Texts().size(), seen + 1);
  }
}

// "Skip" moves on from an entry kept for the sound output, which went after the first file; the
// next one is kept in its place.
TEST_F(SequencerTest, SkipMovesOnFromAnEntryKeptForTheSoundOutput) {
  for (const char* name : {"MUSIC/A.WAV", "MUSIC/B.WAV", "MUSIC/C.WAV", "MUSIC/D.WAV"})
    Wav(name, 40);
  WriteIni("SAISEIM=0,1,0,0,0,1,1,0\r\n");
  Start();
  onStart_ = [this](int count) {
    if (count == 1) SoundOutputFails(true);
  };
  ui().Button2->click();
  ASSERT_TRUE(WaitUntil([&] { return st().play.DeviceFailures >= 4; }));
  EXPECT_EQ(st().lists.Positions[ListId::Files], 2);
  ui().Button10->click();
  const int failures = st().play.DeviceFailures;
  ASSERT_TRUE(WaitUntil([&] { return st().play.DeviceFailures >= failures + 3; }));
  EXPECT_EQ(st().lists.Positions[ListId::Files], 3);
  StopAfter(2);
  SoundOutputFails(false);
  ASSERT_TRUE(WaitIdle());
  EXPECT_EQ(started_, Names({"A.WAV", "D.WAV"}));
  EXPECT_TRUE(messages.Texts().isEmpty()) << messages.Texts().join(U(" | ")).toStdString();
}

// Having no entries differs from having only unplayable ones: both beep, but only the latter shows
// a message.
TEST_F(SequencerTest, EmptyListEndsWithABeepAndNoMessage) {
  const int beeps = desktop::BeepCount();
  StartWithMemoryList("0,1,0,0,0,1,1,0", "", {});
  ui().Button2->click();
  ASSERT_TRUE(WaitIdle());
  EXPECT_EQ(desktop::BeepCount(), beeps + 1);
  EXPECT_TRUE(messages.Texts().isEmpty());
}

TEST_F(SequencerTest, PlayRightAfterStopWaitsForTheOldChain) {
  // "中断" clears Playing at once; a play pressed before the chain has wound down must not run
  // a second chain beside the first.
  ThreeFiles();
  WriteIni("SAISEIM=0,0,0,0,0,1,1,0\r\n");
  Start();
  // The first A belongs to the old run and the second A begins the new one, which then plays to
  // the end. The early return keeps later starts from pressing the buttons again.
  onStart_ = [&](int count) {
    if (count != 1) return;
    ui().Button5->click();
    // The click is queued to run from the event loop once this notification has returned, while
    // the old chain may still have steps due.
    QTimer::singleShot(0, ui().Button2, &QPushButton::click);
  };
  ui().Button2->click();
  ASSERT_TRUE(WaitIdle());
  EXPECT_EQ(started_, Names({"A.WAV", "A.WAV", "B.WAV", "C.WAV"}));
}

TEST_F(SequencerTest, PlayWhileBusyIsRefusedWithABeep) {
  ThreeFiles();
  WriteIni("SAISEIM=0,0,0,0,0,1,1,0\r\n");
  Start();
  st().run.Busy = 1;
  const int beeps = desktop::BeepCount();
  ui().Button2->click();
  EXPECT_EQ(desktop::BeepCount(), beeps + 1);
  // No timer may have been armed by the refused press, which Idle checks along with Playing.
  EXPECT_TRUE(Idle());
  st().run.Busy = 0;
}

TEST_F(SequencerTest, EnterIsTheDefaultButtonAndEscTheCancelButton) {
  ThreeFiles();
  WriteIni("SAISEIM=0,1,0,0,0,1,1,0\r\n");
  Start();
  // Waits for a first start but gives up as soon as the run ends, so a run that plays nothing
  // returns false instead of hanging the test.
  const auto firstStart = [&] {
    while (started_.empty() && st().run.Playing == 1) QTest::qWait(1);
    return !started_.empty();
  };
  QTest::keyClick(ui().ListBox4, Qt::Key_Return);
  ASSERT_TRUE(firstStart()) << "Enter in the file list presses 再生";
  QTest::keyClick(ui().ListBox4, Qt::Key_Escape);
  EXPECT_EQ(st().run.Playing, 0) << "Esc presses 中断";
  ASSERT_TRUE(WaitIdle());

  // A push button with the focus takes Enter itself: 中断 stops instead of a new start.
  started_.clear();
  ui().Button2->click();
  ASSERT_TRUE(firstStart());
  // With the focus in the list, Enter reached the default button 再生; moving the focus to 中断 is
  // what changes its meaning here.
  ui().Button5->setFocus();
  QTest::keyClick(ui().Button5, Qt::Key_Return);
  EXPECT_EQ(st().run.Playing, 0);
  ASSERT_TRUE(WaitIdle());
  // A second file may have begun before the key was handled, so two starts are accepted. Endless
  // play is on, so the run could not have ended without the stop.
  EXPECT_LE(started_.size(), 2u);
}

TEST_F(SequencerTest, WithoutTheExtensionListsNothingPlaysAndNothingBreaks) {
  // The close sequence frees the lists; a step of the chain that comes after must not fail.
  ThreeFiles();
  WriteIni("SAISEIM=0,0,0,0,0,1,1,0\r\n");
  Start();
  // The list is emptied after Start, because building the window fills it.
  st().play.PlayExtensions.clear();
  ui().Button2->click();
  ASSERT_TRUE(WaitIdle());
  EXPECT_TRUE(started_.empty());
}

TEST_F(SequencerTest, AutomaticStartPressesPlay) {
  ThreeFiles();
  WriteIni("SAISEIM=0,0,1,0,0,1,1,0\r\n");
  Start();
  // Idle counts Timer1 as activity, so WaitIdle cannot return before the automatic start has taken
  // place.
  EXPECT_TRUE(timers().Timer1.isActive());
  ASSERT_TRUE(WaitIdle());
  EXPECT_EQ(started_, Names({"A.WAV", "B.WAV", "C.WAV"}));
}

TEST_F(SequencerTest, FileNamesWithBlanksAndQuotes) {
  // A blank stays inside the one file name; a host name's double quote is a character of its own
  // in the program's name, so that file plays too.
  Wav("MUSIC/A B.WAV", 40);
  // The word alias in the next name is also a keyword of the MCI open command, so that file plays
  // only if its path is passed as one unit.
  Wav("MUSIC/Q\"1.WAV", 40);
  Wav("MUSIC/Z alias x.WAV", 40);
  WriteIni("SAISEIM=0,0,0,0,0,1,1,0\r\n");
  Start();
  ASSERT_EQ(ui().ListBox4->Count(), 3);
  ui().Button2->click();
  ASSERT_TRUE(WaitIdle());
  EXPECT_EQ(started_, Names({"A B.WAV", "Q\"1.WAV", "Z ALIAS X.WAV"}));
}

}  // namespace
}  // namespace velok::test
