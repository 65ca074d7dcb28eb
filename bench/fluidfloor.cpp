// The floor of the MIDI figures: a bare FluidSynth and SDL program, with nothing of VELOK, that
// loads a SoundFont and plays a MIDI file through SDL's audio output as the program does (44.1 kHz
// stereo 16-bit, the program's gain, float samples rounded without dither), then ends.
//   velok_bench_fluid_floor play SOUNDFONT SONG     plays in real time (the first sound is timed
//                                                   from outside, from exec)
//   velok_bench_fluid_floor render SOUNDFONT SONG   renders as fast as the output takes it
//                                                   (SDL_DISKAUDIODELAY=0) and prints the CPU
//                                                   seconds of the render alone: "cpu=0.1234"
#include <SDL.h>
#include <fluidsynth.h>
#include <sys/resource.h>

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <cstdio>
#include <cstring>
#include <string>
#include <vector>

#include "platform/mci/synth.h"

namespace {

struct Floor {
  fluid_synth_t* synth = nullptr;
  fluid_player_t* player = nullptr;
  std::vector<float> mix;
  SDL_sem* done = nullptr;  // posted once, when the song has ended
  bool ended = false;
};

void Render(void* data, Uint8* stream, int bytes) {
  auto* floor = static_cast<Floor*>(data);
  const auto frames = static_cast<std::size_t>(bytes) / 4;
  floor->mix.resize(frames * 2);
  float* mix = floor->mix.data();
  fluid_synth_write_float(floor->synth, static_cast<int>(frames), mix, 0, 2, mix, 1, 2);
  auto* out = reinterpret_cast<std::int16_t*>(stream);
  for (std::size_t i = 0; i < frames * 2; ++i)
    out[i] = static_cast<std::int16_t>(std::lrintf(std::clamp(mix[i], -1.0f, 1.0f) * 32767.0f));
  if (!floor->ended && fluid_player_get_status(floor->player) == FLUID_PLAYER_DONE) {
    floor->ended = true;
    SDL_SemPost(floor->done);
  }
}

double CpuSeconds() {
  rusage r{};
  getrusage(RUSAGE_SELF, &r);
  return static_cast<double>(r.ru_utime.tv_sec + r.ru_stime.tv_sec) +
         static_cast<double>(r.ru_utime.tv_usec + r.ru_stime.tv_usec) / 1e6;
}

}  // namespace

int main(int argc, char** argv) {
  if (argc != 4 || (std::strcmp(argv[1], "play") != 0 && std::strcmp(argv[1], "render") != 0)) {
    std::fprintf(stderr, "usage: %s play|render SOUNDFONT SONG\n", argv[0]);
    return 2;
  }
  const bool render = std::strcmp(argv[1], "render") == 0;
  fluid_settings_t* settings = new_fluid_settings();
  fluid_settings_setnum(settings, "synth.sample-rate", velok::mci::kSynthRate);
  fluid_settings_setnum(settings, "synth.gain", velok::mci::kSynthGain);
  // The song's time is the samples rendered, not the clock: a render runs ahead of real time.
  fluid_settings_setstr(settings, "player.timing-source", "sample");
  Floor floor;
  floor.synth = new_fluid_synth(settings);
  if (!floor.synth || fluid_synth_sfload(floor.synth, argv[2], 1) == FLUID_FAILED) return 1;
  floor.player = new_fluid_player(floor.synth);
  if (!floor.player || fluid_player_add(floor.player, argv[3]) != FLUID_OK) return 1;
  if (SDL_Init(SDL_INIT_AUDIO) != 0) return 1;
  SDL_AudioSpec want{};
  want.freq = velok::mci::kSynthRate;
  want.format = AUDIO_S16SYS;
  want.channels = 2;
  want.samples = 1024;
  want.callback = Render;
  want.userdata = &floor;
  const SDL_AudioDeviceID device = SDL_OpenAudioDevice(nullptr, 0, &want, nullptr, 0);
  floor.done = SDL_CreateSemaphore(0);
  if (device == 0 || !floor.done) return 1;
  const double start = CpuSeconds();
  fluid_player_play(floor.player);
  SDL_PauseAudioDevice(device, 0);
  SDL_SemWait(floor.done);
  SDL_CloseAudioDevice(device);
  SDL_DestroySemaphore(floor.done);
  const double cpu = CpuSeconds() - start;
  if (render) std::printf("cpu=%.4f\n", cpu);
  SDL_Quit();
  delete_fluid_player(floor.player);
  delete_fluid_synth(floor.synth);
  delete_fluid_settings(settings);
  return 0;
}
