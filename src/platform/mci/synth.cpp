#include "platform/mci/synth.h"

#include <fluidsynth.h>

#include <algorithm>
#include <cmath>
#include <cstdlib>
#include <mutex>
#include <vector>

#include <sys/stat.h>

#include "platform/mci/mci.h"

namespace velok::mci {

namespace {

struct SharedSynth {
  fluid_settings_t* settings = nullptr;
  fluid_synth_t* synth = nullptr;
  bool taken = false;
};

std::mutex& SynthMutex() {
  static std::mutex m;
  return m;
}

SharedSynth& Shared() {
  static SharedSynth s;
  return s;
}

bool IsFile(const std::string& path) {
  struct stat st {};
  return stat(path.c_str(), &st) == 0 && S_ISREG(st.st_mode);
}

void QuietFluidLog(int, const char*, void*) {}

bool Create(SharedSynth& s) {
  fluid_set_log_function(FLUID_WARN, QuietFluidLog, nullptr);
  fluid_set_log_function(FLUID_INFO, QuietFluidLog, nullptr);
  fluid_set_log_function(FLUID_DBG, QuietFluidLog, nullptr);
  s.settings = new_fluid_settings();
  if (!s.settings) return false;
  fluid_settings_setnum(s.settings, "synth.sample-rate", kSynthRate);
  fluid_settings_setnum(s.settings, "synth.gain", kSynthGain);
  // Every call comes from under the owning device's lock.
  fluid_settings_setint(s.settings, "synth.threadsafe-api", 0);
  s.synth = new_fluid_synth(s.settings);
  if (s.synth) {
    for (const std::string& path : SoundFontCandidates()) {
      if (IsFile(path) && fluid_synth_sfload(s.synth, path.c_str(), 1) != FLUID_FAILED) {
        return true;
      }
    }
    delete_fluid_synth(s.synth);
    s.synth = nullptr;
  }
  delete_fluid_settings(s.settings);
  s.settings = nullptr;
  return false;
}

}  // namespace

std::vector<std::string> SoundFontCandidates() {
  std::vector<std::string> list;
  if (const char* env = std::getenv("VELOK_SOUNDFONT"); env && *env) list.emplace_back(env);
  list.emplace_back("/usr/share/sounds/sf2/FluidR3_GM.sf2");
  list.emplace_back("/usr/share/sounds/sf2/TimGM6mb.sf2");
  return list;
}

fluid_synth_t* AcquireSynth(unsigned* error) {
  std::lock_guard lock(SynthMutex());
  SharedSynth& s = Shared();
  if (s.taken) {
    *error = mciErrSequencerInUse;
    return nullptr;
  }
  if (!s.synth && !Create(s)) {
    *error = mciErrCannotLoadDriver;
    return nullptr;
  }
  fluid_synth_system_reset(s.synth);
  s.taken = true;
  return s.synth;
}

bool RenderAwaySound(fluid_synth_t* synth, SettleState* state, std::size_t frames) {
  // An echo still above the last bit of the output after this long is given up on.
  constexpr std::size_t kMaxFrames = 3 * kSynthRate;
  constexpr std::size_t kChunk = 1024;
  if (!state->cut) {
    fluid_synth_all_sounds_off(synth, -1);
    state->cut = true;
  }
  float scratch[2 * kChunk];
  for (std::size_t done = 0; done < frames; done += kChunk) {
    fluid_synth_write_float(synth, static_cast<int>(kChunk), scratch, 0, 2, scratch, 1, 2);
    state->rendered += kChunk;
    float peak = 0;
    for (float v : scratch) peak = std::max(peak, std::fabs(v));
    if (peak < 1.0f / 32768 || state->rendered >= kMaxFrames) {
      *state = {};
      return true;
    }
  }
  return false;
}

void ReleaseSynth() {
  std::lock_guard lock(SynthMutex());
  SharedSynth& s = Shared();
  // What the player has not settled yet (a close that timed out) goes here.
  SettleState state;
  if (s.synth) RenderAwaySound(s.synth, &state, 3 * kSynthRate);
  s.taken = false;
}

}  // namespace velok::mci
