// Which presets of the main SoundFont a song's notes play with, as the channel setup chooses them
// while the song plays: only those are read from the SoundFont.
#include <gtest/gtest.h>

#include "midibytes.h"
#include "platform/mci/banks.h"
#include "platform/mci/smf.h"

namespace velok::test {
namespace {

// A delta of 0, the status 0xF0, then the body behind its length. The length counts the closing
// 0xF7 too, so each body passed in has to end with it: the five bytes of gmOn give a length of 5.
std::string SysEx(std::initializer_list<int> body) {
  return Bytes({0, 0xF0}) + Vlq(static_cast<std::uint32_t>(body.size())) + Bytes(body);
}

// The note off comes 120 ticks after the note on, so notes joined with + follow one another and
// never overlap. With velocity 0 the first message is itself a note off, and the channel plays
// nothing.
std::string Note(int channel, int key, int velocity = 100) {
  return Bytes({0, 0x90 | channel, key, velocity}) + Vlq(120) + Bytes({0x80 | channel, key, 0});
}

// The delta of 0 puts the change on the tick where the preceding note ended, so it governs the
// notes after it and not that one.
std::string Program(int channel, int program) {
  return Bytes({0, 0xC0 | channel, program});
}
std::string BankMsb(int channel, int value) {
  return Bytes({0, 0xB0 | channel, 0, value});
}

TEST(PresetsPlayed, AreThePresetsEachNoteMeetsOnItsChannel) {
  // Pairs of bank and program, with the drum kits under bank 128. Bank 9 and program 30 are left
  // out on purpose: the cases that fall back to another preset ask for these.
  const mci::Presets inFont = {{0, 0}, {0, 25}, {8, 25}, {0, 48}, {128, 0}, {128, 25}};
  // The byte before 0xF7 is a checksum that brings the sum from 0x40 on to a multiple of 128: 0x40
  // + 0x00 + 0x7F + 0x00 is 0xBF, and 0x41 more makes 0x100. A changed address or value needs a
  // new checksum.
  const std::string gsReset = SysEx({0x41, 0x10, 0x42, 0x12, 0x40, 0x00, 0x7F, 0x00, 0x41, 0xF7});
  const std::string gmOn = SysEx({0x7E, 0x7F, 0x09, 0x01, 0xF7});
  // Channel 3 becomes a rhythm part (GS part 4 is channel 3).
  const std::string rhythm3 = SysEx({0x41, 0x10, 0x42, 0x12, 0x40, 0x14, 0x15, 0x01, 0x16, 0xF7});
  struct Case {
    const char* what;
    std::string events;
    mci::Presets played;
  };
  // The same bank select of 8 is sent with no reset, after GM on and after a GS reset. It leads to
  // {8, 25}, {0, 25} and {8, 25}, so only the GM mode drops it.
  const Case cases[] = {
      {"the power-on programs", Note(0, 60) + Note(9, 36), {{0, 0}, {128, 0}}},
      {"a program chosen before the first note", Program(0, 48) + Note(0, 60), {{0, 48}}},
      {"programs before and after notes",
       Note(0, 60) + Program(0, 48) + Note(0, 60),
       {{0, 0}, {0, 48}}},
      {"no reset: a bank select counts", BankMsb(0, 8) + Program(0, 25) + Note(0, 60), {{8, 25}}},
      {"no reset: a bank the font lacks is bank 0",
       BankMsb(0, 9) + Program(0, 25) + Note(0, 60),
       {{0, 25}}},
      {"a GM system on ignores bank selects",
       gmOn + BankMsb(0, 8) + Program(0, 25) + Note(0, 60),
       {{0, 25}}},
      {"a GS bank", gsReset + BankMsb(0, 8) + Program(0, 25) + Note(0, 60), {{8, 25}}},
      {"a GS bank the font lacks: bank 0",
       gsReset + BankMsb(0, 9) + Program(0, 25) + Note(0, 60),
       {{0, 25}}},
      {"a program the font lacks: the piano", Program(0, 30) + Note(0, 60), {{0, 0}}},
      {"a drum kit, and one the font lacks: the standard kit",
       Program(9, 25) + Note(9, 36) + Program(9, 30) + Note(9, 36),
       {{128, 25}, {128, 0}}},
      {"a GS rhythm part", gsReset + rhythm3 + Note(3, 36), {{128, 0}}},
      {"a note on of velocity 0, which is a note off", Note(0, 60, 0), {}},
      {"no notes at all", Program(0, 48), {}},
  };
  for (const Case& c : cases) {
    const std::optional<mci::Song> song =
        mci::ParseSmf(Header(0, 1, 480) + Track(c.events + EndOfTrack(0)));
    // The song is dereferenced below, so a refused file has to end the test here.
    ASSERT_TRUE(song) << c.what;
    mci::Presets played;
    // The result maps each preset to its notes. Only the presets count here; the keys and
    // velocities have a test of their own below.
    for (const auto& [preset, notes] : mci::ChannelSetup::PresetsPlayed(*song, inFont))
      played.insert(preset);
    EXPECT_EQ(played, c.played) << c.what;
  }
}

// A song's own SoundFont is asked first, by the RMI rules: its banks moved up by the offset, and
// with offset 0 standing in for the main SoundFont altogether.
TEST(PresetsPlayed, OfTheSongsOwnSoundFontAreTheOnesItIsAskedForAndGives) {
  // There is no bank 1, so a hit after a bank select of 1 can only come from taking off the
  // offset.
  const mci::Presets inFont = {{0, 0}, {0, 25}, {3, 25}, {5, 48}, {128, 0}, {128, 16}};
  const std::string gmOn = SysEx({0x7E, 0x7F, 0x09, 0x01, 0xF7});
  struct Case {
    const char* what;
    int offset;
    std::string events;
    // Numbered as in the song's own SoundFont, without the offset: at offset 1 a bank select of 4
    // gives {3, 25}. Drum kits stay at bank 128 whatever the offset. An empty set means that the
    // own SoundFont gives none of the notes.
    mci::Presets played;
  };
  const Case cases[] = {
      {"offset 1: bank 1 is its bank 0",
       1,
       BankMsb(0, 1) + Program(0, 25) + Note(0, 60),
       {{0, 25}}},
      {"offset 1: bank 0 is the main SoundFont's", 1, Program(0, 25) + Note(0, 60), {}},
      {"offset 1: a program it lacks is the main SoundFont's",
       1,
       BankMsb(0, 1) + Program(0, 30) + Note(0, 60),
       {}},
      {"offset 1: GM's bank selects still reach it",
       1,
       gmOn + BankMsb(0, 4) + Program(0, 25) + Note(0, 60),
       {{3, 25}}},
      {"offset 1: its drums",
       1,
       Program(9, 16) + Note(9, 36) + Program(9, 1) + Note(9, 36),
       {{128, 16}}},
      {"offset 0: a missing bank is its first of the program",
       0,
       BankMsb(0, 9) + Program(0, 25) + Note(0, 60),
       {{0, 25}}},
      {"offset 0: a missing program is its first preset",
       0,
       Program(0, 30) + Note(0, 60),
       {{0, 0}}},
      {"offset 0: a missing kit is its first kit", 0, Program(9, 5) + Note(9, 36), {{128, 0}}},
      {"no notes", 1, BankMsb(0, 1) + Program(0, 25), {}},
  };
  for (const Case& c : cases) {
    const std::optional<mci::Song> song =
        mci::ParseSmf(Header(0, 1, 480) + Track(c.events + EndOfTrack(0)));
    ASSERT_TRUE(song) << c.what;
    mci::Presets played;
    for (const auto& [preset, notes] : mci::ChannelSetup::OwnPresetsPlayed(*song, inFont, c.offset))
      played.insert(preset);
    EXPECT_EQ(played, c.played) << c.what;
  }
}

// The first two notes are alike in key and velocity and leave a single entry, {60, 100}. The
// program change splits channel 0 between two presets, and the note on channel 9 goes to the drum
// kit.
TEST(PresetsPlayed, HoldTheKeysAndVelocitiesEachPresetPlays) {
  const std::string events = Note(0, 60, 100) + Note(0, 60, 100) + Note(0, 72, 40) +
                             Program(0, 48) + Note(0, 36, 127) + Note(9, 38, 90);
  const std::optional<mci::Song> song =
      mci::ParseSmf(Header(0, 1, 480) + Track(events + EndOfTrack(0)));
  ASSERT_TRUE(song);
  const mci::PresetNotes expected = {
      {{0, 0}, {{60, 100}, {72, 40}}}, {{0, 48}, {{36, 127}}}, {{128, 0}, {{38, 90}}}};
  EXPECT_EQ(mci::ChannelSetup::PresetsPlayed(*song, {{0, 0}, {0, 48}, {128, 0}}), expected);
}

}  // namespace
}  // namespace velok::test
