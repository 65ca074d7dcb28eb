// The chain learns of a file's end from the device, not from its once-a-second poll: the polls of
// these tests never come unless a test makes one, so every file that ends here ended because its
// device told so. A seek plays on at once for the same reason.
#include <gtest/gtest.h>

#include <QCoreApplication>
#include <QTest>

#include <algorithm>
#include <chrono>
#include <fstream>
#include <iterator>
#include <optional>
#include <string>
#include <thread>
#include <vector>

#include "platform/dos/pathtext.h"
#include "platform/mci/mci.h"
#include "platform/mci/smfwriter.h"
#include "playerchain.h"
#include "wentround.h"

namespace velok::test {
namespace {

// What the disk driver has written to path, as 16-bit samples.
std::vector<std::int16_t> Capture(const std::string& path) {
  std::ifstream in(path, std::ios::binary);
  const std::string bytes((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
  std::vector<std::int16_t> samples(bytes.size() / 2);
  for (std::size_t i = 0; i < samples.size(); ++i) {
    samples[i] = static_cast<std::int16_t>(static_cast<unsigned char>(bytes[2 * i]) |
                                           static_cast<unsigned char>(bytes[2 * i + 1]) << 8);
  }
  return samples;
}

class DeviceFinishTest : public PlayerChain {
 protected:
  DeviceFinishTest() {
    QObject::connect(&player_, &Player::EntryChanged, &watch_,
                     [this](const std::string& entry) { entries_seen_.push_back(entry); });
    QObject::connect(&control_, &PlaybackControl::FileStarted, &watch_,
                     [this](const std::string&) { ++starts_; });
  }
  static std::string Status(const char* item) {
    std::string reply;
    mci::mciSendString(std::string("status Zorpa ") + item, &reply, 30, 0);
    return reply;
  }

  const QObject watch_;
  std::vector<std::string> entries_seen_;
  int starts_ = 0;
};

TEST_F(DeviceFinishTest, EachFileEndsWhenItsDeviceFinishesWithoutAPoll) {
  WriteFiles(300);
  ASSERT_TRUE(player_.Play());
  ASSERT_TRUE(QTest::qWaitFor([&] { return entries_seen_.size() >= 4; }, 20000))
      << "the run stands at " << EntryName() << ", waiting for a poll";
  EXPECT_EQ(std::vector<std::string>(entries_seen_.begin(), entries_seen_.begin() + 4),
            std::vector<std::string>({entries_[0], entries_[1], entries_[2], entries_[0]}));
}

// The device finishes once its sound is all handed to the output, which plays it a while later:
// the step that ended ONE read its heard position short of its end, and TWO opened at once.
TEST_F(DeviceFinishTest, TheNextFileOpensBeforeThePreviousHasAllBeenHeard) {
  constexpr int kMs = 300;
  WriteFiles(kMs);
  std::optional<std::int32_t> heardAtTwo;
  const QObject watch;  // the connection ends with the test's own values
  QObject::connect(&control_, &PlaybackControl::FileStarted, &watch, [&](const std::string&) {
    // TWO has not been polled yet: the position is the last one ONE's device gave.
    if (starts_ == 2) heardAtTwo = play_.TrackPosition;
  });
  ASSERT_TRUE(player_.Play());
  ASSERT_TRUE(QTest::qWaitFor([&] { return heardAtTwo.has_value(); }, 20000))
      << "the run stands at " << EntryName() << ", waiting for a poll";
  EXPECT_LT(*heardAtTwo, kMs) << "ONE had been heard whole before TWO opened";
}

TEST_F(DeviceFinishTest, ARemoteSeekPlaysOnAndItsEndIsStillTold) {
  ASSERT_NO_FATAL_FAILURE(StartRun());
  // The seek's own play asks for the end too: the file ends from there with no poll.
  remote_.Seek(qlonglong{kWavMs - 200} * 1000);
  ASSERT_TRUE(QTest::qWaitFor([&] { return EntryName() == "TWO.WAV"; }, 20000))
      << "the run stands at " << EntryName() << ", waiting for a poll";
}

TEST_F(DeviceFinishTest, ALateNotificationOfAClosedFileDoesNothing) {
  WriteFiles(300);
  ASSERT_NO_FATAL_FAILURE(StartRun());
  // ONE finishes while the window is busy: its notification waits in the queue.
  const auto limit = std::chrono::steady_clock::now() + std::chrono::seconds(20);
  while (Status("mode") != "stopped") {
    ASSERT_LT(std::chrono::steady_clock::now(), limit);
    std::this_thread::sleep_for(std::chrono::milliseconds(1));
  }
  // Still busy, the window ends ONE by a skip and starts TWO by hand, long now so that it plays on.
  play_.SkipRequest = Skip::Forward;
  ASSERT_TRUE(control_.PollNow());
  timers_.Timer4.stop();
  WriteFiles(kWavMs);
  play_.SkipRequest = Skip::EndOfFile;
  play_.CurrentFile = entries_[1];
  control_.Timer11Timer();
  ASSERT_EQ(EntryName(), "TWO.WAV");
  // The window is free: ONE's notification comes, and TWO plays on.
  QCoreApplication::processEvents();
  EXPECT_EQ(EntryName(), "TWO.WAV");
  EXPECT_TRUE(timers_.Timer3.isActive()) << "TWO was ended by ONE's notification";
  EXPECT_EQ(Status("mode"), "playing");
}

TEST_F(DeviceFinishTest, ASingleEntryPlayedEndlesslyRepeatsOnTheDeviceAsOneStart) {
  WriteFiles(300);
  play_.PlayStep = Step::Single;
  play_.Options.Endless = true;
  SetPlayPosition(1);
  ASSERT_TRUE(player_.Play());
  const auto started = [&] { return starts_; };
  ASSERT_TRUE(WentRound(started)) << "the file started " << starts_ << " times";
  EXPECT_EQ(starts_, 1) << "the file history would record it at every round";
  EXPECT_EQ(EntryName(), "TWO.WAV");
  EXPECT_EQ(Status("mode"), "playing");

  // Another order, or endless play off, leaves the file repeating until it is skipped.
  player_.SetEndless(false);
  player_.SetPlayStep(Step::Sequential);
  ASSERT_TRUE(WentRound(started)) << "the file started " << starts_ << " times";
  EXPECT_EQ(starts_, 1);
  player_.Next();
  ASSERT_NO_FATAL_FAILURE(Poll());
  EXPECT_EQ(EntryName(), "THREE.WAV");
}

TEST_F(DeviceFinishTest, ADragsManySeeksPlayOnOnceAndAtOnce) {
  ASSERT_NO_FATAL_FAILURE(StartRun());
  int resumed = 0;
  const QObject watch;  // the count ends with the test's own values
  QObject::connect(&control_, &PlaybackControl::Resumed, &watch, [&] { ++resumed; });
  for (int ms = 1000; ms <= 5000; ms += 100) player_.SeekTo(ms);
  EXPECT_EQ(player_.State(), PlayerState::Paused);
  ASSERT_TRUE(Settle());
  EXPECT_EQ(resumed, 1) << "the drag's seeks play on once, and at once";
  EXPECT_EQ(player_.State(), PlayerState::Playing);
  EXPECT_FALSE(play_.ResumePending);
  EXPECT_EQ(Status("mode"), "playing");
  EXPECT_GE(std::stoi(Status("position")), 5000 / play_.BarScale * play_.BarScale - 1);
}

// Three files in order come out of the output back to back: after ONE's last sample TWO's first,
// with not one sample of silence between them.
TEST_F(DeviceFinishTest, FilesInOrderComeOutBackToBackWithNoAddedSilence) {
  std::vector<std::int16_t> expected;
  std::uint32_t x = 12345;
  for (std::size_t i = 0; i < entries_.size(); ++i) {
    // Noise with no zero sample, so that the capture shows where each file starts.
    std::vector<std::int16_t> samples(8000 * 3 / 10);
    for (auto& v : samples) {
      x = x * 1103515245u + 12345u;
      v = static_cast<std::int16_t>((x >> 20) | 1);
    }
    drives_.WriteFile("c/MUSIC/" + dos::FileNamePart(entries_[i]), mci::WavPcm16(8000, 1, samples));
    expected.insert(expected.end(), samples.begin(), samples.end());
  }
  ASSERT_TRUE(player_.Play());
  const std::string heard = audioDir_.filePath(QStringLiteral("out.raw")).toStdString();
  std::vector<std::int16_t> captured;
  ASSERT_TRUE(QTest::qWaitFor(
      [&] {
        captured = Capture(heard);
        const auto first =
            std::find_if(captured.begin(), captured.end(), [](std::int16_t s) { return s != 0; });
        if (captured.end() - first < static_cast<long>(expected.size())) return false;
        captured.erase(captured.begin(), first);
        return true;
      },
      20000))
      << "the output held " << captured.size() << " samples";
  captured.resize(expected.size());
  // The samples the output gave as the files hold them, from the first on.
  const auto same =
      std::mismatch(captured.begin(), captured.end(), expected.begin()).first - captured.begin();
  EXPECT_EQ(same, static_cast<long>(expected.size()))
      << "the output left the three files at sample " << same << " (each holds "
      << expected.size() / 3 << ")";
}

}  // namespace
}  // namespace velok::test
