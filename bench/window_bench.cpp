// The figures of the real program under X, each against the floor that does the same with nothing
// but Qt (window_floor.cpp): the time from starting it to its main window on the screen (from the
// exec to the window's map, as a user sees it appear) with an empty list and with a 32,700-entry
// memory list on show, its resident memory idle with that list on show, and while it plays the
// demo MIDI piece with the SoundFont its line names. VELOK and the floor are started in turns
// under the same X server, so that both meet the same spells of a busy machine; each floor's own
// figures are printed too, against the targets the program had before there was a floor.

#include <X11/Xatom.h>
#include <X11/Xlib.h>
#include <X11/Xutil.h>
#include <fcntl.h>
#include <poll.h>
#include <signal.h>
#include <spawn.h>
#include <sys/wait.h>

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <optional>
#include <string>
#include <thread>
#include <vector>

#include "benchtools.h"
#include "platform/mci/demomusic.h"

namespace {

namespace fs = std::filesystem;
using namespace velok::bench;

void WriteFile(const std::string& path, const std::string& bytes) {
  std::ofstream(path, std::ios::binary) << bytes;
}

// The process id a window says it belongs to, 0 when it says none.
long WindowPid(Display* d, Window w) {
  const Atom pidAtom = XInternAtom(d, "_NET_WM_PID", False);
  Atom type;
  int format;
  unsigned long n, after;
  unsigned char* data = nullptr;
  long pid = 0;
  if (XGetWindowProperty(d, w, pidAtom, 0, 1, False, XA_CARDINAL, &type, &format, &n, &after,
                         &data) == Success &&
      data && n == 1)
    pid = *reinterpret_cast<long*>(data);
  if (data) XFree(data);
  return pid;
}

std::string WindowName(Display* d, Window w) {
  XTextProperty p;
  std::string name;
  const Atom utf8Name = XInternAtom(d, "_NET_WM_NAME", False);
  if (XGetTextProperty(d, w, &p, utf8Name) && p.value) {
    name.assign(reinterpret_cast<char*>(p.value), p.nitems);
    XFree(p.value);
  }
  return name;
}

int IgnoreErrors(Display*, XErrorEvent*) {
  return 0;
}

// One run of the program: started, its main window waited for.
class Run {
 public:
  Run(Display* d, std::vector<std::string> args, const std::vector<std::string>& env) : d_(d) {
    XSelectInput(d_, DefaultRootWindow(d_), SubstructureNotifyMask);
    XSync(d_, True);
    std::vector<std::string> envs = env;
    for (char** e = environ; *e; ++e) envs.emplace_back(*e);
    std::vector<char*> envp;
    for (std::string& e : envs) envp.push_back(e.data());
    envp.push_back(nullptr);
    std::vector<char*> argv;
    for (std::string& a : args) argv.push_back(a.data());
    argv.push_back(nullptr);
    posix_spawn_file_actions_t actions;
    posix_spawn_file_actions_init(&actions);
    posix_spawn_file_actions_addopen(&actions, 1, "/dev/null", O_WRONLY, 0);
    posix_spawn_file_actions_addopen(&actions, 2, "/dev/null", O_WRONLY, 0);
    start_ = Clock::now();
    const bool spawned =
        posix_spawn(&pid_, argv[0], &actions, nullptr, argv.data(), envp.data()) == 0;
    posix_spawn_file_actions_destroy(&actions);
    // The first large window of the process that is mapped; a program that ends before it shows
    // one ends the figures.
    while (!window_) {
      int status = 0;
      if (!spawned || waitpid(pid_, &status, WNOHANG) == pid_) {
        std::fprintf(stderr, "%s ended before its window showed\n", argv[0]);
        std::exit(1);
      }
      if (XPending(d_) == 0) {
        pollfd fd{ConnectionNumber(d_), POLLIN, 0};
        poll(&fd, 1, 100);
        continue;
      }
      XEvent e;
      XNextEvent(d_, &e);
      if (e.type != MapNotify) continue;
      XWindowAttributes a;
      if (!XGetWindowAttributes(d_, e.xmap.window, &a) || a.width < 200) continue;
      if (WindowPid(d_, e.xmap.window) != pid_) continue;
      window_ = e.xmap.window;
      shown_ = Seconds(Clock::now() - start_);
    }
  }
  ~Run() {
    kill(pid_, SIGTERM);
    int status = 0;
    waitpid(pid_, &status, 0);
  }
  double Shown() const { return shown_; }
  std::string Name() const { return WindowName(d_, window_); }
  // The resident set in MB as /proc has it now.
  double ResidentMb() const {
    std::ifstream status("/proc/" + std::to_string(pid_) + "/status");
    for (std::string line; std::getline(status, line);)
      if (line.rfind("VmRSS:", 0) == 0) return std::stod(line.substr(6)) / 1024;
    return 0;
  }

 private:
  Display* d_;
  pid_t pid_ = 0;
  Clock::time_point start_;
  Window window_ = 0;
  double shown_ = 0;
};

double MedianOf(std::vector<double> v) {
  std::sort(v.begin(), v.end());
  return v[v.size() / 2];
}

}  // namespace

int main() {
  Display* d = XOpenDisplay(nullptr);
  if (!d) {
    std::fprintf(stderr, "no X display\n");
    return 1;
  }
  XSetErrorHandler(IgnoreErrors);
  char temp[] = "/tmp/velok_bench_window-XXXXXX";
  if (!mkdtemp(temp)) return 1;
  const std::string root = temp;
  const std::string c = root + "/c";
  for (const char* f : {"/c/WINDOWS", "/c/VELOK", "/c/DEMO", "/home", "/run"})
    fs::create_directories(root + f);
  fs::permissions(root + "/run", fs::perms::owner_all);
  const std::vector<std::string> env = {"HOME=" + root + "/home",
                                        "XDG_CONFIG_HOME=" + root + "/home/.config",
                                        "XDG_DATA_HOME=" + root + "/home/.local/share",
                                        "XDG_RUNTIME_DIR=" + root + "/run",
                                        "VELOK_DRIVES=C=" + c,
                                        "QT_QPA_PLATFORM=xcb",
                                        "SDL_AUDIODRIVER=disk",
                                        "SDL_DISKAUDIOFILE=/dev/null"};
  const std::string program = c + "/VELOK/velok";
  fs::copy_file(VELOK_PROGRAM, program);
  // A memory list of 32,700 entries on show, as a user's full list.
  std::string list;
  for (int i = 0; i < 32700; ++i)
    list +=
        "C:\\MUSIC\\FOLDER" + std::to_string(i % 100) + "\\TRACK" + std::to_string(i) + ".MID\r\n";
  const std::string ini = c + "/WINDOWS/VELOK.INI";
  const std::string base = "[system]\r\nVersion=16\r\nTEMPLZH=C:\\WINDOWS\\\r\n";

  // Start-up to the window, VELOK and its floor in turns, with an empty list and with the full list
  // on show; the first round (fonts and caches met for the first time) is not counted.
  const std::string listFile = root + "/list.txt";
  WriteFile(listFile, list);
  const auto start = [&](bool full, bool floor, std::vector<double>& shown,
                         std::vector<double>* resident) {
    WriteFile(c + "/VELOK/VELOKM1.LIS", full ? list : std::string());
    WriteFile(ini, base + "MEMORY=0,-1,0,0,1,0,0\r\n");
    std::vector<std::string> args = {floor ? std::string(VELOK_FLOOR_PROGRAM) : program};
    if (floor && full) args.push_back(listFile);
    Run run(d, args, env);
    shown.push_back(run.Shown());
    if (resident && resident->size() < 3) {
      std::this_thread::sleep_for(std::chrono::seconds(2));
      resident->push_back(run.ResidentMb());
    }
  };
  std::vector<double> shownEmpty, shownFull, floorEmpty, floorFull, resident, floorResident,
      floorEmptyResident;
  for (int round = 0; round < 9; ++round) {
    const bool counted = round > 0;
    std::vector<double> dropped;
    start(false, false, counted ? shownEmpty : dropped, nullptr);
    start(false, true, counted ? floorEmpty : dropped, counted ? &floorEmptyResident : nullptr);
    start(true, false, counted ? shownFull : dropped, counted ? &resident : nullptr);
    start(true, true, counted ? floorFull : dropped, counted ? &floorResident : nullptr);
  }
  // Exec to the mapped main window with an empty list; the bare window drawing the same captions
  // in the same fonts is the least any Qt program takes for it.
  Print("startup_to_window", MedianOf(shownEmpty), MedianOf(floorEmpty),
        "bare Qt window, same fonts");
  // The same with 32,700 entries on show; the floor reads the same list file, decoded from CP932,
  // into a list view.
  Print("startup_list_32700", MedianOf(shownFull), MedianOf(floorFull),
        "bare Qt window, 32,700-row list view");
  // Resident memory two seconds after the window with 32,700 entries, beside the list floor's.
  Print("rss_idle_32700", MedianOf(resident), MedianOf(floorResident),
        "bare Qt window, 32,700-row list view");
  // The floors themselves, against the targets the program had before the floors.
  Print("floor_window", MedianOf(floorEmpty), 0.12, "target");
  Print("floor_list_32700", MedianOf(floorFull), 0.12 + 0.03, "target");
  Print("floor_rss_32700", MedianOf(floorResident), 42, "target");

  // The demo MIDI piece played over and over from the file list, started by the program itself,
  // three times with each SoundFont: what it holds is mostly the SoundFont's share.
  for (const velok::mci::DemoPiece& piece : velok::mci::DemoPieces())
    if (piece.fileName.ends_with(".MID")) WriteFile(c + "/DEMO/" + piece.fileName, piece.bytes);
  const std::vector<std::string> fonts = BenchSoundFonts();
  std::vector<std::vector<double>> playing(fonts.size());
  for (std::size_t i = 0; i < 3 * fonts.size(); ++i) {
    setenv("VELOK_SOUNDFONT", fonts[i / 3].c_str(), 1);
    WriteFile(ini, base + "DirNo=0\r\nCPATH=C:\\DEMO\r\nSAISEIM=0,1,1,0,0,1,1,0\r\n");
    Run run(d, {program}, env);
    const auto until = Clock::now() + std::chrono::seconds(20);
    while (!run.Name().ends_with(" (再生中)") && Clock::now() < until)
      std::this_thread::sleep_for(std::chrono::milliseconds(50));
    // The most it holds over three seconds of playing.
    double most = 0;
    for (int k = 0; k < 30; ++k) {
      std::this_thread::sleep_for(std::chrono::milliseconds(100));
      most = std::max(most, run.ResidentMb());
    }
    playing[i / 3].push_back(most);
  }
  // The most it holds while playing with each SoundFont, beside the empty floor's resident memory:
  // what the synth, its SoundFont and the song add to a bare Qt window.
  for (std::size_t f = 0; f < fonts.size(); ++f)
    Print(NamedByFont("rss_play_midi", fonts[f]).c_str(), MedianOf(playing[f]),
          MedianOf(floorEmptyResident), "bare Qt window", fonts[f]);
  XCloseDisplay(d);
  fs::remove_all(root);
  return 0;
}
