#pragma once
// The General MIDI SoundFont every test plays with. The program takes a larger one before it where
// one is installed (FluidR3_GM): the test main names this one first, so that what the tests hear
// is the same whichever SoundFonts the machine has.

namespace velok::test {

inline constexpr const char* kTestSoundFont = "/usr/share/sounds/sf2/TimGM6mb.sf2";

}  // namespace velok::test
