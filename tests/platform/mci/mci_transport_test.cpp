// How sound starts, halts and ends, through SDL's disk driver at a real-time pace: no silence in
// front of the first file, a fade in place of a jump wherever playing halts or the device closes
// before its end, a song's end rung out, a close that lets the output play what it holds, and wide
// WAVs mixed down to stereo.
#include <gtest/gtest.h>

#include <chrono>
#include <cmath>
#include <cstdlib>
#include <thread>

#include "audiocapture.h"
#include "midibytes.h"
#include "platform/mci/mci.h"
#include "platform/mci/smfwriter.h"

namespace velok::test {
namespace {

using mci::WavPcm16;

constexpr long kRate = 44100;
constexpr long kBuffer = 512;        // the output's buffer at 44.1 kHz, in frames
constexpr long kFade = kRate / 100;  // 10 ms

// Index of the last frame with a sound, or -1 (stereo captures).
long LastSoundFrame(const std::vector<std::int16_t>& s) {
  for (std::size_t i = s.size(); i-- > 0;) {
    if (s[i] != 0) return static_cast<long>(i / 2);
  }
  return -1;
}

// Largest magnitude over frames [from, to) of a stereo capture.
int PeakFrames(const std::vector<std::int16_t>& s, long from, long to) {
  return Peak(s, static_cast<std::size_t>(std::max(0L, from) * 2),
              static_cast<std::size_t>(std::max(0L, to) * 2));
}

class Transport : public AudioCapture {
 protected:
  void SetUp() override {
    AudioCapture::SetUp();
    unsetenv("SDL_DISKAUDIODELAY");  // the driver's default: one buffer's time per buffer
  }
};

// A square wave at a fixed level: where it is cut, the capture shows whether it fell or jumped.
std::vector<std::int16_t> Square(long frames, int level) {
  std::vector<std::int16_t> s(static_cast<std::size_t>(frames) * 2);
  for (std::size_t i = 0; i < s.size(); ++i)
    s[i] = static_cast<std::int16_t>((i / 2) % 100 < 50 ? level : -level);
  return s;
}

TEST_F(Transport, HaltsFadeOutOverTenMilliseconds) {
  constexpr int kLevel = 20000;
  std::string path = WriteFile("square.wav", WavPcm16(kRate, 2, Square(kRate * 3, kLevel)));
  for (const char* halt :
       {"stop w wait", "pause w wait", "seek w to 2000 wait", "close w wait", "close all wait"}) {
    SCOPED_TRACE(halt);
    std::remove(outPath_.c_str());
    Ok("open " + path + " alias w");
    Ok("play w");
    std::this_thread::sleep_for(std::chrono::milliseconds(300));
    Ok(halt);
    std::vector<std::int16_t> out = CloseAndCapture();
    long last = LastSoundFrame(out);
    ASSERT_GT(last, kFade * 4);
    EXPECT_EQ(PeakFrames(out, last - kFade - 2 * kBuffer, last - kFade), kLevel)
        << "full level up to the fade";
    EXPECT_LT(PeakFrames(out, last - kFade / 2, last - kFade / 4), kLevel * 6 / 10);
    EXPECT_LT(PeakFrames(out, last - 64, last + 1), kLevel / 10) << "no jump at the end";
  }
}

TEST_F(Transport, HeldNoteRingsOutBeforeTheClose) {
  // A loud string chord held to the very end of the song, closed as the position poll does.
  std::string chord = Bytes({0, 0xC0, 48, 0, 0xB0, 91, 0, 0, 0xB0, 93, 0}) +
                      Bytes({0, 0x90, 60, 127, 0, 64, 127, 0, 67, 127}) + EndOfTrack(960);
  std::string path = WriteFile("held.mid", Header(0, 1, 480) + Track(chord));
  Ok("open " + path + " alias Zorpa wait");
  Ok("play Zorpa wait");
  Ok("Stop Zorpa wait");
  Ok("seek Zorpa to start wait");
  std::vector<std::int16_t> out = CloseAndCapture();
  const long first = FirstLoud(out, 0, 0) / 2;
  long last = LastSoundFrame(out);
  ASSERT_GE(first, 0);
  const long songEnd = first + kRate;
  EXPECT_GT(PeakFrames(out, songEnd - kFade, songEnd), 1000) << "loud at the song's end";
  EXPECT_GT(last, songEnd + kRate / 10) << "the release rang on after the end";
  EXPECT_LT(PeakFrames(out, last - 64, last + 1), 33) << "it died away below -60 dBFS";
  EXPECT_GE(static_cast<long>(out.size() / 2) - last, 2 * kBuffer)
      << "the output played its queue out before it closed";
}

TEST_F(Transport, FirstFileStartsWithinOneBuffer) {
  // Noise with no zero sample: the first non-zero sample is the file's first frame.
  std::vector<std::int16_t> noise(kRate / 2 * 2);
  std::uint32_t x = 99;
  for (auto& v : noise) {
    x = x * 1103515245u + 12345u;
    v = static_cast<std::int16_t>((x >> 16) | 1);
  }
  std::string path = WriteFile("noise.wav", WavPcm16(kRate, 2, noise));
  Ok("open " + path + " alias Zorpa wait");
  Ok("play Zorpa wait");
  std::vector<std::int16_t> out = CloseAndCapture();
  long first = FirstLoud(out, 0, 0);
  ASSERT_GE(first, 0);
  EXPECT_LE(first / 2, kBuffer) << "silence in front of the file beyond the device's buffer";
  ASSERT_GE(out.size(), static_cast<std::size_t>(first) + noise.size());
  EXPECT_TRUE(std::equal(noise.begin(), noise.end(), out.begin() + first)) << "the file is whole";
  EXPECT_GE(static_cast<long>(out.size() - static_cast<std::size_t>(first) - noise.size()) / 2,
            2 * kBuffer)
      << "the end was drained before the close";
}

TEST_F(Transport, TenChannelWavIsMixedDownToStereo) {
  // Each channel a constant of its own, in the WAVE_FORMAT_EXTENSIBLE order: front left, front
  // right, front centre, LFE, back left, back right, front left and right of centre, back
  // centre, side left. The stated mix: fronts whole, the others -3 dB to their side, centres
  // -3 dB to both, the LFE left out; scaled so that the louder side sums to one.
  constexpr double h = 0.70710678;
  const int values[10] = {1000, 2000, 3000, 30000, 400, 500, 600, 700, 800, 900};
  const double left[10] = {1, 0, h, 0, h, 0, h, 0, h, h};
  const double right[10] = {0, 1, h, 0, 0, h, 0, h, h, 0};
  double sumLeft = 0, sumRight = 0, wantLeft = 0, wantRight = 0;
  for (int c = 0; c < 10; ++c) {
    sumLeft += left[c];
    sumRight += right[c];
    wantLeft += left[c] * values[c];
    wantRight += right[c] * values[c];
  }
  const double scale = std::max(sumLeft, sumRight);
  std::vector<std::int16_t> samples;
  for (int i = 0; i < 4410; ++i)
    for (int value : values) samples.push_back(static_cast<std::int16_t>(value));
  std::string path = WriteFile("ten.wav", WavPcm16(kRate, 10, samples));
  setenv("SDL_DISKAUDIODELAY", "0", 1);
  Ok("open " + path + " alias t");
  Ok("status t length");
  EXPECT_EQ(Reply(), "100");
  Ok("play t wait");
  std::vector<std::int16_t> out = CloseAndCapture();
  long first = FirstLoud(out, 0, 0);
  ASSERT_GE(first, 0);
  ASSERT_EQ(first % 2, 0);
  EXPECT_NEAR(out[static_cast<std::size_t>(first) + 200], wantLeft / scale, 2);
  EXPECT_NEAR(out[static_cast<std::size_t>(first) + 201], wantRight / scale, 2);
}

}  // namespace
}  // namespace velok::test
