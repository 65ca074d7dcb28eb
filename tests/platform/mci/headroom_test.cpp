// Headroom: a loud song stays below full scale with the SoundFonts a Debian install brings, and a
// quiet song keeps its level.
#include <gtest/gtest.h>

#include <cmath>
#include <cstdint>
#include <filesystem>
#include <fstream>
#include <memory>
#include <string>
#include <vector>

#include "audiocapture.h"
#include "platform/mci/demomusic.h"
#include "platform/mci/limiter.h"
#include "platform/mci/sequencersource.h"
#include "platform/mci/synth.h"
#include "scopedenv.h"
#include "tempdrives.h"
#include "testsoundfont.h"

namespace velok::test {
namespace {

namespace fs = std::filesystem;

constexpr std::size_t kBuffer = 1024;  // frames, as the player asks for them

std::unique_ptr<mci::Source> Open(const std::string& path, mci::Limiting limiting) {
  unsigned error = 0;
  std::unique_ptr<mci::Source> source = mci::OpenSequencerSource(path, &error, limiting);
  EXPECT_TRUE(source) << path << ": error " << error;
  return source;
}

// The song whole, a buffer at a time.
std::vector<std::int16_t> RenderSong(const std::string& path, mci::Limiting limiting) {
  std::unique_ptr<mci::Source> source = Open(path, limiting);
  if (!source) return {};
  std::vector<std::int16_t> out(source->TotalFrames() / kBuffer * kBuffer * 2);
  for (std::size_t at = 0; at < out.size(); at += kBuffer * 2) source->Render(&out[at], kBuffer);
  return out;
}

double FullScaleShare(const std::vector<std::int16_t>& samples) {
  std::size_t full = 0;
  for (std::int16_t s : samples) full += s >= 32767 || s <= -32767;
  return samples.empty() ? 1.0 : static_cast<double>(full) / static_cast<double>(samples.size());
}

double RmsDecibels(const std::vector<std::int16_t>& samples) {
  double sum = 0;
  for (std::int16_t s : samples) sum += static_cast<double>(s) * s;
  return 10 * std::log10(sum / static_cast<double>(std::max<std::size_t>(1, samples.size())));
}

const std::string kLoudSong = "/mid/midly_beethoven5.rmi";

// Through the device and SDL's disk driver, as a user hears it.
class LoudSong : public AudioCapture, public ::testing::WithParamInterface<const char*> {};

TEST_P(LoudSong, StaysBelowFullScale) {
  const std::string song = SharedFixtures() + kLoudSong;
  if (!fs::exists(song))
    GTEST_SKIP() << "shared fixtures not found (VELOK_SHARED_FIXTURES): skipped";
  if (!fs::exists(GetParam())) GTEST_SKIP() << GetParam() << " not installed: skipped";
  ScopedEnv env;
  env.Set("VELOK_SOUNDFONT", GetParam());
  Ok("open \"" + song + "\" alias loud wait");
  Ok("status loud length");
  const auto samples = static_cast<std::size_t>(std::stol(Reply())) * mci::kSynthRate / 1000 * 2;
  Ok("play loud wait");
  const std::vector<std::int16_t> out = CloseAndCapture();
  EXPECT_GE(out.size(), samples) << "the song whole";
  EXPECT_LE(FullScaleShare(out), 0.001);
}

INSTANTIATE_TEST_SUITE_P(Headroom, LoudSong,
                         ::testing::Values(kTestSoundFont, "/usr/share/sounds/sf2/FluidR3_GM.sf2"),
                         [](const auto& font) { return fs::path(font.param).stem().string(); });

TEST(Headroom, QuietSongsKeepTheirLevel) {
  QTemporaryDir dir;
  const std::string demo = dir.filePath(QStringLiteral("DEMO.MID")).toStdString();
  std::ofstream(demo, std::ios::binary) << mci::DemoMidiTune();
  std::vector<std::string> songs = {demo};
  const std::string bach = SharedFixtures() + "/mid/tonejs_bach_846_many_tempos.mid";
  if (fs::exists(bach)) songs.push_back(bach);
  for (const std::string& song : songs) {
    SCOPED_TRACE(song);
    const double limited = RmsDecibels(RenderSong(song, mci::Limiting::kOn));
    const double unlimited = RmsDecibels(RenderSong(song, mci::Limiting::kOff));
    EXPECT_GT(limited, unlimited - 3);
  }
}

// After a seek the limiter holds nothing of what played before: the first frames out are the
// look-ahead's silence.
TEST(Headroom, ASeekForgetsTheLoudPassageBefore) {
  const std::string song = SharedFixtures() + kLoudSong;
  if (!fs::exists(song))
    GTEST_SKIP() << "shared fixtures not found (VELOK_SHARED_FIXTURES): skipped";
  std::unique_ptr<mci::Source> source = Open(song, mci::Limiting::kOn);
  ASSERT_TRUE(source);
  std::vector<std::int16_t> out(kBuffer * 2);
  // Beethoven's opening bars, loud: the look-ahead holds the last of them.
  for (int i = 0; i < 40; ++i) source->Render(out.data(), kBuffer);
  ASSERT_GT(Peak(out, 0, out.size()), 20000);
  source->Halt();
  while (!source->Settle(8 * kBuffer)) {
  }
  source->Seek(0);
  source->Render(out.data(), kBuffer);
  const std::size_t delay = mci::Limiter::DelayFrames(mci::kSynthRate) * 2;
  EXPECT_EQ(Peak(out, 0, delay), 0);
}

}  // namespace
}  // namespace velok::test
