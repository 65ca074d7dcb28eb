#pragma once
// What the program's benchmarks share: wall-clock medians, quiet reference commands and the
// "BENCH name ours=… ref=… ratio=… ref_cmd=…" line.

#include <fcntl.h>
#include <spawn.h>
#include <sys/wait.h>

#include <algorithm>
#include <chrono>
#include <cstdio>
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

inline void Print(const char* name, double ours, double ref, const char* refCmd) {
  std::printf("BENCH %s ours=%.4f ref=%.4f ratio=%.2f ref_cmd=\"%s\"\n", name, ours, ref,
              ours / ref, refCmd);
  std::fflush(stdout);
}

}  // namespace velok::bench
