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

void CutAllSound(fluid_synth_t* synth) {
  fluid_synth_all_sounds_off(synth, -1);
  // The voices end only when the synthesizer next renders, and the reverb keeps their echo:
  // render them away unheard, so that nothing rings on into the next song or place.
  constexpr int kChunk = 1024;
  constexpr int kMaxChunks = 3 * kSynthRate / kChunk;
  std::vector<float> scratch(2 * kChunk);
  for (int i = 0; i < kMaxChunks; ++i) {
    fluid_synth_write_float(synth, kChunk, scratch.data(), 0, 2, scratch.data(), 1, 2);
    float peak = 0;
    for (float v : scratch) peak = std::max(peak, std::fabs(v));
    if (peak < 1.0f / 32768) break;
  }
}

void ReleaseSynth() {
  std::lock_guard lock(SynthMutex());
  SharedSynth& s = Shared();
  if (s.synth) CutAllSound(s.synth);
  s.taken = false;
}

}  // namespace velok::mci
