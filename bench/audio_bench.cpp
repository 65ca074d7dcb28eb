// The audio figures, each printed as one BENCH line with what it measures and why its reference
// is fair:
//   midi_render_60s  CPU time to render a dense minute through our sequencer device as fast as the
//                    output takes it, the SoundFont loaded already, against the FluidSynth floor
//                    (fluidfloor.cpp) rendering the same file through SDL with the same SoundFont
//                    loaded: both count the render alone, neither the start-up nor the load.
//   floor_fluid_render_60s   that floor against fluidsynth rendering the file to a WAV, start-up
//                    and load included: what the floor leaves out.
//   midi_play_cpu    share of one core while a MIDI plays in real time, against 5 %.
//   play_latency     time from "play" to the output's first write plus the silence it writes
//                    before the first sound, against 30 ms, which a listener hears as at once.
//   gap_between_files  frames of silence added between two WAVs, and between a MIDI file's
//                    release and a WAV, played as the play chain plays them (each opened 300 ms
//                    after the one before finished) through the disk driver in real time; against
//                    0, what a player that plays files back to back adds.
//   seek_to_sound    the output's time from a seek (and the play after it) in a 10-hour song to
//                    the first sound at the new place, median of seven; against 30 ms, the fade,
//                    the synthesizer's settle and chase, and one buffer.
//   soundfont_loads_10_files_FONT   SoundFonts loaded for a run of ten songs in a folder with its
//                    own SoundFont, against one.
//   soundfont_switch_FONT   time from exec to the first sound of an RMI file that carries the
//                    SoundFont, played by a program of ours that opens and plays it, against the
//                    FluidSynth floor loading that SoundFont and playing the same song, also timed
//                    from exec: both start a process, load the libraries and read the SoundFont.
//   floor_fluid_first_sound_FONT   that floor against fluidsynth playing the song through SDL.
//   midi_full_scale  the share of the samples at full scale in a loud song (Beethoven's Fifth of
//                    the shared fixtures) through our sequencer, against 0.001.
//   loop_seam        frames of silence at the seams of a controller 111 loop played with repeat
//                    through the disk driver in real time, against 0.
// The figures that compare SoundFonts are taken with each of them (benchtools.h), named in the
// line; the others with the one SoundFont of BenchSoundFont, which their lines name.
#include <fcntl.h>
#include <signal.h>
#include <spawn.h>
#include <sys/resource.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <memory>
#include <string>
#include <thread>
#include <vector>

#include "benchtools.h"
#include "densesong.h"
#include "noise.h"
#include "platform/dos/dos.h"
#include "platform/mci/demomusic.h"
#include "platform/mci/mci.h"
#include "platform/mci/sequencersource.h"
#include "platform/mci/smfwriter.h"
#include "platform/mci/synth.h"
#include "silence.h"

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

void Line(const std::string& name, double ours, double ref, const std::string& refCmd,
          const std::string& soundFont = {}) {
  std::printf("BENCH %s ours=%.4f ref=%.4f ratio=%.3f ref_cmd=\"%s\"%s\n", name.c_str(), ours, ref,
              ref > 0 ? ours / ref : 0.0, refCmd.c_str(),
              velok::bench::SoundFontField(soundFont).c_str());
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

// Starts a program with the environment, its output and errors to /dev/null; -1 when it cannot.
pid_t SpawnQuiet(const std::vector<std::string>& argv) {
  std::vector<char*> args;
  for (const std::string& a : argv) args.push_back(const_cast<char*>(a.c_str()));
  args.push_back(nullptr);
  posix_spawn_file_actions_t actions;
  posix_spawn_file_actions_init(&actions);
  posix_spawn_file_actions_addopen(&actions, 1, "/dev/null", O_WRONLY, 0);
  posix_spawn_file_actions_addopen(&actions, 2, "/dev/null", O_WRONLY, 0);
  pid_t pid = 0;
  const int rc = posix_spawnp(&pid, args[0], &actions, nullptr, args.data(), environ);
  posix_spawn_file_actions_destroy(&actions);
  return rc == 0 ? pid : -1;
}

// CPU seconds of a child process, or -1 when it cannot run.
double ChildCpu(const std::vector<std::string>& argv) {
  const pid_t pid = SpawnQuiet(argv);
  if (pid < 0) return -1;
  int status = 0;
  rusage r{};
  if (wait4(pid, &status, 0, &r) < 0 || !WIFEXITED(status) || WEXITSTATUS(status) != 0) return -1;
  return Seconds(r.ru_utime) + Seconds(r.ru_stime);
}

// A program started with the environment and its standard output read: what it printed, or
// nullopt when it could not run or failed.
std::optional<std::string> Output(const std::vector<std::string>& argv) {
  std::string line;
  for (const std::string& a : argv) line += (line.empty() ? "'" : " '") + a + "'";
  FILE* pipe = popen((line + " 2>/dev/null").c_str(), "r");
  if (!pipe) return std::nullopt;
  std::string out;
  char buf[256];
  while (std::fgets(buf, sizeof buf, pipe)) out += buf;
  return pclose(pipe) == 0 ? std::optional(out) : std::nullopt;
}

std::string CommandLine(const std::vector<std::string>& argv) {
  std::string cmd;
  for (const std::string& a : argv) cmd += (cmd.empty() ? "" : " ") + a;
  return cmd;
}

// The floor program beside this one.
std::string FloorProgram() {
  const std::string self = std::filesystem::read_symlink("/proc/self/exe").string();
  return self.substr(0, self.rfind('/')) + "/velok_bench_fluid_floor";
}

// The least of three runs each, taken in turns: the machine is shared, and only noise adds time.
void RenderBench(const std::string& dir, const std::string& soundFont) {
  std::string song = dir + "/dense.mid";
  WriteFile(song, velok::bench::DenseSong());
  setenv("SDL_DISKAUDIOFILE", (dir + "/render.raw").c_str(), 1);
  setenv("SDL_DISKAUDIODELAY", "0", 1);
  char gain[16];
  std::snprintf(gain, sizeof gain, "%.2f", velok::mci::kSynthGain);
  const std::vector<std::string> floor = {FloorProgram(), "render", soundFont, song};
  // The same gain as ours: it decides how long fading voices are kept alive.
  const std::vector<std::string> cli = {"fluidsynth",     "-ni", "-g",    gain,      "-F",
                                        dir + "/ref.wav", "-r",  "44100", soundFont, song};
  double ours = -1, floorCpu = -1, cliCpu = -1;
  const auto least = [](double* best, double took) {
    if (took >= 0 && (*best < 0 || took < *best)) *best = took;
  };
  for (int run = 0; run < 3; ++run) {
    double start = SelfCpu();
    bool ok = Send("open " + song + " alias bench wait") && Send("play bench wait");
    Send("close bench wait");
    if (ok) least(&ours, SelfCpu() - start);
    setenv("SDL_DISKAUDIOFILE", (dir + "/floor.raw").c_str(), 1);
    const std::optional<std::string> printed = Output(floor);
    if (printed && printed->starts_with("cpu=")) least(&floorCpu, std::atof(printed->c_str() + 4));
    setenv("SDL_DISKAUDIOFILE", (dir + "/render.raw").c_str(), 1);
    least(&cliCpu, ChildCpu(cli));
  }
  if (ours < 0 || floorCpu < 0 || cliCpu < 0)
    std::fprintf(stderr, "midi_render_60s: a run failed\n");
  Line("midi_render_60s", ours, floorCpu, CommandLine(floor), soundFont);
  Line("floor_fluid_render_60s", floorCpu, cliCpu, CommandLine(cli), soundFont);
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

// Reads the output file as it grows; returns the time its first bytes appear and the frame at
// which its first sound is. The disk driver writes through a stdio buffer of a few kilobytes, so
// the time a sound appears in the file is late by however many output buffers fill that: the
// frame's place in the output, at the output's own rate, is what a listener would hear.
bool WatchFirstSound(const std::string& path, Clock::time_point deadline,
                     Clock::time_point* firstBytes, std::size_t* soundFrame) {
  std::size_t seen = 0;
  std::vector<char> buf(1 << 16);
  bool grown = false;
  while (Clock::now() < deadline) {
    int fd = open(path.c_str(), O_RDONLY);
    if (fd >= 0) {
      if (lseek(fd, static_cast<off_t>(seen), SEEK_SET) >= 0) {
        ssize_t n = read(fd, buf.data(), buf.size());
        if (n > 0 && !grown) {
          grown = true;
          *firstBytes = Clock::now();
        }
        for (ssize_t i = 0; i + 1 < n; i += 2) {
          if (buf[static_cast<std::size_t>(i)] || buf[static_cast<std::size_t>(i) + 1]) {
            *soundFrame = (seen + static_cast<std::size_t>(i)) / 4;  // stereo 16-bit
            close(fd);
            return true;
          }
        }
        if (n > 0) seen += static_cast<std::size_t>(n) & ~std::size_t{1};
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
  // The output runs as fast as it is fed: the time to its first write is the start's own, and
  // the silence before the first sound is counted in the output's frames.
  setenv("SDL_DISKAUDIODELAY", "0", 1);
  std::vector<double> latencies;
  for (int run = 0; run < 7; ++run) {
    std::string out = dir + "/latency" + std::to_string(run) + ".raw";
    setenv("SDL_DISKAUDIOFILE", out.c_str(), 1);
    if (!Send("open " + song + " alias bench wait")) break;
    auto t0 = Clock::now();
    Clock::time_point firstBytes;
    std::size_t soundFrame = 0;
    bool ok = Send("play bench") &&
              WatchFirstSound(out, t0 + std::chrono::seconds(3), &firstBytes, &soundFrame);
    Send("close bench wait");
    if (!ok) break;
    latencies.push_back(std::chrono::duration<double>(firstBytes - t0).count() +
                        static_cast<double>(soundFrame) / velok::mci::kSynthRate);
  }
  unsetenv("SDL_DISKAUDIODELAY");
  if (latencies.empty()) {
    Line("play_latency", -1, 0.03, "target");
    return;
  }
  std::sort(latencies.begin(), latencies.end());
  Line("play_latency", latencies[latencies.size() / 2], 0.030, "target");
}

std::string NoteSong();

std::vector<std::int16_t> ReadSamples(const std::string& path) {
  std::ifstream in(path, std::ios::binary);
  std::string bytes((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
  std::vector<std::int16_t> samples(bytes.size() / 2);
  std::memcpy(samples.data(), bytes.data(), samples.size() * 2);
  return samples;
}

// Stereo noise with no zero sample, found in the output by its samples.
std::vector<std::int16_t> Noise(std::size_t frames, std::uint32_t seed) {
  return velok::test::NoiseSamples(frames * 2, seed);
}

// Plays the files in turn as the play chain does; the output ends with the last one heard.
bool PlayInTurn(const std::vector<std::string>& paths) {
  for (std::size_t i = 0; i < paths.size(); ++i) {
    if (!Send("Open " + paths[i] + " alias Zorpa wait")) return false;
    if (i + 1 == paths.size()) return Send("play Zorpa wait") && Send("close all wait");
    if (!Send("play Zorpa")) return false;
    std::string mode;
    for (int polls = 0; polls < 2000 && mode != "stopped"; ++polls) {
      std::this_thread::sleep_for(std::chrono::milliseconds(5));
      mciSendString("status Zorpa mode", &mode, 30, 0);
    }
    Send("Stop Zorpa wait") && Send("seek Zorpa to start wait") && Send("Close Zorpa wait");
    std::this_thread::sleep_for(std::chrono::milliseconds(300));
  }
  return true;
}

// Frames of digital silence right in front of the file's samples in the output; -1 when the
// file is not there whole.
long SilenceBefore(const std::vector<std::int16_t>& out, const std::vector<std::int16_t>& file,
                   std::size_t from) {
  auto at = std::search(out.begin() + static_cast<long>(from), out.end(), file.begin(), file.end());
  if (at == out.end()) return -1;
  long silent = 0;
  for (auto it = at; it - out.begin() >= static_cast<long>(from) + 2 && it[-1] == 0 && it[-2] == 0;
       it -= 2)
    ++silent;
  return silent;
}

void GapBench(const std::string& dir) {
  unsetenv("SDL_DISKAUDIODELAY");  // real time
  const std::vector<std::int16_t> a = Noise(44100 / 2, 1), b = Noise(44100 / 2, 2);
  const std::string wavA = dir + "/gapa.wav", wavB = dir + "/gapb.wav", song = dir + "/gap.mid";
  WriteFile(wavA, velok::mci::WavPcm16(44100, 2, a));
  WriteFile(wavB, velok::mci::WavPcm16(44100, 2, b));
  WriteFile(song, NoteSong());
  long total = 0;
  for (const auto& [first, name] : {std::pair{wavA, "wav"}, std::pair{song, "midi"}}) {
    const std::string out = dir + "/gap" + name + ".raw";
    setenv("SDL_DISKAUDIOFILE", out.c_str(), 1);
    const std::vector<std::int16_t> samples =
        PlayInTurn({first, wavB}) ? ReadSamples(out) : std::vector<std::int16_t>{};
    // After the WAV, the silence from its end on; after the song, what its release leaves.
    std::size_t from = 0;
    if (first == wavA) {
      auto at = std::search(samples.begin(), samples.end(), a.begin(), a.end());
      from = at == samples.end() ? samples.size()
                                 : static_cast<std::size_t>(at - samples.begin()) + a.size();
    }
    const long silent = SilenceBefore(samples, b, from);
    if (silent < 0) {
      Line("gap_between_files", -1, 0, "target");
      return;
    }
    total += silent;
  }
  Line("gap_between_files", static_cast<double>(total), 0, "target");
}

void SeekToSoundBench(const std::string& dir) {
  const std::string song = dir + "/long.mid";
  WriteFile(song, velok::bench::LongSong(10));
  unsetenv("SDL_DISKAUDIODELAY");
  constexpr double kFramesPerMs = 44.1;
  std::vector<double> ms;
  for (int run = 0; run < 7; ++run) {
    // A capture of its own, which starts with the song: where the output stood at the seek is
    // found from the position the device reported (the file lags behind by its stdio buffer).
    const std::string out = dir + "/seektosound" + std::to_string(run) + ".raw";
    setenv("SDL_DISKAUDIOFILE", out.c_str(), 1);
    std::string position;
    // From a chord that sounds, with its echo, to one 5 h and more on.
    bool ok = Send("open " + song + " alias bench wait") && Send("play bench");
    std::this_thread::sleep_for(std::chrono::milliseconds(400));
    ok = ok && mciSendString("status bench position", &position, 30, 0) == 0 &&
         Send("seek bench to " + std::to_string((1800 + run * 7) * 10000) + " wait") &&
         Send("play bench");
    std::this_thread::sleep_for(std::chrono::milliseconds(300));
    Send("close all wait");
    const std::vector<std::int16_t> s = ReadSamples(out);
    auto level = [&](std::size_t f) {
      return std::max(std::abs(int{s[f * 2]}), std::abs(int{s[f * 2 + 1]}));
    };
    std::size_t start = 0;
    while (start * 2 + 1 < s.size() && level(start) == 0) ++start;
    const auto seekFrame =
        start + static_cast<std::size_t>(std::atof(position.c_str()) * kFramesPerMs);
    // The new chord: the first sound above -60 dBFS after the old one has fallen below it for 32
    // frames (the end of the fade).
    constexpr int kFloor = 33;
    std::size_t quiet = 0, frame = seekFrame;
    for (; frame * 2 + 1 < s.size() && quiet < 32; ++frame)
      quiet = level(frame) < kFloor ? quiet + 1 : 0;
    while (frame * 2 + 1 < s.size() && level(frame) < kFloor) ++frame;
    if (!ok || frame * 2 + 1 >= s.size()) break;
    // The frames from the next one the output was to take, plus the one buffer it may hold.
    ms.push_back(static_cast<double>(frame - seekFrame) / kFramesPerMs + 512 / kFramesPerMs);
  }
  if (ms.size() < 7) {
    Line("seek_to_sound", -1, 30, "target");
    return;
  }
  std::sort(ms.begin(), ms.end());
  Line("seek_to_sound", ms[ms.size() / 2], 30, "target");
}

// A note at the start, with the given SoundFont inside when there is one.
std::string NoteSong() {
  velok::mci::SmfWriter smf(480);
  int track = smf.AddTrack();
  smf.Note(track, 0, 480, 0, 72, 110);
  return smf.Bytes();
}

std::string RmiWithSoundFont(const std::string& smf, const std::string& soundFont) {
  auto le32 = [](std::uint32_t v) {
    return std::string{static_cast<char>(v), static_cast<char>(v >> 8), static_cast<char>(v >> 16),
                       static_cast<char>(v >> 24)};
  };
  std::string info = std::string("INFO") + "DBNK" + le32(2) + std::string("\0\0", 2);
  std::string body = "RMID" + std::string("data") + le32(static_cast<std::uint32_t>(smf.size())) +
                     smf + (smf.size() % 2 ? std::string(1, '\0') : std::string()) + "LIST" +
                     le32(static_cast<std::uint32_t>(info.size())) + info + soundFont;
  return "RIFF" + le32(static_cast<std::uint32_t>(body.size())) + body;
}

// The time from starting the program to the first sound it writes to its output file, which it
// is then stopped for; -1 when it makes none. The output runs as fast as it is fed (the caller
// sets SDL_DISKAUDIODELAY=0), as WatchFirstSound counts.
double FirstSoundFromExec(const std::vector<std::string>& argv, const std::string& out) {
  std::remove(out.c_str());
  setenv("SDL_DISKAUDIOFILE", out.c_str(), 1);
  const auto t0 = Clock::now();
  const pid_t pid = SpawnQuiet(argv);
  if (pid < 0) return -1;
  Clock::time_point firstBytes;
  std::size_t soundFrame = 0;
  const bool ok = WatchFirstSound(out, t0 + std::chrono::seconds(10), &firstBytes, &soundFrame);
  kill(pid, SIGTERM);
  waitpid(pid, nullptr, 0);
  return ok ? std::chrono::duration<double>(firstBytes - t0).count() +
                  static_cast<double>(soundFrame) / velok::mci::kSynthRate
            : -1;
}

double Median(std::vector<double> v) {
  std::erase_if(v, [](double x) { return x < 0; });
  if (v.empty()) return -1;
  std::sort(v.begin(), v.end());
  return v[v.size() / 2];
}

void SoundFontBench(const std::string& dir, const std::string& font) {
  std::ifstream in(font, std::ios::binary);
  std::string fontBytes((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
  const std::string named = velok::bench::NamedByFont("soundfont_switch", font);
  if (fontBytes.empty()) {
    Line(named, -1, -1, "no SoundFont", font);
    return;
  }
  // The SoundFont is the main one too, as it is for a user who has it installed.
  setenv("VELOK_SOUNDFONT", font.c_str(), 1);
  // Ten songs in a folder of their own with the folder's SoundFont, the first of the same name.
  std::string folder = dir + "/run";
  std::filesystem::remove_all(folder);
  mkdir(folder.c_str(), 0755);
  WriteFile(folder + "/RUN.SF2", fontBytes);
  setenv("SDL_DISKAUDIODELAY", "0", 1);
  setenv("SDL_DISKAUDIOFILE", (dir + "/run.raw").c_str(), 1);
  const int before = velok::mci::SoundFontLoads();
  for (int i = 0; i < 10; ++i) {
    std::string song = folder + (i == 0 ? "/RUN.MID" : "/SONG" + std::to_string(i) + ".MID");
    WriteFile(song, NoteSong());
    Send("open " + song + " alias bench wait") && Send("play bench wait");
    Send("close bench wait");
  }
  Line(velok::bench::NamedByFont("soundfont_loads_10_files", font),
       velok::mci::SoundFontLoads() - before, 1, "target", font);
  std::filesystem::remove_all(folder);

  // An RMI that carries the SoundFont, from exec to its first sound, against the floor and
  // fluidsynth playing the song with that SoundFont; in turns, the median of five each.
  const std::string note = dir + "/note.mid", rmi = dir + "/own.rmi";
  WriteFile(note, NoteSong());
  WriteFile(rmi, RmiWithSoundFont(NoteSong(), fontBytes));
  fontBytes = {};
  setenv("SDL_DISKAUDIODELAY", "0", 1);  // as FirstSoundFromExec counts
  const std::string self = std::filesystem::read_symlink("/proc/self/exe").string();
  const std::vector<std::string> ours = {self, "--play", rmi};
  const std::vector<std::string> floor = {FloorProgram(), "play", font, note};
  const std::vector<std::string> cli = {"fluidsynth", "-ni", "-q",    "-a", "sdl2", "-g",
                                        "0.50",       "-r",  "44100", font, note};
  std::vector<double> oursTimes, floorTimes, cliTimes;
  for (int run = 0; run < 5; ++run) {
    oursTimes.push_back(FirstSoundFromExec(ours, dir + "/ours.raw"));
    floorTimes.push_back(FirstSoundFromExec(floor, dir + "/floor.raw"));
    cliTimes.push_back(FirstSoundFromExec(cli, dir + "/cli.raw"));
  }
  unsetenv("SDL_DISKAUDIODELAY");
  std::remove(rmi.c_str());
  Line(named, Median(oursTimes), Median(floorTimes), CommandLine(floor), font);
  Line(velok::bench::NamedByFont("floor_fluid_first_sound", font), Median(floorTimes),
       Median(cliTimes), CommandLine(cli), font);
}

// The program a user would start, as far as playing a file goes: it opens the file and plays it.
int PlayOne(const std::string& file) {
  return Send("open " + file + " alias song wait") && Send("play song wait") ? 0 : 1;
}

void FullScaleBench(const std::string& soundFont) {
  const char* env = std::getenv("VELOK_SHARED_FIXTURES");
  const std::string song = (env && *env ? std::string(env) : VELOK_DEFAULT_SHARED_FIXTURES) +
                           "/mid/midly_beethoven5.rmi";
  unsigned error = 0;
  std::unique_ptr<velok::mci::Source> source = velok::mci::OpenSequencerSource(song, &error);
  if (!source) {
    std::printf("BENCH midi_full_scale skipped: cannot play %s (error %u)\n", song.c_str(), error);
    return;
  }
  // The whole song a buffer at a time, as the output takes it.
  constexpr std::size_t kBuffer = 1024;
  std::vector<std::int16_t> buffer(kBuffer * 2);
  std::uint64_t full = 0, samples = 0;
  for (std::uint64_t at = 0; at < source->TotalFrames(); at += kBuffer) {
    source->Render(buffer.data(), kBuffer);
    for (std::int16_t s : buffer) full += s >= 32767 || s <= -32767;
    samples += buffer.size();
  }
  Line("midi_full_scale", static_cast<double>(full) / static_cast<double>(samples), 0.001, "target",
       soundFont);
}

// A piano chord struck at the loop start rings at the loop end of a song with controller 111,
// played with repeat through the disk driver in real time; the frames of silence in the tenth
// of a second either side of its first two seams.
void LoopSeamBench(const std::string& dir, const std::string& soundFont) {
  constexpr std::uint32_t kBeat = 480;  // half a second
  velok::mci::SmfWriter smf(kBeat);
  const int track = smf.AddTrack();
  smf.Program(track, 0, 0, 0);
  smf.Note(track, 0, kBeat, 0, 72, 100);
  smf.Control(track, kBeat, 0, 111, 0);
  for (int key : {48, 55, 64}) smf.Note(track, kBeat, 2 * kBeat, 0, key, 100);
  smf.EndAt(3 * kBeat);
  const std::string song = dir + "/loop.mid";
  WriteFile(song, smf.Bytes());
  const std::string raw = dir + "/seam.raw";
  setenv("SDL_DISKAUDIOFILE", raw.c_str(), 1);
  unsetenv("SDL_DISKAUDIODELAY");
  const std::size_t rate = static_cast<std::size_t>(velok::mci::kSynthRate);
  const std::size_t start = rate / 2, end = rate * 3 / 2;  // the loop, in frames
  bool ok = Send("open " + song + " alias bench wait") && Send("play bench repeat");
  std::this_thread::sleep_for(std::chrono::milliseconds(3000));
  ok = Send("stop bench wait") && ok;
  Send("close bench wait");
  std::ifstream in(raw, std::ios::binary);
  std::vector<std::int16_t> out;
  for (std::int16_t s; in.read(reinterpret_cast<char*>(&s), sizeof s);) out.push_back(s);
  const auto first =
      std::find_if(out.begin(), out.end(), [](std::int16_t s) { return std::abs(s) > 200; });
  const std::size_t from = static_cast<std::size_t>(first - out.begin()) / 2;
  double silent = 0;
  for (std::size_t seam : {from + end, from + end + (end - start)}) {
    const std::size_t a = (seam - rate / 10) * 2, b = (seam + rate / 10) * 2;
    if (!ok || first == out.end() || b > out.size()) {
      std::printf("BENCH loop_seam skipped: the repeat did not reach its second seam\n");
      return;
    }
    silent += static_cast<double>(velok::test::SilentFrames(
        {out.begin() + static_cast<long>(a), out.begin() + static_cast<long>(b)}));
  }
  Line("loop_seam", silent, 0, "target", soundFont);
}

}  // namespace

int main(int argc, char** argv) {
  setenv("SDL_AUDIODRIVER", "disk", 0);
  setenv("OMP_NUM_THREADS", "1", 0);
  // The device opens DOS paths only: drive C: is the host's root, so the files' host paths are
  // their DOS paths too.
  velok::dos::SetDriveMap({{'C', "/", velok::dos::dtFixed, {}}});
  std::string only = argc > 1 ? argv[1] : "";
  if (only == "--play" && argc == 3) return PlayOne(argv[2]);
  char tmpl[] = "/tmp/velok-bench-audio-XXXXXX";
  if (!mkdtemp(tmpl)) return 1;
  std::string dir = tmpl;
  const std::vector<std::string> fonts = velok::bench::BenchSoundFonts();
  const std::string soundFont = velok::bench::BenchSoundFont();
  if (only.empty() || only == "midi_render_60s") RenderBench(dir, soundFont);
  if (only.empty() || only == "midi_play_cpu") PlayCpuBench(dir);
  if (only.empty() || only == "play_latency") LatencyBench(dir);
  if (only.empty() || only == "gap_between_files") GapBench(dir);
  if (only.empty() || only == "seek_to_sound") SeekToSoundBench(dir);
  if (only.empty() || only == "soundfont_switch")
    for (const std::string& font : fonts) SoundFontBench(dir, font);
  // The figures after these are taken with the one SoundFont again.
  setenv("VELOK_SOUNDFONT", soundFont.c_str(), 1);
  if (only.empty() || only == "midi_full_scale") FullScaleBench(soundFont);
  if (only.empty() || only == "loop_seam") LoopSeamBench(dir, soundFont);
  std::filesystem::remove_all(dir);
  return 0;
}
