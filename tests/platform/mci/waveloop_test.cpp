// The loops sound files mark for themselves: a WAV's "smpl" chunk, and the waveaudio source
// playing across the seam of one.
#include <gtest/gtest.h>

#include <QTemporaryDir>
#include <array>
#include <cstdint>
#include <fstream>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "platform/mci/smfwriter.h"
#include "platform/mci/source.h"
#include "platform/mci/wavesource.h"

namespace velok::test {
namespace {

constexpr int kRate = 22050;
// Frames count from 0, so 7999 is the last one an inclusive loop end can name.
constexpr std::uint32_t kFrames = 8000;

std::string Le(std::uint32_t value) {
  std::string out;
  for (int i = 0; i < 4; ++i) out.push_back(static_cast<char>(value >> (8 * i) & 0xFF));
  return out;
}

// Stereo samples that never repeat within the file, so that any misplaced frame shows.
std::vector<std::int16_t> Distinct(std::uint32_t frames) {
  std::vector<std::int16_t> s(frames * 2);
  // The values wrap round in 16 bits, but 7 is odd, so no two of the 16000 samples are equal: a
  // repeat would need 65536 of them.
  for (std::uint32_t i = 0; i < s.size(); ++i) s[i] = static_cast<std::int16_t>(i * 7 - 20000);
  return s;
}

// Type 0 is a forward loop, 1 ping-pong and 2 backward. start and end are frames, and end is the
// last frame played.
struct SampleLoop {
  std::uint32_t type, start, end;
};

// A "smpl" chunk with these loops, claiming `claimed` of them.
std::string SmplChunk(const std::vector<SampleLoop>& loops, std::uint32_t claimed) {
  // Nine fields of 4 bytes, 36 in all, come before the loops of 24 bytes each. The third is the
  // sample period in nanoseconds, 45351 here, and the eighth is the loop count.
  std::string body =
      Le(0) + Le(0) + Le(1000000000 / kRate) + Le(60) + Le(0) + Le(0) + Le(0) + Le(claimed) + Le(0);
  for (const SampleLoop& l : loops)
    body += Le(1) + Le(l.type) + Le(l.start) + Le(l.end) + Le(0) + Le(0);
  // The size comes from the real body, so a false count in claimed leaves the chunk itself well
  // formed.
  return "smpl" + Le(static_cast<std::uint32_t>(body.size())) + body;
}

// The PCM WAV with the chunk before or after its data chunk.
std::string WavWith(const std::string& chunk, bool beforeData) {
  std::string wav = mci::WavPcm16(kRate, 2, Distinct(kFrames));
  const std::size_t data = wav.find("data");
  wav = beforeData ? wav.substr(0, data) + chunk + wav.substr(data) : wav + chunk;
  // The RIFF size is the file's size less the 8 bytes of id and length. It has to grow with the
  // chunk, or a chunk after the data would lie partly or wholly outside the RIFF.
  return wav.replace(4, 4, Le(static_cast<std::uint32_t>(wav.size() - 8)));
}

class WaveLoop : public ::testing::Test {
 protected:
  std::unique_ptr<mci::Source> Open(const std::string& bytes) {
    const std::string path = dir_.filePath(QStringLiteral("loop.wav")).toStdString();
    // The temporary stream closes at the end of this statement, so the bytes are on file before
    // the source opens it. Each call overwrites the same file.
    std::ofstream(path, std::ios::binary | std::ios::trunc) << bytes;
    unsigned error = 0;
    std::unique_ptr<mci::Source> source = mci::OpenWaveSource(path, &error);
    // ASSERT_NE cannot be used in a function that returns a value, so callers check for null
    // themselves.
    EXPECT_NE(source, nullptr) << error;
    return source;
  }

  QTemporaryDir dir_;
};

// loop is the expected start and exclusive end in frames, or nullopt where the file should offer
// no loop.
struct LoopCase {
  const char* what;
  std::string chunk;
  bool beforeData;
  std::optional<std::array<std::uint64_t, 2>> loop;
};

TEST_F(WaveLoop, TheFirstForwardLoopOfTheSamplerChunk) {
  // An inclusive end of 2999 is expected as 3000. An end of 7999 gives 8000, the file's length,
  // and is the furthest accepted; kFrames is one too far. The chunk cut to 30 bytes keeps 22 of
  // its 36 fixed bytes, so it does not even reach the loop count.
  const std::vector<LoopCase> cases = {
      {"no sampler chunk", "", false, std::nullopt},
      {"a forward loop, its end inclusive", SmplChunk({{0, 1000, 2999}}, 1), false,
       std::array<std::uint64_t, 2>{1000, 3000}},
      {"before the data chunk", SmplChunk({{0, 1000, 2999}}, 1), true,
       std::array<std::uint64_t, 2>{1000, 3000}},
      {"the first forward one", SmplChunk({{1, 10, 20}, {0, 500, 7999}, {0, 0, 99}}, 3), false,
       std::array<std::uint64_t, 2>{500, 8000}},
      {"ping-pong and backward loops only", SmplChunk({{1, 10, 20}, {2, 30, 40}}, 2), false,
       std::nullopt},
      {"no loops", SmplChunk({}, 0), false, std::nullopt},
      {"more loops claimed than the chunk holds", SmplChunk({{0, 100, 199}}, 1000000), false,
       std::array<std::uint64_t, 2>{100, 200}},
      {"a loop past the end", SmplChunk({{0, 100, kFrames}}, 1), false, std::nullopt},
      {"an end before the start", SmplChunk({{0, 3000, 1000}}, 1), false, std::nullopt},
      {"a chunk cut short", SmplChunk({{0, 100, 199}}, 1).substr(0, 30), false, std::nullopt},
  };
  for (const LoopCase& c : cases) {
    std::unique_ptr<mci::Source> source = Open(WavWith(c.chunk, c.beforeData));
    ASSERT_NE(source, nullptr) << c.what;
    // The sampler chunk must not be counted as audio, on whichever side of the data it stands.
    EXPECT_EQ(source->TotalFrames(), kFrames) << c.what;
    const std::optional<mci::Source::LoopPoints> loop = source->Loop();
    ASSERT_EQ(loop.has_value(), c.loop.has_value()) << c.what;
    if (!loop) continue;
    EXPECT_EQ(loop->start, (*c.loop)[0]) << c.what;
    EXPECT_EQ(loop->end, (*c.loop)[1]) << c.what;
  }
}

TEST_F(WaveLoop, TheIntroOnceThenTheBodyOverAndOverSampleForSample) {
  std::unique_ptr<mci::Source> source = Open(WavWith(SmplChunk({{0, 1000, 2999}}, 1), false));
  ASSERT_NE(source, nullptr);
  const std::optional<mci::Source::LoopPoints> loop = source->Loop();
  ASSERT_TRUE(loop);
  const std::vector<std::int16_t> file = Distinct(kFrames);
  // Played as the player plays a repeat: to the loop end, back to its start, three times.
  std::vector<std::int16_t> out;
  std::vector<std::int16_t> chunk(700 * 2);
  std::uint64_t at = 0;
  for (int pass = 0; pass < 3; ++pass) {
    while (at < loop->end) {
      // The last block is shortened to stop exactly at the loop end: the first pass of 3000 frames
      // takes four blocks of 700 and one of 200, later ones of 2000 take two of 700 and one of
      // 600.
      const auto n = static_cast<std::size_t>(std::min<std::uint64_t>(700, loop->end - at));
      source->Render(chunk.data(), n);
      // Only n frames are copied, since after a short block the rest of the buffer still holds
      // older samples.
      out.insert(out.end(), chunk.begin(), chunk.begin() + static_cast<long>(n * 2));
      at += n;
    }
    source->Rewind(loop->start);
    at = loop->start;
  }
  // Two samples a frame: the first pass is samples 0 to 5999, and each repeat is frames 1000 to
  // 2999, samples 2000 to 5999. That makes 7000 frames in all.
  std::vector<std::int16_t> expected(file.begin(), file.begin() + 3000 * 2);
  for (int pass = 1; pass < 3; ++pass)
    expected.insert(expected.end(), file.begin() + 2000, file.begin() + 6000);
  EXPECT_EQ(out, expected);
}

}  // namespace
}  // namespace velok::test
