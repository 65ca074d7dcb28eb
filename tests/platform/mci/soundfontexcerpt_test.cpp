// A SoundFont cut down to some presets against the whole file: the same presets and nothing
// else, each sounding the same to the bit; files it cannot cut are refused so that they are read
// whole.
#include "platform/mci/soundfontexcerpt.h"

#include <fluidsynth.h>
#include <gtest/gtest.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <cmath>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <map>
#include <optional>
#include <set>

#include "platform/mci/fontbytes.h"
#include "platform/mci/rmi.h"
#include "tempdrives.h"
#include "testsoundfont.h"

namespace velok::test {
namespace {

namespace fs = std::filesystem;

std::string ReadBytes(const std::string& path) {
  std::ifstream in(path, std::ios::binary);
  return {std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
}

// A synth as the player makes one, with the loader of font bytes.
class Synth {
 public:
  Synth() : settings_(new_fluid_settings()) {
    fluid_settings_setnum(settings_, "synth.sample-rate", 44100);
    fluid_settings_setint(settings_, "synth.cpu-cores", 1);
    synth_ = new_fluid_synth(settings_);
    mci::AddFontBytesLoader(synth_);
  }
  ~Synth() {
    delete_fluid_synth(synth_);
    delete_fluid_settings(settings_);
  }
  Synth(const Synth&) = delete;
  Synth& operator=(const Synth&) = delete;

  int LoadFile(const std::string& path) { return fluid_synth_sfload(synth_, path.c_str(), 1); }
  int Load(const mci::FontBytes& font) { return mci::LoadFontBytes(synth_, font); }

  // (bank, program) → name of every preset of the font.
  std::map<std::pair<int, int>, std::string> Presets(int font) const {
    std::map<std::pair<int, int>, std::string> presets;
    fluid_sfont_t* sfont = fluid_synth_get_sfont_by_id(synth_, font);
    fluid_sfont_iteration_start(sfont);
    while (fluid_preset_t* p = fluid_sfont_iteration_next(sfont))
      presets[{fluid_preset_get_banknum(p), fluid_preset_get_num(p)}] = fluid_preset_get_name(p);
    return presets;
  }

  // The notes held together, then released, the reverb and chorus on.
  std::vector<float> Play(int font, int bank, int program, const std::set<mci::NoteOn>& notes) {
    fluid_synth_system_reset(synth_);
    fluid_synth_program_select(synth_, 0, font, bank, program);
    std::vector<float> out(2 * 44100);
    for (const auto& [key, velocity] : notes) fluid_synth_noteon(synth_, 0, key, velocity);
    fluid_synth_write_float(synth_, 22050, out.data(), 0, 2, out.data(), 1, 2);
    for (const auto& [key, velocity] : notes) fluid_synth_noteoff(synth_, 0, key);
    fluid_synth_write_float(synth_, 22050, out.data() + 44100, 0, 2, out.data() + 44100, 1, 2);
    return out;
  }

 private:
  fluid_settings_t* settings_;
  fluid_synth_t* synth_ = nullptr;
};

class SoundFontExcerptTest : public ::testing::Test {
 protected:
  // The SoundFonts at hand: the General MIDI set the player falls back to, and the SoundFonts
  // that the RMI fixtures carry.
  std::vector<std::string> Fonts() {
    std::vector<std::string> fonts;
    if (fs::exists(kTestSoundFont)) fonts.push_back(kTestSoundFont);
    for (const char* rmi : {"spessa_hybrid_song_sf2.rmi", "spessa_rmidi_offset5_sf2.rmi"}) {
      const std::string path = SharedFixtures() + "/mid/" + rmi;
      const std::string bytes = ReadBytes(path);
      if (const auto own = mci::RmiEmbeddedSoundFont(bytes))
        fonts.push_back(drives_.WriteFile(std::string(rmi) + ".sf2", std::string(own->bytes)));
    }
    return fonts;
  }

  TempDrives drives_;
};

// A low, a middle and a high note, soft and loud.
const std::set<mci::NoteOn> kNotes = {{36, 100}, {60, 30}, {60, 127}, {96, 100}};

// Every preset of the font, with those notes.
mci::PresetNotes EveryPreset(const mci::Presets& all) {
  mci::PresetNotes chosen;
  for (const auto& preset : all) chosen[preset] = kNotes;
  return chosen;
}

TEST_F(SoundFontExcerptTest, HoldsThePresetsChosenSoundingTheirNotesAsInTheWholeFont) {
  const std::vector<std::string> fonts = Fonts();
  if (fonts.empty()) GTEST_SKIP() << "no SoundFont and no shared fixtures: skipped";
  for (const std::string& path : fonts) {
    Synth whole, cut;
    const int wholeId = whole.LoadFile(path);
    ASSERT_GE(wholeId, 0) << path;
    const auto all = whole.Presets(wholeId);
    // The piano and the standard kit, a preset of the font past them, one it may not have.
    mci::Presets presets = {{0, 0}, {128, 0}, {0, 127}, {127, 127}};
    for (const auto& [key, name] : all)
      if (key.second > 0) {
        presets.insert(key);
        break;
      }
    mci::Presets offered;
    std::optional<mci::SoundFontExcerpt> excerpt =
        mci::SoundFontExcerpt::Cut(path, [&](const mci::Presets& inFont) {
          offered = inFont;
          mci::PresetNotes chosen;
          for (const auto& preset : presets) chosen[preset] = kNotes;
          return chosen;
        });
    ASSERT_TRUE(excerpt) << path;
    const int cutId = cut.Load(excerpt->Bytes());
    ASSERT_GE(cutId, 0) << path;

    mci::Presets inFile;
    for (const auto& [key, name] : all) inFile.insert(key);
    EXPECT_EQ(offered, inFile) << path;
    std::map<std::pair<int, int>, std::string> expected;
    for (const auto& [key, name] : all)
      if (presets.count(key)) expected[key] = name;
    ASSERT_FALSE(expected.empty()) << path;
    EXPECT_EQ(cut.Presets(cutId), expected) << path;
    if (expected.size() < all.size()) {
      EXPECT_LT(excerpt->Bytes().size, fs::file_size(path) / 2) << path << " is cut down";
    }
    for (const auto& [key, name] : expected) {
      SCOPED_TRACE(path + ": " + name);
      const std::vector<float> a = whole.Play(wholeId, key.first, key.second, kNotes);
      const std::vector<float> b = cut.Play(cutId, key.first, key.second, kNotes);
      EXPECT_TRUE(std::any_of(a.begin(), a.end(), [](float v) { return v != 0; }));
      EXPECT_EQ(std::memcmp(a.data(), b.data(), a.size() * sizeof(float)), 0);
    }
  }
}

// Only the zones that the notes fall in are read: a piano of many zones, for one note, takes
// less than for notes from the bottom to the top.
TEST_F(SoundFontExcerptTest, HoldsTheZonesItsNotesFallIn) {
  const char* const font = kTestSoundFont;
  if (!fs::exists(font)) GTEST_SKIP() << "TimGM6mb not installed: skipped";
  const auto sizeFor = [&](const std::set<mci::NoteOn>& notes) {
    const auto excerpt = mci::SoundFontExcerpt::Cut(font, [&](const mci::Presets&) {
      return mci::PresetNotes{{{0, 0}, notes}};
    });
    return excerpt ? excerpt->Bytes().size : 0;
  };
  std::set<mci::NoteOn> everyKey;
  for (int key = 0; key < 128; ++key) everyKey.insert({key, 100});
  const std::uint64_t one = sizeFor({{60, 100}}), all = sizeFor(everyKey);
  EXPECT_GT(one, 0u);
  EXPECT_LT(one, all / 2);
  Synth whole, cut;
  const int wholeId = whole.LoadFile(font);
  const auto excerpt = mci::SoundFontExcerpt::Cut(font, [&](const mci::Presets&) {
    return mci::PresetNotes{{{0, 0}, {{60, 100}}}};
  });
  ASSERT_TRUE(excerpt);
  const int cutId = cut.Load(excerpt->Bytes());
  const std::vector<float> a = whole.Play(wholeId, 0, 0, {{60, 100}});
  EXPECT_EQ(std::memcmp(a.data(), cut.Play(cutId, 0, 0, {{60, 100}}).data(), a.size() * 4), 0);
}

// A song without notes holds nothing of the SoundFont, and it still loads.
TEST_F(SoundFontExcerptTest, NoNotesHoldNothing) {
  const std::vector<std::string> fonts = Fonts();
  if (fonts.empty()) GTEST_SKIP() << "no SoundFont and no shared fixtures: skipped";
  const auto excerpt = mci::SoundFontExcerpt::Cut(
      fonts.front(), [](const mci::Presets&) { return mci::PresetNotes{}; });
  ASSERT_TRUE(excerpt);
  EXPECT_LT(excerpt->Bytes().size, 4096u);
  Synth synth;
  const int id = synth.Load(excerpt->Bytes());
  ASSERT_GE(id, 0);
  EXPECT_TRUE(synth.Presets(id).empty());
}

// Where the data of the first chunk id after the list `in` stands in a SoundFont's bytes: offset
// and length.
std::pair<std::size_t, std::size_t> Chunk(const std::string& font, const char* id, const char* in) {
  const std::size_t at = font.find(id, font.find(in));
  const auto byte = [&](std::size_t i) { return std::size_t{static_cast<unsigned char>(font[i])}; };
  return {at + 8, byte(at + 4) | byte(at + 5) << 8 | byte(at + 6) << 16 | byte(at + 7) << 24};
}

// FluidSynth keeps the sample data it reads by the font's name and layout, for the next font of
// the same name and layout to share. Two fonts loaded together through font bytes, alike but for
// their sample data, each sound their own, whichever loads first.
TEST_F(SoundFontExcerptTest, FontsLoadedTogetherSoundTheirOwnSamples) {
  const char* const font = kTestSoundFont;
  if (!fs::exists(font)) GTEST_SKIP() << "TimGM6mb not installed: skipped";
  const auto excerpt = mci::SoundFontExcerpt::Cut(font, [&](const mci::Presets&) {
    return mci::PresetNotes{{{0, 0}, {{60, 100}}}};
  });
  ASSERT_TRUE(excerpt);
  std::string sounding(excerpt->Bytes().size, '\0');
  ASSERT_TRUE(excerpt->Bytes().read(0, sounding.data(), sounding.size()));
  std::string silent = sounding;
  const auto [samples, length] = Chunk(silent, "smpl", "sdta");
  ASSERT_LE(samples + length, silent.size());
  silent.replace(samples, length, length, '\0');
  const auto bytesOf = [](const std::string& b) {
    return mci::FontBytes{b.size(), [&b](std::uint64_t at, void* to, std::size_t n) {
                            std::memcpy(to, b.data() + at, n);
                            return true;
                          }};
  };
  const auto peak = [](const std::vector<float>& out) {
    float p = 0;
    for (float v : out) p = std::max(p, std::fabs(v));
    return p;
  };
  for (const bool soundingFirst : {true, false}) {
    SCOPED_TRACE(soundingFirst ? "the sounding font first" : "the silent font first");
    Synth synth;
    const std::string& first = soundingFirst ? sounding : silent;
    const std::string& second = soundingFirst ? silent : sounding;
    const int firstId = synth.Load(bytesOf(first)), secondId = synth.Load(bytesOf(second));
    ASSERT_GE(firstId, 0);
    ASSERT_GE(secondId, 0);
    const int soundingId = soundingFirst ? firstId : secondId;
    const int silentId = soundingFirst ? secondId : firstId;
    // The silent one first, before any echo of the other; the reverb's guard against denormal
    // numbers is all it gives out.
    EXPECT_LT(peak(synth.Play(silentId, 0, 0, {{60, 100}})), 1e-6f);
    EXPECT_GT(peak(synth.Play(soundingId, 0, 0, {{60, 100}})), 0.01f);
  }
}

void Put16(std::string& s, std::size_t at, unsigned v) {
  s[at] = static_cast<char>(v & 0xFF);
  s[at + 1] = static_cast<char>(v >> 8);
}

TEST_F(SoundFontExcerptTest, FilesItCannotCutAreLeftToBeReadWhole) {
  const std::vector<std::string> fonts = Fonts();
  if (fonts.empty()) GTEST_SKIP() << "no SoundFont and no shared fixtures: skipped";
  const std::string font = ReadBytes(fonts.back());
  ASSERT_TRUE(mci::SoundFontExcerpt::Cut(fonts.back(), EveryPreset).has_value()) << fonts.back();
  struct Case {
    const char* what;
    std::string bytes;
  };
  std::vector<Case> cases = {
      {"not a RIFF file", "MThd" + font.substr(4)},
      {"a RIFF file of another kind", font.substr(0, 8) + "WAVE" + font.substr(12)},
      {"a file shorter than its RIFF size", font.substr(0, font.size() - 1)},
      {"an empty file", ""}};
  // Every record of a kind changed, so that the presets kept meet it.
  auto everyRecord = [&](const char* list, std::size_t size, auto change) {
    std::string bytes = font;
    const auto [first, length] = Chunk(font, list, "pdta");
    for (std::size_t at = first; at + size <= first + length; at += size) change(bytes, at);
    return bytes;
  };
  cases.push_back({"an instrument that is not there",
                   everyRecord("pgen", 4, [](std::string& b, std::size_t at) {
                     if (static_cast<unsigned char>(b[at]) == 41) Put16(b, at + 2, 0xFFFF);
                   })});
  cases.push_back(
      {"samples in a sound card's ROM",
       everyRecord("shdr", 46, [](std::string& b, std::size_t at) { Put16(b, at + 44, 0x8001); })});
  std::string version = font;
  Put16(version, font.find("ifil") + 8, 3);
  cases.push_back({"a SoundFont 3 (compressed samples)", version});
  for (const Case& c : cases) {
    const std::string path = drives_.WriteFile("case.sf2", c.bytes);
    EXPECT_FALSE(mci::SoundFontExcerpt::Cut(path, EveryPreset).has_value()) << c.what;
  }
}

// A SoundFont is opened as a regular file checked on its descriptor: a FIFO in its place is no
// font and is not waited on, nor is a file larger than a SoundFont can be (a sparse one here).
TEST_F(SoundFontExcerptTest, AFifoOrAnOverlargeFileIsNoFont) {
  const std::vector<std::string> fonts = Fonts();
  if (fonts.empty()) GTEST_SKIP() << "no SoundFont and no shared fixtures: skipped";
  const std::string fifo = drives_.Host("pipe.sf2");
  ASSERT_EQ(::mkfifo(fifo.c_str(), 0600), 0);
  const std::string large = drives_.WriteFile("large.sf2", ReadBytes(fonts.back()));
  ASSERT_TRUE(mci::SoundFontExcerpt::Cut(large, EveryPreset).has_value());
  ASSERT_EQ(::truncate(large.c_str(), static_cast<off_t>(mci::kSoundFontFileBytes + 1)), 0);
  EXPECT_FALSE(mci::SoundFontExcerpt::Cut(fifo, EveryPreset).has_value());
  EXPECT_FALSE(mci::SoundFontExcerpt::Cut(large, EveryPreset).has_value());
  EXPECT_TRUE(fs::is_fifo(fifo));
}

}  // namespace
}  // namespace velok::test
