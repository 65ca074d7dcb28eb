// The desktop's remote control moving the play bar: Seek and SetPosition with any numbers a
// caller sends, without a session bus.
#include "mpris/mediaplayer.h"

#include <gtest/gtest.h>

#include <QCheckBox>
#include <QRadioButton>
#include <QScrollBar>
#include <QSignalSpy>
#include <QTest>
#include <limits>

#include "platform/mci/mci.h"
#include "playfixture.h"

namespace velok::test {
namespace {

constexpr qlonglong kMost = std::numeric_limits<qlonglong>::max();
constexpr qlonglong kLeast = std::numeric_limits<qlonglong>::min();

class MediaPlayerTest : public PlayFixture {
 protected:
  // Plays a 100000 ms MIDI, then a short WAV, with the bar on; the polls are made by the test.
  void StartLong() {
    Midi("MUSIC/LONG.MID", 100000);
    Wav("MUSIC/SHORT.WAV", 40);
    WriteIni("SAISEIM=0,0,0,0,0,1,1,0\r\nSAISEIBAR=1\r\n");
    Start();
    timers().SetPollIntervals(60000, 60000);
    ui().Button2->click();
    ASSERT_TRUE(QTest::qWaitFor([&] { return !started_.empty(); }));
    ASSERT_TRUE(mediaPlayer().CanSeek());
  }
  static qlonglong DevicePosition() {
    std::string reply;
    mci::mciSendString("status Zorpa position", &reply, 30, 0);
    return std::stoll(reply);
  }
  // Runs the calls queued for the event loop.
  static void Settle() { QTest::qWait(0); }
  QDBusObjectPath Track() {
    return mediaPlayer().Metadata().value(QStringLiteral("mpris:trackid")).value<QDBusObjectPath>();
  }
};

TEST_F(MediaPlayerTest, SeekBeforeTheStartIsTheStartAndAnyOffsetWithinMovesTheBar) {
  StartLong();
  // Held, the device stands still, so that the position a seek starts from is the one read here,
  // however long the call takes to come round on a busy machine; a seek leaves it held.
  mediaPlayer().Pause();
  Settle();
  for (const qlonglong offset : {qlonglong{50'000'000}, -qlonglong{80'000'000}, kLeast}) {
    SCOPED_TRACE(offset);
    const qlonglong from = mediaPlayer().Position();
    mediaPlayer().Seek(offset);
    Settle();
    EXPECT_EQ(DevicePosition(), std::max<qlonglong>(0, from / 1000 + offset / 1000));
    EXPECT_EQ(started_.size(), 1u);
  }
  EXPECT_EQ(DevicePosition(), 0);
}

TEST_F(MediaPlayerTest, SeekPastTheEndStartsTheNextFileWhateverTheOffset) {
  for (const qlonglong offset : {kMost, qlonglong{100'001'000}}) {
    SCOPED_TRACE(offset);
    started_.clear();
    StartLong();
    mediaPlayer().Seek(offset);
    timers().SetPollIntervals(10, 5);  // the skip waits for the stop on the polls
    ASSERT_TRUE(QTest::qWaitFor([&] { return started_.size() == 2; }));
    EXPECT_EQ(started_.back(), "SHORT.WAV");
    ASSERT_TRUE(WaitIdle());
  }
}

TEST_F(MediaPlayerTest, SetPositionOutsideTheFileOrForAnotherTrackDoesNothing) {
  StartLong();
  // Held, so that the device stands where the last seek put it.
  mediaPlayer().Pause();
  Settle();
  mediaPlayer().SetPosition(Track(), 30'000'000);
  Settle();
  EXPECT_EQ(DevicePosition(), 30'000);
  const qlonglong there = DevicePosition();
  const QDBusObjectPath other(QStringLiteral("/org/mpris/MediaPlayer2/velok/track/99"));
  for (const auto& [track, position] :
       {std::pair{Track(), qlonglong{100'000'001}}, std::pair{Track(), kMost},
        std::pair{Track(), qlonglong{-1}}, std::pair{Track(), kLeast},
        std::pair{other, qlonglong{10'000'000}}}) {
    SCOPED_TRACE(position);
    mediaPlayer().SetPosition(track, position);
    Settle();
    EXPECT_EQ(DevicePosition(), there);
  }
  EXPECT_EQ(started_.size(), 1u);
}

// The remote sets the order and endless play as the radio group and "無限@" do, and they show it;
// a click on either is heard by the desktop.
TEST_F(MediaPlayerTest, LoopStatusAndShuffleShowOnTheWindowAndItsClicksAreAnnounced) {
  WriteIni("SAISEIM=0,0,0,0,0,1,1,0\r\n");
  Start();
  QSignalSpy announced(&mediaPlayer(), &MediaPlayer::PropertiesChanged);
  ui().CheckBox1->setChecked(false);
  ui().RadioGroup1Item0->click();
  ui().CheckBox1->click();
  EXPECT_EQ(mediaPlayer().LoopStatus(), QStringLiteral("Playlist"));
  ASSERT_FALSE(announced.isEmpty());
  EXPECT_EQ(announced.last().at(0).toMap().value(QStringLiteral("LoopStatus")).toString(),
            QStringLiteral("Playlist"));
  ui().RadioGroup1Item3->click();
  EXPECT_TRUE(announced.last().at(0).toMap().value(QStringLiteral("Shuffle")).toBool());

  mediaPlayer().SetLoopStatus(QStringLiteral("Track"));
  EXPECT_TRUE(ui().CheckBox1->isChecked());
  EXPECT_TRUE(ui().RadioGroup1Item2->isChecked());
  EXPECT_EQ(st().play.PlayStep, Step::Single);
  mediaPlayer().SetShuffle(true);
  EXPECT_TRUE(ui().RadioGroup1Item3->isChecked());
  mediaPlayer().SetLoopStatus(QStringLiteral("None"));
  EXPECT_FALSE(ui().CheckBox1->isChecked());
  EXPECT_FALSE(st().play.Options.Endless);
}

}  // namespace
}  // namespace velok::test
