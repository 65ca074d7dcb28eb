// The audio figures, each printed as one BENCH line:
//   midi_render_60s  CPU time to render a dense minute through our sequencer device as fast as the
//                    output takes it, against fluidsynth rendering the same file to a WAV.
//   midi_play_cpu    share of one core while a MIDI plays in real time.
//   play_latency     time from "play" to the first sound written by the output, against the
//                    output's own buffer plus 30 ms.
#include <fcntl.h>
#include <spawn.h>
#include <sys/resource.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <fstream>
#include <string>
#include <thread>
#include <vector>

#include "densesong.h"
#include "platform/dos/dos.h"
#include "platform/mci/demomusic.h"
#include "platform/mci/mci.h"
#include "platform/mci/synth.h"

extern char** environ;

namespace {

using Clock = std::chrono::steady_clock;
using velok::mci::mciSendString;

double Seconds(const timeval& t) {
  return static_cast<double>(t.tv_sec) + t.tv_usec / 1e6;
}

double SelfCpu() {
  rusage r{};
  getrusage(RUSAGE_SELF, &r);
  return Seconds(r.ru_utime) + Seconds(r.ru_stime);
}

void Line(const std::string& name, double ours, double ref, const std::string& refCmd) {
  std::printf("BENCH %s ours=%.4f ref=%.4f ratio=%.3f ref_cmd=\"%s\"\n", name.c_str(), ours, ref,
              ref > 0 ? ours / ref : 0.0, refCmd.c_str());
  std::fflush(stdout);
}

bool Send(const std::string& command) {
  unsigned r = mciSendString(command, nullptr, 0, 0);
  if (r != 0) std::fprintf(stderr, "command failed (%u): %s\n", r, command.c_str());
  return r == 0;
}

void WriteFile(const std::string& path, const std::string& bytes) {
  std::ofstream(path, std::ios::binary) << bytes;
}

std::string SoundFont() {
  for (const std::string& path : velok::mci::SoundFontCandidates()) {
    struct stat st {};
    if (stat(path.c_str(), &st) == 0) return path;
  }
  return {};
}

// CPU seconds of a child process, or -1 when it cannot run.
double ChildCpu(const std::vector<std::string>& argv) {
  std::vector<char*> args;
  for (const std::string& a : argv) args.push_back(const_cast<char*>(a.c_str()));
  args.push_back(nullptr);
  posix_spawn_file_actions_t actions;
  posix_spawn_file_actions_init(&actions);
  posix_spawn_file_actions_addopen(&actions, 1, "/dev/null", O_WRONLY, 0);
  posix_spawn_file_actions_addopen(&actions, 2, "/dev/null", O_WRONLY, 0);
  pid_t pid = 0;
  int rc = posix_spawnp(&pid, args[0], &actions, nullptr, args.data(), environ);
  posix_spawn_file_actions_destroy(&actions);
  if (rc != 0) return -1;
  int status = 0;
  rusage r{};
  if (wait4(pid, &status, 0, &r) < 0 || !WIFEXITED(status) || WEXITSTATUS(status) != 0) return -1;
  return Seconds(r.ru_utime) + Seconds(r.ru_stime);
}

// The least of three runs each, taken in turns: the machine is shared, and only noise adds time.
void RenderBench(const std::string& dir) {
  std::string song = dir + "/dense.mid";
  WriteFile(song, velok::bench::DenseSong());
  setenv("SDL_DISKAUDIOFILE", (dir + "/render.raw").c_str(), 1);
  setenv("SDL_DISKAUDIODELAY", "0", 1);
  char gain[16];
  std::snprintf(gain, sizeof gain, "%.2f", velok::mci::kSynthGain);
  // The same gain as ours: it decides how long fading voices are kept alive.
  std::vector<std::string> ref = {"fluidsynth",     "-ni", "-g",    gain,        "-F",
                                  dir + "/ref.wav", "-r",  "44100", SoundFont(), song};
  double ours = -1, refCpu = -1;
  for (int run = 0; run < 3; ++run) {
    double start = SelfCpu();
    bool ok = Send("open " + song + " alias bench wait") && Send("play bench wait");
    Send("close bench wait");
    double took = SelfCpu() - start;
    if (ok && (ours < 0 || took < ours)) ours = took;
    double child = ChildCpu(ref);
    if (child >= 0 && (refCpu < 0 || child < refCpu)) refCpu = child;
  }
  std::string cmd;
  for (const std::string& a : ref) cmd += (cmd.empty() ? "" : " ") + a;
  if (ours < 0 || refCpu < 0) std::fprintf(stderr, "midi_render_60s: a run failed\n");
  Line("midi_render_60s", ours, refCpu, cmd);
}

void PlayCpuBench(const std::string& dir) {
  std::string song = dir + "/demo.mid";
  WriteFile(song, velok::mci::DemoMidiTune());
  setenv("SDL_DISKAUDIOFILE", (dir + "/play.raw").c_str(), 1);
  unsetenv("SDL_DISKAUDIODELAY");  // the driver's default: one buffer's time per buffer
  bool ok = Send("open " + song + " alias bench wait");
  double cpu0 = SelfCpu();
  auto t0 = Clock::now();
  ok = ok && Send("play bench");
  std::this_thread::sleep_for(std::chrono::seconds(5));
  double share = (SelfCpu() - cpu0) / std::chrono::duration<double>(Clock::now() - t0).count();
  Send("close bench wait");
  Line("midi_play_cpu", ok ? share : -1, 0.05, "target");
}

// Reads the output file as it grows; returns the time the first sound appears in it, and the
// size of the output's first write (its own buffer).
bool WatchFirstSound(const std::string& path, Clock::time_point deadline, Clock::time_point* when,
                     long* firstWrite) {
  *firstWrite = 0;
  std::size_t seen = 0;
  std::vector<char> buf(1 << 16);
  while (Clock::now() < deadline) {
    int fd = open(path.c_str(), O_RDONLY);
    if (fd >= 0) {
      if (lseek(fd, static_cast<off_t>(seen), SEEK_SET) >= 0) {
        ssize_t n = read(fd, buf.data(), buf.size());
        if (n > 0) {
          if (*firstWrite == 0) *firstWrite = n;
          for (ssize_t i = 0; i + 1 < n; i += 2) {
            if (buf[static_cast<std::size_t>(i)] || buf[static_cast<std::size_t>(i) + 1]) {
              *when = Clock::now();
              close(fd);
              return true;
            }
          }
          seen += static_cast<std::size_t>(n) & ~std::size_t{1};
        }
      }
      close(fd);
    }
    std::this_thread::sleep_for(std::chrono::microseconds(200));
  }
  return false;
}

void LatencyBench(const std::string& dir) {
  std::string song = dir + "/demo.mid";
  WriteFile(song, velok::mci::DemoMidiTune());
  unsetenv("SDL_DISKAUDIODELAY");
  std::vector<double> latencies;
  double buffer = 0;
  for (int run = 0; run < 7; ++run) {
    std::string out = dir + "/latency" + std::to_string(run) + ".raw";
    setenv("SDL_DISKAUDIOFILE", out.c_str(), 1);
    if (!Send("open " + song + " alias bench wait")) break;
    auto t0 = Clock::now();
    Clock::time_point heard;
    long firstWrite = 0;
    bool ok = Send("play bench") &&
              WatchFirstSound(out, t0 + std::chrono::seconds(3), &heard, &firstWrite);
    Send("close bench wait");
    if (!ok) break;
    latencies.push_back(std::chrono::duration<double>(heard - t0).count());
    buffer = static_cast<double>(firstWrite) / 4 / velok::mci::kSynthRate;  // stereo 16-bit
  }
  if (latencies.empty()) {
    Line("play_latency", -1, 0.03, "target");
    return;
  }
  std::sort(latencies.begin(), latencies.end());
  Line("play_latency", latencies[latencies.size() / 2], buffer + 0.030, "target");
}

}  // namespace

int main(int argc, char** argv) {
  setenv("SDL_AUDIODRIVER", "disk", 0);
  setenv("OMP_NUM_THREADS", "1", 0);
  char tmpl[] = "/tmp/velok-bench-audio-XXXXXX";
  if (!mkdtemp(tmpl)) return 1;
  std::string dir = tmpl;
  // The device opens DOS paths only: drive C: is the host's root, so the files' host paths are
  // their DOS paths too.
  velok::dos::SetDriveMap({{'C', "/", velok::dos::dtFixed, {}}});
  std::string only = argc > 1 ? argv[1] : "";
  if (only.empty() || only == "midi_render_60s") RenderBench(dir);
  if (only.empty() || only == "midi_play_cpu") PlayCpuBench(dir);
  if (only.empty() || only == "play_latency") LatencyBench(dir);
  std::system(("rm -rf '" + dir + "'").c_str());
  return 0;
}
