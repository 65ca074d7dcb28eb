// Files played one after the other as the play chain plays them, through SDL's disk driver at a
// real-time pace: each file's first frame follows the one before's last frame (a song's last
// frame being the end of its release), with no sample of silence between; a song's end rings out
// the same way in every run; a repeat plays on without a seam.
#include <gtest/gtest.h>

#include <algorithm>
#include <atomic>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <map>
#include <thread>

#include "audiocapture.h"
#include "midibytes.h"
#include "noise.h"
#include "platform/mci/mci.h"
#include "platform/mci/player.h"
#include "platform/mci/sequencersource.h"
#include "platform/mci/smfwriter.h"
#include "platform/mci/wavesource.h"

namespace velok::test {
namespace {

using mci::WavPcm16;

constexpr std::size_t kRate = 44100;
// The last 64 frames of a ring-out are not all digital silence: it ends where it died away.
constexpr std::size_t kEdge = 64;
// A ring-out ends below -60 dBFS.
constexpr int kMinus60dB = 33;

// Stereo noise with no zero sample, so that a file is found in the capture by its first samples.
std::vector<std::int16_t> Noise(std::size_t frames, std::uint32_t seed) {
  return NoiseSamples(frames * 2, seed);
}

// A string chord struck at the start and released after half a second, in a song of 0.5 s.
std::string Chord() {
  return Header(0, 1, 480) +
         Track(Bytes({0, 0xC0, 48, 0, 0x90, 60, 110, 0, 64, 110, 0, 67, 110}) + Vlq(480) +
               Bytes({0x80, 60, 0, 0, 64, 0, 0, 67, 0}) + EndOfTrack(0));
}

// Where needle starts in haystack, at or after from; npos when nowhere.
std::size_t Find(const std::vector<std::int16_t>& haystack, const std::vector<std::int16_t>& needle,
                 std::size_t from = 0) {
  auto it = std::search(haystack.begin() + static_cast<long>(from), haystack.end(), needle.begin(),
                        needle.end());
  return it == haystack.end() ? std::string::npos : static_cast<std::size_t>(it - haystack.begin());
}

bool AllZero(const std::vector<std::int16_t>& s, std::size_t begin, std::size_t end) {
  return std::all_of(s.begin() + static_cast<long>(begin), s.begin() + static_cast<long>(end),
                     [](std::int16_t v) { return v == 0; });
}

class Gapless : public AudioCapture {
 protected:
  void SetUp() override {
    AudioCapture::SetUp();
    unsetenv("SDL_DISKAUDIODELAY");  // the driver's default: one buffer's time per buffer
    wavA_ = Noise(kRate / 2, 7);
    wavB_ = Noise(kRate / 3, 8);
    paths_["a.wav"] = WriteFile("a.wav", WavPcm16(kRate, 2, wavA_));
    paths_["b.wav"] = WriteFile("b.wav", WavPcm16(kRate, 2, wavB_));
    paths_["chord.mid"] = WriteFile("chord.mid", Chord());
    // Mono at half the rate: the output, opened at the first file's format, converts it.
    paths_["mono.wav"] = WriteFile(
        "mono.wav", WavPcm16(kRate / 2, 1, std::vector<std::int16_t>(kRate / 2 / 2, 12000)));
  }

  // Each file as the play chain plays it: open and play, and once the device has finished, stop,
  // rewind and close it and open the next 300 ms later. The last is played until it is heard.
  void PlayInTurn(const std::vector<std::string>& names) {
    for (std::size_t i = 0; i < names.size(); ++i) {
      Ok("Open " + paths_[names[i]] + " alias Zorpa wait");
      if (i + 1 == names.size()) {
        Ok("play Zorpa wait");
        Ok("Close Zorpa wait");
        return;
      }
      Ok("play Zorpa");
      for (int polls = 0; polls < 1000; ++polls) {
        Ok("status Zorpa mode");
        if (Reply() == "stopped") break;
        std::this_thread::sleep_for(std::chrono::milliseconds(10));
      }
      EXPECT_EQ(Reply(), "stopped") << names[i] << " finishes";
      Ok("Stop Zorpa wait");
      Ok("seek Zorpa to start wait");
      Ok("Close Zorpa wait");
      std::this_thread::sleep_for(std::chrono::milliseconds(300));
    }
  }

  // The song's first frames as the sequencer renders them.
  std::vector<std::int16_t> SongStart(std::size_t frames) {
    unsigned error = 0;
    std::unique_ptr<mci::Source> song = mci::OpenSequencerSource(paths_["chord.mid"], &error);
    if (!song) return {};
    std::vector<std::int16_t> out(frames * 2);
    song->Render(out.data(), frames);
    return out;
  }

  std::vector<std::int16_t> wavA_, wavB_;
  std::map<std::string, std::string> paths_;
};

TEST_F(Gapless, EachFileFollowsTheOneBeforeWithNoSampleBetween) {
  const std::vector<std::int16_t> songStart = SongStart(kRate / 2);
  const long songOnset = FirstLoud(songStart, 0, 0);
  ASSERT_GE(songOnset, 0);
  // The chord starts on the song's first frame: its first sound is in the synthesizer's first
  // block, with no silence of the limiter's look-ahead before it.
  EXPECT_LT(songOnset, 64) << "frames of silence before the song's first sound";
  struct Case {
    const char* first;
    const char* second;
  } cases[] = {{"a.wav", "b.wav"}, {"chord.mid", "b.wav"}, {"a.wav", "chord.mid"}};
  for (const Case& c : cases) {
    SCOPED_TRACE(std::string(c.first) + " then " + c.second);
    std::remove(outPath_.c_str());
    PlayInTurn({c.first, c.second});
    const std::vector<std::int16_t> out = CloseAndCapture();
    if (std::string(c.first) == "a.wav") {
      const std::size_t a = Find(out, wavA_);
      ASSERT_NE(a, std::string::npos) << "the first file is whole";
      const std::size_t next = a + wavA_.size();
      if (std::string(c.second) == "b.wav") {
        ASSERT_GE(out.size(), next + wavB_.size());
        EXPECT_TRUE(std::equal(wavB_.begin(), wavB_.end(), out.begin() + static_cast<long>(next)))
            << "the second file starts on the frame after the first one's last";
      } else {
        // The synthesizer's first output frames are those of its first block, not a file's.
        const long song = FirstLoud(out, next, 0);
        ASSERT_GE(song, 0);
        EXPECT_LT(static_cast<std::size_t>(song) - next,
                  static_cast<std::size_t>(songOnset) + 2 * kEdge)
            << "the song starts on the frame after the file's last";
        EXPECT_GT(Peak(out, next, next + kRate / 2), 1000) << "the chord sounds";
      }
    } else {
      const std::size_t b = Find(out, wavB_);
      ASSERT_NE(b, std::string::npos) << "the second file is whole";
      const long song = FirstLoud(out, 0, 0);
      ASSERT_GE(song, 0);
      ASSERT_GT(b, static_cast<std::size_t>(song) + kRate) << "the song and its release come first";
      EXPECT_FALSE(AllZero(out, b - 2 * kEdge, b)) << "no silence between the release and the file";
      EXPECT_LE(Peak(out, b - 2 * 1024, b), kMinus60dB) << "the release had died away";
    }
  }
}

// Two songs in turn: the synthesizer is free for the second once the first has finished and
// closed, its release still to be heard; and a file of another format is converted, the output
// playing on. Between the first sound and the last, no run of digital silence.
TEST_F(Gapless, ASecondSongAndAnotherFormatFollowWithNoSilence) {
  const std::size_t lead = static_cast<std::size_t>(FirstLoud(SongStart(kRate / 10), 0, 0)) / 2;
  for (const char* second : {"chord.mid", "mono.wav"}) {
    SCOPED_TRACE(second);
    std::remove(outPath_.c_str());
    PlayInTurn({"chord.mid", second});
    const std::vector<std::int16_t> out = CloseAndCapture();
    const long first = FirstLoud(out, 0, 0);
    std::size_t last = out.size();
    while (last > 0 && out[last - 1] == 0) --last;
    ASSERT_GE(first, 0);
    EXPECT_GT(last - static_cast<std::size_t>(first), 2 * kRate * 2 / 2) << "both are heard";
    std::size_t silent = 0, longest = 0;
    for (std::size_t i = static_cast<std::size_t>(first); i + 1 < last; i += 2) {
      silent = out[i] == 0 && out[i + 1] == 0 ? silent + 1 : 0;
      longest = std::max(longest, silent);
    }
    // A song starts with the silence its own first frames hold (the limiter's look-ahead).
    EXPECT_LT(longest, lead + kEdge) << "frames of silence in a row";
    if (std::string(second) == "mono.wav") {
      // Its 0.5 s at the output's rate, on both sides (the song before stays below its level).
      std::size_t level = 0;
      for (std::size_t i = last - std::min<std::size_t>(last, 2 * kRate); i + 1 < last; i += 2)
        level += out[i] > 11000 && out[i + 1] > 11000 ? 1 : 0;
      EXPECT_NEAR(static_cast<double>(level), kRate / 2.0, 64);
    }
  }
}

// The release of a chord at the song's end is heard until it has died away below -60 dBFS, and
// the device finishes at the same frame in every run of the program; the chain's stop, rewind and
// close after that leave it whole. Each run is a process of its own, with a synthesizer of its own.
TEST_F(Gapless, ASongsEndRingsOutTheSameInEveryRun) {
  GTEST_FLAG_SET(death_test_style, "threadsafe");
  // A run's process starts this test anew: it keeps the first process's folder for the captures,
  // and nothing but the runs comes before its own.
  setenv("VELOK_TEST_CAPTURE", outPath_.c_str(), 0);
  const std::string base = std::getenv("VELOK_TEST_CAPTURE");
  constexpr int kRuns = 5;
  for (int run = 0; run < kRuns; ++run) {
    EXPECT_EXIT(
        {
          setenv("SDL_DISKAUDIOFILE", (base + std::to_string(run)).c_str(), 1);
          setenv("SDL_DISKAUDIODELAY", "0", 1);
          bool ok = true;
          for (const std::string& command :
               {"open " + paths_["chord.mid"] + " alias Zorpa wait", std::string("play Zorpa wait"),
                std::string("Stop Zorpa wait"), std::string("seek Zorpa to start wait"),
                std::string("close all wait")})
            ok = ok && mci::mciSendString(command, nullptr, 0, 0) == 0;
          // The exit runs no destructor: the folder this process made goes first.
          dir_.remove();
          std::_Exit(ok ? 0 : 1);
        },
        ::testing::ExitedWithCode(0), "");
  }
  std::vector<std::size_t> lengths;
  for (int run = 0; run < kRuns; ++run) {
    SCOPED_TRACE(run);
    outPath_ = base + std::to_string(run);
    const std::vector<std::int16_t> out = Captured();
    const long first = FirstLoud(out, 0, 0);
    std::size_t last = out.size();
    while (last > 0 && out[last - 1] == 0) --last;
    ASSERT_GE(first, 0);
    const std::size_t songEnd = static_cast<std::size_t>(first) + kRate;  // 0.5 s, stereo
    ASSERT_GT(last, songEnd + kRate / 5) << "the release rings on after the song's end";
    EXPECT_GT(Peak(out, songEnd, songEnd + 2 * 1024), 1000) << "loud at the end";
    EXPECT_LE(Peak(out, last - 2 * kEdge, last), kMinus60dB) << "died away, not cut";
    lengths.push_back(last - static_cast<std::size_t>(first));
  }
  for (std::size_t length : lengths) EXPECT_EQ(length, lengths.front());
}

// A device finishes once its content is with the output, before it has been heard: the hook is
// told once, and the mode is stopped; a wait returns once all of it has been heard.
TEST_F(Gapless, ADeviceFinishesWhenItsContentIsQueuedAndAWaitEndsWhenItIsHeard) {
  unsigned error = 0;
  mci::Player player(mci::OpenWaveSource(paths_["a.wav"], &error));
  std::atomic<int> finished{0};
  std::atomic<std::uint32_t> heardAtFinish{0};
  std::atomic<bool> stoppedAtFinish{false};
  player.SetFinished([&] {
    heardAtFinish = player.PositionMs();
    stoppedAtFinish = player.CurrentMode() == mci::Mode::Stopped;
    ++finished;
  });
  ASSERT_EQ(player.Play(-1, -1), 0u);
  EXPECT_EQ(player.WaitWhilePlaying(), 0u);
  EXPECT_EQ(finished, 1);
  EXPECT_TRUE(stoppedAtFinish);
  EXPECT_LT(heardAtFinish, player.LengthMs()) << "finished before it was heard";
  EXPECT_EQ(player.PositionMs(), player.LengthMs()) << "heard when the wait returns";
}

// A repeat of a file that marks no loop plays it whole, over and over, with nothing between; the
// part before a from plays once.
TEST_F(Gapless, ARepeatPlaysTheWholeFileBackToBack) {
  for (const char* from : {"", " from 100"}) {
    SCOPED_TRACE(from);
    std::remove(outPath_.c_str());
    Ok("open " + paths_["b.wav"] + " alias w wait");
    Ok(std::string("play w") + from + " repeat");
    std::this_thread::sleep_for(std::chrono::milliseconds(1400));
    Ok("status w mode");
    EXPECT_EQ(Reply(), "playing");
    Ok("stop w wait");
    const std::vector<std::int16_t> out = CloseAndCapture();
    const std::size_t skipped = *from ? kRate / 10 * 2 : 0;
    const std::size_t start = Find(out, {wavB_.begin() + static_cast<long>(skipped),
                                         wavB_.begin() + static_cast<long>(skipped) + 64});
    ASSERT_NE(start, std::string::npos);
    std::vector<std::int16_t> expected(wavB_.begin() + static_cast<long>(skipped), wavB_.end());
    for (int i = 0; i < 3; ++i) expected.insert(expected.end(), wavB_.begin(), wavB_.end());
    ASSERT_GE(out.size(), start + expected.size());
    EXPECT_TRUE(
        std::equal(expected.begin(), expected.end(), out.begin() + static_cast<long>(start)))
        << "three times back to back";
  }
}

}  // namespace
}  // namespace velok::test
