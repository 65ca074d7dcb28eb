// The loops files mark, played with the repeat word through SDL's disk driver at a real-time
// pace: the intro once, then the body over and over, its samples continuous across each seam.
#include <gtest/gtest.h>

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <memory>
#include <string>
#include <thread>
#include <utility>
#include <vector>

#include "audiocapture.h"
#include "midibytes.h"
#include "noise.h"
#include "platform/mci/smfwriter.h"
#include "platform/mci/source.h"
#include "platform/mci/wavesource.h"
#include "silence.h"

namespace velok::test {
namespace {

constexpr std::size_t kRate = 44100;

std::string Le(std::uint32_t value) {
  std::string out;
  for (int i = 0; i < 4; ++i) out.push_back(static_cast<char>(value >> (8 * i) & 0xFF));
  return out;
}

// Stereo noise with no zero sample, so that the file is found in the capture by its samples.
std::vector<std::int16_t> Noise(std::size_t frames) {
  return NoiseSamples(frames * 2, 99);
}

std::size_t Find(const std::vector<std::int16_t>& haystack,
                 const std::vector<std::int16_t>& needle) {
  auto it = std::search(haystack.begin(), haystack.end(), needle.begin(), needle.end());
  return it == haystack.end() ? std::string::npos : static_cast<std::size_t>(it - haystack.begin());
}

class Loops : public AudioCapture {
 protected:
  // Plays the file with repeat for a while, then stops it; what the output wrote.
  std::vector<std::int16_t> Repeat(const std::string& path, int ms) {
    Ok("open " + path + " alias l wait");
    Ok("play l repeat");
    std::this_thread::sleep_for(std::chrono::milliseconds(ms));
    Ok("status l mode");
    EXPECT_EQ(Reply(), "playing") << "a repeat plays on";
    Ok("stop l wait");
    return CloseAndCapture();
  }

  // The samples of the content: the intro and the body `times` times, from its first sample in
  // the capture on, equal what the output wrote; the part after the loop is never heard.
  void ExpectIntroOnceThenTheBody(const std::vector<std::int16_t>& out,
                                  const std::vector<std::int16_t>& content, std::size_t channels,
                                  mci::Source::LoopPoints loop, int times) {
    const std::size_t start =
        Find(out, {content.begin(), content.begin() + static_cast<long>(64 * channels)});
    ASSERT_NE(start, std::string::npos) << "the content is heard";
    std::vector<std::int16_t> expected(content.begin(),
                                       content.begin() + static_cast<long>(loop.end * channels));
    for (int i = 0; i < times; ++i) {
      expected.insert(expected.end(), content.begin() + static_cast<long>(loop.start * channels),
                      content.begin() + static_cast<long>(loop.end * channels));
    }
    ASSERT_GE(out.size(), start + expected.size()) << "the body " << times << " times";
    EXPECT_TRUE(
        std::equal(expected.begin(), expected.end(), out.begin() + static_cast<long>(start)))
        << "the intro once, then the body continuous across each seam";
    if (loop.end * channels + 64 * channels <= content.size()) {
      EXPECT_EQ(Find(out, {content.begin() + static_cast<long>(loop.end * channels),
                           content.begin() + static_cast<long>((loop.end + 64) * channels)}),
                std::string::npos)
          << "what follows the loop is not heard";
    }
  }
};

TEST_F(Loops, AWavSamplerLoop) {
  // 0.3 s of noise with the forward loop [0.1 s, 0.2 s): ten and more seams in 1.5 s.
  const std::vector<std::int16_t> noise = Noise(kRate * 3 / 10);
  std::string body = Le(0) + Le(0) + Le(22675) + Le(60) + Le(0) + Le(0) + Le(0) + Le(1) + Le(0) +
                     Le(1) + Le(0) + Le(kRate / 10) + Le(kRate / 5 - 1) + Le(0) + Le(0);
  std::string wav = mci::WavPcm16(static_cast<int>(kRate), 2, noise) + "smpl" +
                    Le(static_cast<std::uint32_t>(body.size())) + body;
  wav.replace(4, 4, Le(static_cast<std::uint32_t>(wav.size() - 8)));
  const std::vector<std::int16_t> out = Repeat(WriteFile("loop.wav", wav), 1500);
  ExpectIntroOnceThenTheBody(out, noise, 2, {kRate / 10, kRate / 5}, 8);
}

TEST_F(Loops, AnOggLoopStart) {
  const std::string wav =
      WriteFile("in.wav", mci::WavPcm16(static_cast<int>(kRate), 2, Noise(kRate / 2)));
  const std::string ogg = dir_.filePath(QStringLiteral("loop.ogg")).toStdString();
  const std::string encode = "oggenc -Q -c LOOPSTART=11025 -c LOOPLENGTH=8820 '" + wav + "' -o '" +
                             ogg + "' >/dev/null 2>&1";
  ASSERT_EQ(std::system(encode.c_str()), 0) << encode << " (scripts/install-deps installs it)";
  unsigned error = 0;
  std::unique_ptr<mci::Source> straight = mci::OpenWaveSource(ogg, &error);
  ASSERT_NE(straight, nullptr) << error;
  std::vector<std::int16_t> decoded(straight->TotalFrames() * 2);
  straight->Render(decoded.data(), straight->TotalFrames());
  straight.reset();
  const std::vector<std::int16_t> out = Repeat(ogg, 1500);
  ExpectIntroOnceThenTheBody(out, decoded, 2, {11025, 11025 + 8820}, 8);
}

// A loud organ note, a rest, then from 0.4 s the loop: the volume turned down and the organ held
// to the loop end at 1.0 s (`afterEnd` follows it). Each loop start strikes the note again as the
// loop end releases it.
std::string OrganLoop(const std::string& start, const std::string& afterEnd) {
  return Header(0, 1, 480) +
         Track(Bytes({0, 0xB0, 91, 0, 0, 0xB0, 93, 0, 0, 0xB0, 7, 127, 0, 0xC0, 16}) +
               Bytes({0, 0x90, 72, 127}) + Vlq(192) + Bytes({0x80, 72, 0}) + Vlq(192) + start +
               Bytes({0xB0, 7, 40, 0, 0x90, 60, 100}) + Vlq(576) + Bytes({0x80, 60, 0}) + afterEnd +
               EndOfTrack(0));
}

TEST_F(Loops, MidiLoopsPlayTheirIntroOnceAndHaveNoSilenceAtTheSeam) {
  const std::string loopStart = Bytes({0xFF, 0x06, 9}) + "loopStart" + Vlq(0);
  const std::string loopEndAndOutro = Bytes({0, 0xFF, 0x06, 7}) + "loopEnd" +
                                      Bytes({0, 0x90, 96, 127}) + Vlq(480) + Bytes({0x80, 96, 0});
  for (const auto& [what, song] :
       {std::pair{"controller 111", OrganLoop(Bytes({0xB0, 111, 0, 0}), "")},
        std::pair{"loopStart and loopEnd", OrganLoop(loopStart, loopEndAndOutro)}}) {
    SCOPED_TRACE(what);
    std::remove(outPath_.c_str());
    const std::vector<std::int16_t> out = Repeat(WriteFile("loop.mid", song), 2000);
    const long first = FirstLoud(out, 0, 200);
    ASSERT_GE(first, 0);
    const auto intro = static_cast<std::size_t>(first);
    // From the end of the intro's rest to past the second seam (at 1.0 s and 1.6 s).
    const std::size_t from = intro + kRate * 2 * 45 / 100, to = from + kRate * 2 * 14 / 10;
    ASSERT_GE(out.size(), to);
    const std::vector<std::int16_t> loop(out.begin() + static_cast<long>(from),
                                         out.begin() + static_cast<long>(to));
    EXPECT_EQ(SilentFrames(loop), 0u) << "no silence at the seams";
    const int loud = Peak(out, intro, intro + kRate * 2 / 5);
    EXPECT_LT(Peak(loop, 0, loop.size()), loud / 2) << "the loud intro is heard once";
  }
}

}  // namespace
}  // namespace velok::test
