// Opening, the length and the bar's scale, the position poll and the end of a file.
#include <gtest/gtest.h>

#include <QScrollBar>
#include <QTest>
#include <algorithm>

#include "messages.h"
#include "platform/desktop/desktop.h"
#include "platform/mci/mci.h"
#include "playback/playbackcontrol.h"
#include "playback/sequencer.h"
#include "playfixture.h"
#include "ui/text.h"
#include "ui/waitpass.h"

namespace velok::test {
namespace {

TEST(OpenCommand, PathIsOneQuotedFileNameOrNothing) {
  EXPECT_EQ(PlaybackControl::OpenCommand("C:\\MUSIC\\A.WAV"),
            "Open \"C:\\MUSIC\\A.WAV\" alias Zorpa wait");
  // Inside the quotes, words such as "alias" and "wait" are part of the file name and not of the
  // command.
  EXPECT_EQ(PlaybackControl::OpenCommand("C:\\MY MUSIC\\x alias y wait.WAV"),
            "Open \"C:\\MY MUSIC\\x alias y wait.WAV\" alias Zorpa wait");
  // A quote in the path would end the file name early and let the rest act as command words, so
  // the result is empty.
  EXPECT_EQ(PlaybackControl::OpenCommand("C:\\A\" alias Other wait \".WAV"), "");
  // The command stays within 255 bytes: a path of 231 bytes fits, 232 do not.
  EXPECT_EQ(PlaybackControl::OpenCommand("C:\\" + std::string(224, 'X') + ".WAV").size(), 255u);
  // The fixed text around the path takes 24 bytes, so 3 + 225 + 4 = 232 would make 256.
  EXPECT_TRUE(PlaybackControl::OpenCommand("C:\\" + std::string(225, 'X') + ".WAV").empty());
}

class PlaybackControlTest : public PlayFixture {
 protected:
  // Plays the one file of C:\MUSIC with the polls held back, so the test makes them itself.
  TForm1& StartOne() {
    WriteIni("SAISEIM=0,0,0,0,0,1,1,0\r\n");
    TForm1& f = Start();
    // At a minute apart the timers do not fire during a test; each poll is a direct call to
    // Timer3Timer.
    timers().SetPollIntervals(60000, 60000);
    // The wait below also ends when the run stops without starting a file, so callers check
    // started_ before anything else. It must be empty on entry, or the wait returns at once.
    ui().Button2->click();
    while (started_.empty() && st().run.Playing == 1) QTest::qWait(1);
    return f;
  }
};

TEST_F(PlaybackControlTest, LengthGivesTheBarItsRangeAndScale) {
  const struct {
    int ms;
    bool midi;
    const char* label5;
    int maximum;
    int scale;
  } cases[] = {
      {300, false, "0", 300, 1},  {511, false, "0", 511, 1},       {512, false, "0", 512, 1},
      {1500, false, "1", 512, 2}, {200000, true, "200", 512, 390},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.ms);
    started_.clear();
    if (c.midi)
      Midi("MUSIC/T.MID", c.ms);
    else
      Wav("MUSIC/T.WAV", c.ms);
    // What the open leaves as the file starts: a short one may end as soon as its device tells.
    struct {
      std::string label5, label6;
      int maximum = -1, value = -1;
      bool polled = false;
    } seen;
    onStart_ = [&](int) {
      seen = {ui().Label5->text().toStdString(), ui().Label6->text().toStdString(),
              ui().ScrollBar1->maximum(), ui().ScrollBar1->value(), timers().Timer3.isActive()};
    };
    StartOne();
    ASSERT_EQ(started_.size(), 1u);
    EXPECT_EQ(st().play.TrackLength, c.ms);
    EXPECT_EQ(seen.label5, c.label5);
    EXPECT_EQ(seen.label6, "0");
    EXPECT_EQ(seen.maximum, c.maximum);
    EXPECT_EQ(seen.value, 0);
    EXPECT_EQ(st().play.BarScale, c.scale);
    EXPECT_TRUE(seen.polled);
    EXPECT_EQ(static_cast<int>(st().play.WrapGuard) & 1, 1);
    TearDown();
    std::remove(drives.Host(c.midi ? "c/MUSIC/T.MID" : "c/MUSIC/T.WAV").c_str());
  }
}

TEST_F(PlaybackControlTest, EmptyFileEndsAtTheFirstPoll) {
  Wav("MUSIC/EMPTY.WAV", 0);
  StartOne();
  ASSERT_EQ(started_.size(), 1u);
  EXPECT_EQ(st().play.TrackLength, 0);
  EXPECT_EQ(ui().Label5->text().toStdString(), "0");
  playbackControl().Timer3Timer();
  EXPECT_FALSE(timers().Timer3.isActive());
  EXPECT_TRUE(timers().Timer4.isActive()) << "the sequencer advances";
  // The status query fails once the alias is gone, which is how the tests see that the device was
  // closed.
  EXPECT_NE(mci::mciSendString("status Zorpa position", nullptr, 0, 0), 0u) << "device closed";
}

TEST_F(PlaybackControlTest, PollShowsThePositionAndEndsOnSkipOrAFailedQuery) {
  Midi("MUSIC/LONG.MID", 100000);
  StartOne();
  ASSERT_EQ(started_.size(), 1u);
  // The device stands at 49920 ms: the poll shows 49 s and bar unit 49920 / 195.
  ASSERT_EQ(playbackControl().Send("pause ZORPA wait").result, 0u);
  // The pause before this holds the device still, so the poll reads exactly 49920.
  ASSERT_EQ(playbackControl().Send("seek Zorpa to 49920 wait").result, 0u);
  playbackControl().Timer3Timer();
  EXPECT_EQ(st().play.TrackPosition, 49920);
  EXPECT_EQ(ui().Label6->text().toStdString(), "49");
  // The length gives a scale of 100000 / 512 = 195, and 49920 / 195 is exactly 256.
  EXPECT_EQ(ui().ScrollBar1->value(), 256);
  EXPECT_TRUE(timers().Timer3.isActive()) << "still playing";
  EXPECT_EQ(timers().Timer3.interval(), 60000);

  // A failed position query ends the file as if it had reached its end.
  mci::mciSendString("close Zorpa", nullptr, 0, 0);
  playbackControl().Timer3Timer();
  EXPECT_EQ(st().play.TrackPosition, 49920) << "keeps its last value";
  EXPECT_FALSE(timers().Timer3.isActive());
  EXPECT_TRUE(timers().Timer4.isActive());
}

TEST_F(PlaybackControlTest, SkipEndsTheFileAtTheNextPoll) {
  Midi("MUSIC/LONG.MID", 100000);
  Midi("MUSIC/NEXT.MID", 100000);
  StartOne();
  // The skip takes effect in the poll, called by hand on the next line; Timer4 then has to run for
  // real before the second file starts.
  ui().Button10->click();
  playbackControl().Timer3Timer();
  EXPECT_TRUE(timers().Timer4.isActive());
  while (started_.size() < 2 && st().run.Playing == 1) QTest::qWait(1);
  EXPECT_EQ(started_, std::vector<std::string>({"LONG.MID", "NEXT.MID"}));
}

TEST_F(PlaybackControlTest, StopRequestClosesTheDeviceAndEndsTheRun) {
  Midi("MUSIC/LONG.MID", 100000);
  TForm1& f = StartOne();
  ui().Button5->click();
  // The click clears Playing at once, while the closed device and the idle title are checked only
  // after the poll that follows.
  EXPECT_EQ(st().run.Playing, 0);
  playbackControl().Timer3Timer();
  EXPECT_TRUE(Idle());
  EXPECT_EQ(f.windowTitle(), Q(st().play.IdleTitle));
  EXPECT_NE(mci::mciSendString("status Zorpa position", nullptr, 0, 0), 0u) << "device closed";
}

TEST_F(PlaybackControlTest, CloseWhilePlayingEndsTheFileItselfAndTheDeviceFadesOut) {
  // The tone still sounds when the window closes: the output keeps real time.
  unsetenv("SDL_DISKAUDIODELAY");
  Wav("MUSIC/TONE.WAV", 60000);
  StartOne();
  ASSERT_EQ(started_, std::vector<std::string>({"TONE.WAV"}));
  ASSERT_TRUE(WaitUntil([&] { return Audio().size() > 4000; }));
  ASSERT_TRUE(timers().Timer3.isActive());

  // The polls are held back for a minute, and the wait passes are as short as they come: a close
  // that waited for the next poll to end the file would give up after its 60000 passes.
  SetWaitPassMilliseconds(0);
  const int beeps = desktop::BeepCount();
  const bool closed = Close();
  SetWaitPassMilliseconds(1);
  EXPECT_TRUE(closed);
  EXPECT_EQ(desktop::BeepCount(), beeps);
  EXPECT_TRUE(messages.Texts().isEmpty()) << messages.Texts().join(U(" | ")).toStdString();
  EXPECT_EQ(mci::mciSendString("status Zorpa mode", nullptr, 0, 0), mci::mciErrInvalidDeviceName)
      << "the device is closed";

  // The tone faded out: the output ends in silence, not in the middle of a wave.
  const std::string audio = Audio();
  ASSERT_GT(audio.size(), 512u);
  const auto sounding = [&](std::size_t from, std::size_t bytes) {
    return std::count_if(audio.begin() + static_cast<long>(from),
                         audio.begin() + static_cast<long>(from + bytes),
                         [](char byte) { return byte != 0; });
  };
  EXPECT_EQ(sounding(audio.size() - 512, 512), 0) << "bytes of sound in the last 256 samples";
  EXPECT_GT(sounding(0, 4000), 1000) << "bytes of sound at the start";
}

}  // namespace
}  // namespace velok::test
