// The audio figures, each printed as one BENCH line:
//   midi_render_60s  CPU time to render a dense minute through our sequencer device as fast as the
//                    output takes it, against fluidsynth rendering the same file to a WAV.
//   midi_play_cpu    share of one core while a MIDI plays in real time.
//   play_latency     time from "play" to the first sound written by the output, against the
//                    output's own buffer plus 30 ms.
//   midi_seek        what one step of a drag of the play bar ("pause" and "seek") costs the
//                    calling thread while a dense song plays in real time, against 5 ms.
//   soundfont_loads_10_files   SoundFonts loaded for a run of ten songs in a folder with its
//                    own SoundFont, against one.
//   gap_between_files  frames of silence added between two WAVs, and between a MIDI file's
//                    release and a WAV, played as the play chain plays them (each opened 300 ms
//                    after the one before finished) through the disk driver in real time; against
//                    0, what a player that plays files back to back adds.
//   seek_to_sound    the output's time from a seek (and the play after it) in a 10-hour song to
//                    the first sound at the new place, median of seven; against 30 ms, the fade,
//                    the synthesizer's settle and chase, and one buffer.
//   soundfont_switch time from open and play to the first sound of an RMI file that carries a
//                    5 MB SoundFont, against fluidsynth loading that SoundFont to play a note.
//   midi_full_scale  the share of the samples at full scale in a loud song (Beethoven's Fifth of
//                    the shared fixtures) through our sequencer, against 0.001.
// Every figure is taken with one SoundFont (benchtools.h), which the lines that measure it name.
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
#include <cstring>
#include <fstream>
#include <iterator>
#include <memory>
#include <string>
#include <thread>
#include <vector>

#include "benchtools.h"
#include "densesong.h"
#include "platform/dos/dos.h"
#include "platform/mci/demomusic.h"
#include "platform/mci/mci.h"
#include "platform/mci/sequencersource.h"
#include "platform/mci/smfwriter.h"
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
void RenderBench(const std::string& dir, const std::string& soundFont) {
  std::string song = dir + "/dense.mid";
  WriteFile(song, velok::bench::DenseSong());
  setenv("SDL_DISKAUDIOFILE", (dir + "/render.raw").c_str(), 1);
  setenv("SDL_DISKAUDIODELAY", "0", 1);
  char gain[16];
  std::snprintf(gain, sizeof gain, "%.2f", velok::mci::kSynthGain);
  // The same gain as ours: it decides how long fading voices are kept alive.
  std::vector<std::string> ref = {"fluidsynth",     "-ni", "-g",    gain,      "-F",
                                  dir + "/ref.wav", "-r",  "44100", soundFont, song};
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

// The median and the worst of the steps of a drag across a dense song playing in real time.
void SeekBench(const std::string& dir) {
  std::string song = dir + "/dense.mid";
  WriteFile(song, velok::bench::DenseSong());
  setenv("SDL_DISKAUDIOFILE", (dir + "/seek.raw").c_str(), 1);
  unsetenv("SDL_DISKAUDIODELAY");
  std::vector<double> steps;
  bool ok = Send("open " + song + " alias bench wait") && Send("play bench");
  std::this_thread::sleep_for(std::chrono::milliseconds(500));
  for (int step = 0; ok && step < 100; ++step) {
    // A drag notifies about every 20 ms, each step further on.
    auto t0 = Clock::now();
    ok = Send("pause bench wait") &&
         Send("seek bench to " + std::to_string(1000 + step * 500) + " wait");
    steps.push_back(std::chrono::duration<double>(Clock::now() - t0).count());
    std::this_thread::sleep_for(std::chrono::milliseconds(20));
    if (step % 10 == 9) Send("play bench");  // the poll resumes between drags
  }
  Send("close bench wait");
  if (!ok || steps.empty()) {
    Line("midi_seek", -1, 0.005, "target");
    return;
  }
  std::sort(steps.begin(), steps.end());
  Line("midi_seek", steps[steps.size() / 2], 0.005, "target");
  Line("midi_seek_worst", steps.back(), 0.005, "target");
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
  std::vector<std::int16_t> s(frames * 2);
  for (auto& v : s) {
    seed = seed * 1103515245u + 12345u;
    v = static_cast<std::int16_t>((seed >> 16) | 1);
  }
  return s;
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

void SoundFontBench(const std::string& dir, const std::string& font) {
  std::ifstream in(font, std::ios::binary);
  std::string fontBytes((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
  if (fontBytes.empty()) {
    Line("soundfont_switch", -1, -1, "no SoundFont", font);
    return;
  }
  // Ten songs in a folder of their own with the folder's SoundFont, the first of the same name.
  std::string folder = dir + "/run";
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
  Line("soundfont_loads_10_files", velok::mci::SoundFontLoads() - before, 1, "target", font);

  // An RMI that carries the SoundFont: from play to sound, against fluidsynth with that font.
  std::string note = dir + "/note.mid", copy = dir + "/own.sf2";
  WriteFile(note, NoteSong());
  WriteFile(copy, fontBytes);
  unsetenv("SDL_DISKAUDIODELAY");
  std::vector<std::string> ref = {"fluidsynth", "-ni", "-q", "-F", "/dev/null", copy, note};
  std::vector<double> ours, theirs;
  for (int run = 0; run < 5; ++run) {
    // A file of its own each time: a song's own SoundFont is kept only while that song plays on.
    std::string out = dir + "/own" + std::to_string(run) + ".raw";
    std::string rmi = dir + "/own" + std::to_string(run) + ".rmi";
    WriteFile(rmi, RmiWithSoundFont(NoteSong(), fontBytes));
    setenv("SDL_DISKAUDIOFILE", out.c_str(), 1);
    auto t0 = Clock::now();
    Clock::time_point heard;
    long firstWrite = 0;
    bool ok = Send("open " + rmi + " alias bench wait") && Send("play bench") &&
              WatchFirstSound(out, t0 + std::chrono::seconds(10), &heard, &firstWrite);
    Send("close bench wait");
    if (ok) ours.push_back(std::chrono::duration<double>(heard - t0).count());
    auto r0 = Clock::now();
    if (ChildCpu(ref) >= 0)
      theirs.push_back(std::chrono::duration<double>(Clock::now() - r0).count());
  }
  std::string cmd;
  for (const std::string& a : ref) cmd += (cmd.empty() ? "" : " ") + a;
  if (ours.empty() || theirs.empty()) {
    Line("soundfont_switch", -1, -1, cmd, font);
    return;
  }
  std::sort(ours.begin(), ours.end());
  std::sort(theirs.begin(), theirs.end());
  Line("soundfont_switch", ours[ours.size() / 2], theirs[theirs.size() / 2], cmd, font);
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
  const std::string soundFont = velok::bench::BenchSoundFont();
  std::string only = argc > 1 ? argv[1] : "";
  if (only.empty() || only == "midi_render_60s") RenderBench(dir, soundFont);
  if (only.empty() || only == "midi_play_cpu") PlayCpuBench(dir);
  if (only.empty() || only == "play_latency") LatencyBench(dir);
  if (only.empty() || only == "midi_seek") SeekBench(dir);
  if (only.empty() || only == "gap_between_files") GapBench(dir);
  if (only.empty() || only == "seek_to_sound") SeekToSoundBench(dir);
  if (only.empty() || only == "soundfont_switch") SoundFontBench(dir, soundFont);
  if (only.empty() || only == "midi_full_scale") FullScaleBench(soundFont);
  std::system(("rm -rf '" + dir + "'").c_str());
  return 0;
}
