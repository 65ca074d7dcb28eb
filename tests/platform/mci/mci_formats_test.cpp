// Ogg Vorbis, Opus, FLAC and MP3 through the waveaudio device and SDL's disk driver: FLAC comes
// out sample for sample, the lossy formats as the music they were made of, lined up from their
// first sample and from a position; loud lossy music clips at full scale; a file that does not
// decode does not open, and a stream without a length plays what decodes.
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <numbers>
#include <utility>

#include "audiocapture.h"
#include "encodedaudio.h"
#include "noise.h"
#include "platform/mci/mci.h"

namespace velok::test {
namespace {

constexpr int kRate = 44100;

// Stereo noise with no zero sample, so the start is found in the capture.
std::vector<std::int16_t> Noise(std::size_t frames) {
  return NoiseSamples(frames * 2, 987654321);
}

// A stereo sweep from 200 Hz up at amplitude, the right channel at half of it: unlike a steady
// tone it lines up with its decoded self at one offset only.
std::vector<std::int16_t> Sweep(int rate, std::size_t frames, double amplitude) {
  std::vector<std::int16_t> s(frames * 2);
  for (std::size_t i = 0; i < frames; ++i) {
    const double t = static_cast<double>(i) / rate;
    const double v = amplitude * std::sin(2 * std::numbers::pi * (200 * t + 1500 * t * t));
    s[2 * i] = static_cast<std::int16_t>(std::lrint(v));
    s[2 * i + 1] = static_cast<std::int16_t>(std::lrint(v / 2));
  }
  return s;
}

// How closely the capture from `at` on follows the source's left channel: the normalised
// correlation, and the capture's level against the source's.
struct Likeness {
  double correlation = 0, level = 0;
  // BestLikeness: samples from the capture's first sound to where the music lines up.
  long lead = 0;
};
Likeness LikenessAt(const std::vector<std::int16_t>& captured, long at,
                    const std::vector<std::int16_t>& source) {
  double sx = 0, sy = 0, sxy = 0;
  for (std::size_t i = 0; i < source.size(); i += 2) {
    const std::size_t j = static_cast<std::size_t>(at) + i;
    const double x = source[i], y = j < captured.size() ? captured[j] : 0;
    sx += x * x;
    sy += y * y;
    sxy += x * y;
  }
  if (sx == 0 || sy == 0) return {};
  return {sxy / std::sqrt(sx * sy), std::sqrt(sy / sx)};
}

// The best of the frame offsets around the capture's first sound.
Likeness BestLikeness(const std::vector<std::int16_t>& captured,
                      const std::vector<std::int16_t>& source) {
  const long first = FirstLoud(captured, 0, 0);
  Likeness best;
  if (first < 0) return best;
  const long frame = first - first % 2;
  for (long at = std::max(0L, frame - 512); at <= frame + 512; at += 2) {
    Likeness l = LikenessAt(captured, at, source);
    l.lead = at - first;
    if (l.correlation > best.correlation) best = l;
  }
  return best;
}

class Formats : public AudioCapture {
 protected:
  // Plays the file to its end; the capture.
  std::vector<std::int16_t> PlayToEnd(const std::string& path, const char* length) {
    Ok("open " + path + " alias Zorpa wait");
    Ok("set Zorpa time format ms wait");
    Ok("status Zorpa length wait");
    EXPECT_EQ(Reply(), length);
    Ok("play Zorpa wait");
    return CloseAndCapture();
  }
};

TEST_F(Formats, FlacComesOutSampleForSample) {
  const std::vector<std::int16_t> samples = Noise(kRate / 2);
  const std::string flac = Encoded(Codec::Flac, kRate, 2, samples);
  ASSERT_FALSE(flac.empty());
  const std::vector<std::int16_t> out = PlayToEnd(WriteFile("noise.flac", flac), "500");
  const long first = FirstLoud(out, 0, 0);
  ASSERT_GE(first, 0);
  ASSERT_LE(static_cast<std::size_t>(first) + samples.size(), out.size());
  EXPECT_TRUE(std::equal(samples.begin(), samples.end(), out.begin() + first));
  EXPECT_EQ(Peak(out, static_cast<std::size_t>(first) + samples.size(), out.size()), 0)
      << "silence after the end";
}

// The lossy codecs, each at a rate it is written at, for a second of stereo sweep.
constexpr std::pair<Codec, int> kLossy[] = {
    {Codec::Vorbis, kRate}, {Codec::Opus, 48000}, {Codec::Mp3, kRate}};

TEST_F(Formats, LossyFilesPlayTheirMusicFromTheirFirstSample) {
  for (const auto& [codec, rate] : kLossy) {
    SCOPED_TRACE(ExtensionOf(codec));
    const std::vector<std::int16_t> sweep = Sweep(rate, static_cast<std::size_t>(rate), 12000);
    const std::string bytes = Encoded(codec, rate, 2, sweep);
    ASSERT_FALSE(bytes.empty());
    const std::vector<std::int16_t> out =
        PlayToEnd(WriteFile(std::string("sweep.") + ExtensionOf(codec), bytes), "1000");
    const Likeness l = BestLikeness(out, sweep);
    EXPECT_GE(l.correlation, 0.99);
    // No encoder delay or padding heard: an MP3's is over a thousand samples.
    EXPECT_LE(std::abs(l.lead), 8);
    EXPECT_GT(l.level, 0.7);
    EXPECT_LT(l.level, 1.4);
  }
}

// The play bar's seeks land on their sample: "play from" a position in a FLAC file comes out
// sample for sample from there, in a lossy file lined up with the music from there.
TEST_F(Formats, PlayFromAPositionStartsAtItsSample) {
  const std::vector<std::int16_t> noise = Noise(kRate);
  const std::string flac = Encoded(Codec::Flac, kRate, 2, noise);
  ASSERT_FALSE(flac.empty());
  Ok("open " + WriteFile("noise.flac", flac) + " alias Zorpa wait");
  Ok("set Zorpa time format ms wait");
  Ok("play Zorpa from 600 wait");
  std::vector<std::int16_t> out = CloseAndCapture();
  const std::vector<std::int16_t> rest(noise.begin() + kRate * 6 / 10 * 2, noise.end());
  long first = FirstLoud(out, 0, 0);
  ASSERT_GE(first, 0);
  ASSERT_LE(static_cast<std::size_t>(first) + rest.size(), out.size());
  EXPECT_TRUE(std::equal(rest.begin(), rest.end(), out.begin() + first));

  for (const auto& [codec, rate] : kLossy) {
    SCOPED_TRACE(ExtensionOf(codec));
    const std::vector<std::int16_t> sweep = Sweep(rate, static_cast<std::size_t>(rate), 12000);
    const std::string bytes = Encoded(codec, rate, 2, sweep);
    ASSERT_FALSE(bytes.empty());
    Ok("open " + WriteFile(std::string("sweep.") + ExtensionOf(codec), bytes) +
       " alias Zorpa wait");
    Ok("set Zorpa time format ms wait");
    Ok("play Zorpa from 600 wait");
    out = CloseAndCapture();
    const Likeness l = BestLikeness(
        out, std::vector<std::int16_t>(sweep.begin() + rate * 6 / 10 * 2, sweep.end()));
    EXPECT_GE(l.correlation, 0.99);
    EXPECT_LE(std::abs(l.lead), 8);
  }
}

// Lossy decoders overshoot full scale on loud music; the overshoot is clipped, never wrapped
// round to the other end, which would crack at every peak.
TEST_F(Formats, LoudLossyMusicClipsInsteadOfWrappingRound) {
  for (const auto& [codec, rate] : {std::pair{Codec::Vorbis, kRate}, std::pair{Codec::Opus, 48000},
                                    std::pair{Codec::Mp3, kRate}}) {
    SCOPED_TRACE(ExtensionOf(codec));
    std::vector<std::int16_t> tone(static_cast<std::size_t>(rate / 2) * 2);
    for (std::size_t i = 0; i < tone.size(); ++i)
      tone[i] = static_cast<std::int16_t>(std::lrint(
          32767 * std::sin(2 * std::numbers::pi * 440 * static_cast<double>(i / 2) / rate)));
    const std::string bytes = Encoded(codec, rate, 2, tone);
    ASSERT_FALSE(bytes.empty());
    const std::vector<std::int16_t> out =
        PlayToEnd(WriteFile(std::string("loud.") + ExtensionOf(codec), bytes), "500");
    ASSERT_GT(Peak(out, 0, out.size()), 30000);
    // A 440 Hz tone moves at most 1900 a sample; a wrapped peak jumps by about 65000.
    int largestStep = 0;
    for (std::size_t i = 2; i < out.size(); ++i)
      largestStep = std::max(largestStep, std::abs(out[i] - out[i - 2]));
    EXPECT_LT(largestStep, 8000);
  }
}

TEST_F(Formats, FilesThatDoNotDecodeDoNotOpen) {
  const std::string flac = Encoded(Codec::Flac, kRate, 2, Noise(kRate / 2));
  ASSERT_FALSE(flac.empty());
  const struct {
    const char* name;
    std::string bytes;
  } cases[] = {
      {"text.ogg", "a text, not music\n"},  {"text.opus", "a text, not music\n"},
      {"text.flac", "a text, not music\n"}, {"text.mp3", "a text, not music\n"},
      {"header.flac", flac.substr(0, 100)},  // its header whole, no audio frame
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    EXPECT_EQ(Send("open " + WriteFile(c.name, c.bytes) + " alias Zorpa wait"),
              mci::mciErrInvalidFile);
    Send("close Zorpa wait");
  }
}

// A stream whose length libsndfile does not know plays what decodes, to its end: a FLAC written
// as a stream (no sample count in its header) sample for sample, an Opus file cut before its
// last page as far as it goes. Taken at libsndfile's word, either lasted 24 days.
TEST_F(Formats, StreamsWithoutALengthPlayWhatDecodes) {
  const std::vector<std::int16_t> samples = Noise(kRate / 2);
  std::string flac = Encoded(Codec::Flac, kRate, 2, samples);
  ASSERT_GT(flac.size(), 26u);
  // STREAMINFO's 36-bit sample count, after "fLaC", its block header and 10 bytes of sizes.
  flac[21] = static_cast<char>(flac[21] & 0xF0);
  std::fill(flac.begin() + 22, flac.begin() + 26, '\0');
  // Each length is held before the play, which waits for the end.
  Ok("open " + WriteFile("stream.flac", flac) + " alias Zorpa wait");
  Ok("set Zorpa time format ms wait");
  Ok("status Zorpa length wait");
  ASSERT_EQ(Reply(), "500");
  Ok("play Zorpa wait");
  const std::vector<std::int16_t> out = CloseAndCapture();
  const long first = FirstLoud(out, 0, 0);
  ASSERT_GE(first, 0);
  ASSERT_LE(static_cast<std::size_t>(first) + samples.size(), out.size());
  EXPECT_TRUE(std::equal(samples.begin(), samples.end(), out.begin() + first));

  const std::string opus = Encoded(Codec::Opus, 48000, 2, Sweep(48000, 48000, 12000));
  ASSERT_FALSE(opus.empty());
  Ok("open " + WriteFile("half.opus", opus.substr(0, opus.size() / 2)) + " alias Zorpa wait");
  Ok("set Zorpa time format ms wait");
  Ok("status Zorpa length wait");
  const int length = std::stoi(Reply());
  ASSERT_GT(length, 200);
  ASSERT_LT(length, 800);
  Ok("play Zorpa wait");
  Ok("status Zorpa position wait");
  EXPECT_EQ(std::stoi(Reply()), length);
}

}  // namespace
}  // namespace velok::test
