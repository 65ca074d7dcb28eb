// The system on and reset messages of a song reset its channels as a sound module does: the notes
// sounding stop and every controller starts over. FluidSynth is given a font here that it crashes
// on when a channel's controllers are reset while one of its voices sounds, which the player
// refuses to load; the reset must not depend on that.
#include <fluidsynth.h>
#include <gtest/gtest.h>

#include <algorithm>
#include <filesystem>
#include <vector>

#include "platform/mci/banks.h"
#include "tempdrives.h"

namespace velok::test {
namespace {

TEST(ChannelReset, SystemMessagesStopTheNotesAndResetTheControllers) {
  const std::string font = SharedFixtures() + "/crash/fluidsynth_cc121_crash.sf2";
  if (!std::filesystem::exists(font))
    GTEST_SKIP() << "shared fixtures not found (VELOK_SHARED_FIXTURES): skipped";
  const struct {
    const char* what;
    std::vector<std::uint8_t> body;
  } cases[] = {
      {"GS reset", {0x41, 0x10, 0x42, 0x12, 0x40, 0x00, 0x7F, 0x00, 0x41}},
      {"GM system on", {0x7E, 0x7F, 0x09, 0x01}},
      {"XG system on", {0x43, 0x10, 0x4C, 0x00, 0x00, 0x7E, 0x00}},
  };
  fluid_settings_t* settings = new_fluid_settings();
  fluid_settings_setint(settings, "synth.cpu-cores", 1);
  // No echo: what sounds after a reset is the notes started after it.
  fluid_settings_setint(settings, "synth.reverb.active", 0);
  fluid_settings_setint(settings, "synth.chorus.active", 0);
  fluid_synth_t* synth = new_fluid_synth(settings);
  const int id = fluid_synth_sfload(synth, font.c_str(), 1);
  ASSERT_GE(id, 0);
  auto render = [synth] {
    std::vector<float> out(2 * 4096);
    fluid_synth_write_float(synth, 4096, out.data(), 0, 2, out.data(), 1, 2);
    return out;
  };
  auto silent = [](const std::vector<float>& out) {
    return std::all_of(out.begin(), out.end(), [](float v) { return v == 0; });
  };
  mci::ChannelSetup setup(synth, {id, -1, 0});
  // A note, the message while it sounds (after the controllers given), another note after it.
  auto play = [&](const std::vector<std::uint8_t>& message, bool controllers) {
    fluid_synth_system_reset(synth);
    setup.Reset();
    fluid_synth_noteon(synth, 0, 60, 100);
    if (controllers) {
      fluid_synth_cc(synth, 0, 11, 40);  // expression
      fluid_synth_pitch_bend(synth, 0, 0x3000);
    }
    EXPECT_FALSE(silent(render()));
    setup.SysEx(message);
    EXPECT_TRUE(silent(render())) << "the note sounding is stopped";
    fluid_synth_noteon(synth, 0, 60, 100);
    return render();
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.what);
    const std::vector<float> plain = play(c.body, false);
    ASSERT_FALSE(silent(plain));
    EXPECT_EQ(play(c.body, true), plain) << "the channel's controllers start over";
  }
  delete_fluid_synth(synth);
  delete_fluid_settings(settings);
}

}  // namespace
}  // namespace velok::test
