// The SoundFonts FluidSynth is not given: those with a modulator aimed past a voice's generators,
// wherever it stands; SoundFonts with sound modulators are given.
#include "platform/mci/fontguard.h"

#include <gtest/gtest.h>

#include <cstring>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <string>

#include "soundfontbytes.h"
#include "tempdrives.h"
#include "testsoundfont.h"

namespace velok::test {
namespace {

std::string ReadBytes(const std::string& path) {
  std::ifstream in(path, std::ios::binary);
  return {std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
}

bool MayLoad(const std::string& bytes) {
  return mci::FluidSynthMayLoad({bytes.size(), [&bytes](std::uint64_t at, void* to, std::size_t n) {
                                   std::memcpy(to, bytes.data() + at, n);
                                   return true;
                                 }});
}

// The font with the destination of the last record of its list of modulators (pmod or imod) set.
std::string WithDestination(std::string font, const std::string& list, std::uint32_t destination) {
  const std::size_t at = font.find(list);
  const std::size_t size = static_cast<unsigned char>(font[at + 4]) |
                           static_cast<std::size_t>(static_cast<unsigned char>(font[at + 5])) << 8;
  font.replace(at + 8 + size - 10 + 2, 2, Le(destination, 2));
  return font;
}

TEST(FontGuard, RefusesModulatorsAimedPastTheGeneratorsOfAVoice) {
  const std::string small = SmallSoundFont({{0, 0, Wave::kSquare}});
  ASSERT_TRUE(MayLoad(small));
  const struct {
    const char* list;
    std::uint32_t destination;
    bool mayLoad;
  } cases[] = {
      {"pmod", 48, true},  {"imod", 48, true},  {"pmod", 62, true},      {"imod", 62, true},
      {"pmod", 63, false}, {"imod", 63, false}, {"imod", 0x8000, false}, {"pmod", 0xFFFF, false},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(std::string(c.list) + " " + std::to_string(c.destination));
    EXPECT_EQ(MayLoad(WithDestination(small, c.list, c.destination)), c.mayLoad);
  }
  // Bytes that are not a SoundFont, or stop short of its modulators.
  EXPECT_FALSE(MayLoad(""));
  EXPECT_FALSE(MayLoad(small.substr(0, small.find("imod") + 12)));
  EXPECT_FALSE(MayLoad(std::string(small).replace(small.find("pdta"), 4, "pdtb")));
}

TEST(FontGuard, TellsTheCrashingFixtureFromAGeneralMidiSet) {
  const std::string crash = SharedFixtures() + "/crash/fluidsynth_cc121_crash.sf2";
  if (!std::filesystem::exists(crash) || !std::filesystem::exists(kTestSoundFont))
    GTEST_SKIP() << "shared fixtures or TimGM6mb not found: skipped";
  EXPECT_FALSE(MayLoad(ReadBytes(crash)));
  EXPECT_TRUE(MayLoad(ReadBytes(kTestSoundFont)));
}

}  // namespace
}  // namespace velok::test
