#pragma once
// What the program's benchmarks share: wall-clock medians, quiet reference commands, the SoundFont
// of the MIDI figures and the "BENCH name ours=… ref=… ratio=… ref_cmd=… [soundfont=…]" line.

#include <fcntl.h>
#include <spawn.h>
#include <sys/wait.h>

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <string>
#include <utility>
#include <vector>

extern char** environ;

namespace velok::bench {

using Clock = std::chrono::steady_clock;

inline double Seconds(Clock::duration d) {
  return std::chrono::duration<double>(d).count();
}

// The median of runs timings of run, each after an untimed prepare.
template <class P, class F>
double Median(int runs, P&& prepare, F&& run) {
  std::vector<double> times;
  for (int i = 0; i < runs; ++i) {
    prepare();
    const auto start = Clock::now();
    run();
    times.push_back(Seconds(Clock::now() - start));
  }
  std::sort(times.begin(), times.end());
  return times[times.size() / 2];
}

// The medians of ours and of a reference timed in turn, runs times each, so that both meet the
// same spells of a busy machine.
template <class P, class F, class R>
std::pair<double, double> MedianInTurn(int runs, P&& prepare, F&& ours, R&& reference) {
  std::vector<double> a, b;
  for (int i = 0; i < runs; ++i) {
    prepare();
    auto start = Clock::now();
    ours();
    a.push_back(Seconds(Clock::now() - start));
    start = Clock::now();
    reference();
    b.push_back(Seconds(Clock::now() - start));
  }
  std::sort(a.begin(), a.end());
  std::sort(b.begin(), b.end());
  return {a[a.size() / 2], b[b.size() / 2]};
}

// Runs a reference command with its output thrown away, waiting for it to end.
inline void RunQuiet(std::vector<std::string> args) {
  std::vector<char*> argv;
  for (auto& a : args) argv.push_back(a.data());
  argv.push_back(nullptr);
  posix_spawn_file_actions_t actions;
  posix_spawn_file_actions_init(&actions);
  posix_spawn_file_actions_addopen(&actions, 1, "/dev/null", O_WRONLY, 0);
  pid_t pid = 0;
  if (posix_spawnp(&pid, argv[0], &actions, nullptr, argv.data(), environ) == 0) {
    int status = 0;
    waitpid(pid, &status, 0);
  }
  posix_spawn_file_actions_destroy(&actions);
}

// The SoundFont the MIDI figures are taken with: the one $VELOK_SOUNDFONT names, else TimGM6mb,
// the one the install brings. It is named first for the program too, so that a larger one
// installed beside it (FluidR3_GM) does not change the figures.
inline std::string BenchSoundFont() {
  const char* named = std::getenv("VELOK_SOUNDFONT");
  std::string font = named && *named ? named : "/usr/share/sounds/sf2/TimGM6mb.sf2";
  setenv("VELOK_SOUNDFONT", font.c_str(), 1);
  return font;
}

// The SoundFonts the figures that compare SoundFonts are taken with, one line each: the one
// $VELOK_SOUNDFONT names, else TimGM6mb (the one the install brings) and FluidR3_GM where it is
// installed.
inline std::vector<std::string> BenchSoundFonts() {
  const char* named = std::getenv("VELOK_SOUNDFONT");
  if (named && *named) return {named};
  std::vector<std::string> fonts = {"/usr/share/sounds/sf2/TimGM6mb.sf2"};
  const std::string fluid = "/usr/share/sounds/sf2/FluidR3_GM.sf2";
  if (FILE* f = std::fopen(fluid.c_str(), "rb")) {
    std::fclose(f);
    fonts.push_back(fluid);
  }
  return fonts;
}

// The name of a figure taken with the SoundFont at path: name_ and the file's name without its
// extension ("rss_play_midi_FluidR3_GM").
inline std::string NamedByFont(const std::string& name, const std::string& path) {
  std::string file = path.substr(path.rfind('/') + 1);
  return name + "_" + file.substr(0, file.rfind('.'));
}

// What ends the line of a figure that measures a SoundFont: its name; nothing for the others.
inline std::string SoundFontField(const std::string& font) {
  return font.empty() ? std::string() : " soundfont=\"" + font + "\"";
}

inline void Print(const char* name, double ours, double ref, const char* refCmd,
                  const std::string& soundFont = {}) {
  std::printf("BENCH %s ours=%.4f ref=%.4f ratio=%.2f ref_cmd=\"%s\"%s\n", name, ours, ref,
              ours / ref, refCmd, SoundFontField(soundFont).c_str());
  std::fflush(stdout);
}

}  // namespace velok::bench
