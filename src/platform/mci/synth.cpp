#include "platform/mci/synth.h"
#include "platform/dos/asciicase.h"

#include <fluidsynth.h>
#include <malloc.h>

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <memory>
#include <mutex>
#include <optional>
#include <set>
#include <utility>

#include <dirent.h>
#include <sys/stat.h>

#include "platform/dos/atomicfile.h"
#include "platform/mci/audiolibraries.h"
#include "platform/mci/command.h"
#include "platform/mci/fontbytes.h"
#include "platform/mci/fontguard.h"
#include "platform/mci/mci.h"
#include "platform/mci/soundfontexcerpt.h"

namespace velok::mci {

namespace {

// A file as it is now: a SoundFont loaded from it is kept while the file stays the same.
struct FileStamp {
  std::string path;
  off_t size = -1;
  std::int64_t modified = 0;
  auto operator<=>(const FileStamp&) const = default;
};

std::optional<FileStamp> StampOf(const std::string& path) {
  struct stat st {};
  if (stat(path.c_str(), &st) != 0 || !S_ISREG(st.st_mode)) return std::nullopt;
  return FileStamp{path, st.st_size,
                   static_cast<std::int64_t>(st.st_mtim.tv_sec) * 1000000000 + st.st_mtim.tv_nsec};
}

struct LoadedFont {
  FileStamp from;  // the SoundFont file, or the song that carries it
  int id = -1;
  // The presets it holds with the notes they play, and all the presets of the file; nullopt when
  // it holds the file whole.
  std::optional<PresetNotes> presets;
  Presets inFile;
  // The file FluidSynth reads a whole font from by its descriptor's name, for as long as the font
  // is loaded: it reads samples again when a preset that needs them is chosen.
  std::shared_ptr<const dos::ReadableFile> file;

  bool Holds(const PresetChoice& played) const {
    if (!presets) return true;
    for (const auto& [preset, notes] : played(inFile)) {
      const auto held = presets->find(preset);
      if (held == presets->end() ||
          !std::includes(held->second.begin(), held->second.end(), notes.begin(), notes.end()))
        return false;
    }
    return true;
  }
};

struct SharedSynth {
  fluid_settings_t* settings = nullptr;
  fluid_synth_t* synth = nullptr;
  bool taken = false;
  LoadedFont main, own;
  std::set<FileStamp> unloadable;  // files that failed to load, not tried again while unchanged
  int loads = 0;
};

std::mutex& SynthMutex() {
  static std::mutex m;
  return m;
}

SharedSynth& Shared() {
  static SharedSynth s;
  return s;
}

void QuietFluidLog(int, const char*, void*) {}

constexpr std::size_t kBlock = 64;  // FluidSynth's block of frames
// Frames written into the current block; only the synth's one owner writes.
std::size_t blockPhase = 0;

bool Create(SharedSynth& s) {
  if (!LoadAudioLibrary(AudioLibrary::kFluidSynth)) return false;
  // A SoundFont that does not load is passed over in silence: the next one in the order plays.
  for (int level : {FLUID_ERR, FLUID_WARN, FLUID_INFO, FLUID_DBG})
    fluid_set_log_function(level, QuietFluidLog, nullptr);
  s.settings = new_fluid_settings();
  if (!s.settings) return false;
  fluid_settings_setnum(s.settings, "synth.sample-rate", kSynthRate);
  fluid_settings_setnum(s.settings, "synth.gain", kSynthGain);
  // Every call comes from under the owning device's lock.
  fluid_settings_setint(s.settings, "synth.threadsafe-api", 0);
  // One song plays at a time: one thread renders it.
  fluid_settings_setint(s.settings, "synth.cpu-cores", 1);
  s.synth = new_fluid_synth(s.settings);
  if (!s.synth) {
    delete_fluid_settings(s.settings);
    s.settings = nullptr;
    return false;
  }
  AddFontBytesLoader(s.synth);
  return true;
}

// FluidSynth frees an unloaded font only when no channel holds one of its presets at the unload:
// a channel that lets go of one later (at a reset, say) does not free it. So every channel lets
// go first, after a reset has enabled them all again (a song's mode messages may disable some)
// and stopped every voice, whose samples would hold the font too.
void Unload(SharedSynth& s, LoadedFont& font) {
  if (font.id >= 0) {
    fluid_synth_system_reset(s.synth);
    for (int channel = 0; channel < fluid_synth_count_midi_channels(s.synth); ++channel)
      fluid_synth_unset_program(s.synth, channel);
    fluid_synth_sfunload(s.synth, font.id, 0);
  }
  font = {};
}

// FluidSynth reads a SoundFont's samples on a pool of OpenMP threads, one per core, that stays for
// the life of the process, each thread with a stack and an arena of its own; the loading thread
// alone reads them here. The pool's size belongs to the calling thread, so it is set on the thread
// that loads; the symbol is looked up among FluidSynth's libraries because it may be built
// without OpenMP.
void LoadOnThisThreadOnly() {
  static const auto setThreads =
      AudioLibraryFunction<void (*)(int)>(AudioLibrary::kFluidSynth, "omp_set_num_threads");
  if (setThreads) setThreads(1);
}

// A font that cannot be cut down (see soundfontexcerpt.h) is read whole up to this size, which
// keeps its sound exactly; a larger one reads only the samples of the presets a song selects,
// which FluidSynth renders the same to within one step of the output.
constexpr std::uint64_t kWholeFontBytes = 32 << 20;

int Loaded(SharedSynth& s, int id) {
  // Reading a font leaves megabytes of parsing freed inside the heap; they go back to the system.
  malloc_trim(0);
  if (id < 0) return -1;
  ++s.loads;
  return id;
}

// FluidSynth opens the font by a name of its own: the name of the descriptor checked here, which
// reopens the very file checked, and nothing that has taken its path's place since.
int LoadWhole(SharedSynth& s, const std::string& path, LoadedFont* font) {
  std::optional<dos::ReadableFile> file = dos::ReadableFile::Open(path, kSoundFontFileBytes);
  if (!file) return -1;
  if (!FluidSynthMayLoad(FileBytes(file->Descriptor(), file->Size()))) return -1;
  font->file = std::make_shared<const dos::ReadableFile>(std::move(*file));
  LoadOnThisThreadOnly();
  fluid_settings_setint(s.settings, "synth.dynamic-sample-loading",
                        font->file->Size() > kWholeFontBytes);
  const std::string name = "/proc/self/fd/" + std::to_string(font->file->Descriptor());
  const int id = fluid_synth_sfload(s.synth, name.c_str(), 1);
  return Loaded(s, id == FLUID_FAILED ? -1 : id);
}

int LoadBytes(SharedSynth& s, const FontBytes& font) {
  if (!FluidSynthMayLoad(font)) return -1;
  LoadOnThisThreadOnly();
  fluid_settings_setint(s.settings, "synth.dynamic-sample-loading", 0);
  return Loaded(s, LoadFontBytes(s.synth, font));
}

// The first candidate that is loaded already with the presets played or loads now: those
// presets alone where the font can be cut down, the whole font where not.
bool LoadMain(SharedSynth& s, const std::string& songHostPath, const PresetChoice& played) {
  for (const std::string& path : SoundFontCandidates(songHostPath)) {
    std::optional<FileStamp> stamp = StampOf(path);
    if (!stamp || s.unloadable.count(*stamp)) continue;
    if (s.main.id >= 0 && s.main.from == *stamp && s.main.Holds(played)) return true;
    LoadedFont font{*stamp, -1, std::nullopt, {}, nullptr};
    if (std::optional<SoundFontExcerpt> excerpt = SoundFontExcerpt::Cut(path, played)) {
      font.id = LoadBytes(s, excerpt->Bytes());
      font.presets = excerpt->Chosen();
      font.inFile = excerpt->InFile();
    }
    if (font.id < 0) {
      font.id = LoadWhole(s, path, &font);
      font.presets.reset();
    }
    if (font.id < 0) {
      s.unloadable.insert(*stamp);
      continue;
    }
    Unload(s, s.main);
    s.main = std::move(font);
    return true;
  }
  return false;
}

void LoadOwn(SharedSynth& s, const std::string& songHostPath, const OwnSoundFont* own) {
  std::optional<FileStamp> song = own ? StampOf(songHostPath) : std::nullopt;
  if (song && s.own.id >= 0 && s.own.from == *song) return;
  Unload(s, s.own);
  if (!song) return;
  // Its bytes are at hand only while it loads: the presets the song plays are read where the font
  // can be cut down, the whole font where not. A large one carried by the song is mostly samples
  // the song never plays.
  int id = -1;
  if (std::optional<SoundFontExcerpt> excerpt = SoundFontExcerpt::Cut(own->bytes, own->played))
    id = LoadBytes(s, excerpt->Bytes());
  if (id < 0) id = LoadBytes(s, own->bytes);
  if (id >= 0) s.own = {*song, id, std::nullopt, {}, nullptr};
}

bool IsSoundFontName(const std::string& lowerName) {
  return lowerName.size() > 4 && (lowerName.ends_with(".sf2") || lowerName.ends_with(".sf3"));
}

// The same-name SoundFont beside the song, then the folder's only one.
void AddFolderCandidates(const std::string& songHostPath, std::vector<std::string>* list) {
  const std::size_t slash = songHostPath.rfind('/');
  if (slash == std::string::npos) return;
  const std::string folder = songHostPath.substr(0, slash);
  std::string stem = dos::AsciiLower(songHostPath.substr(slash + 1));
  stem = stem.substr(0, stem.rfind('.'));
  DIR* dir = opendir(folder.empty() ? "/" : folder.c_str());
  if (!dir) return;
  std::vector<std::string> fonts;
  std::string sameName;
  while (const dirent* entry = readdir(dir)) {
    const std::string lower = dos::AsciiLower(entry->d_name);
    if (!IsSoundFontName(lower)) continue;
    const std::string path = folder + "/" + entry->d_name;
    fonts.push_back(path);
    if (lower.substr(0, lower.size() - 4) == stem && (sameName.empty() || path < sameName))
      sameName = path;
  }
  closedir(dir);
  if (!sameName.empty()) list->push_back(sameName);
  if (fonts.size() == 1 && fonts[0] != sameName) list->push_back(fonts[0]);
}

}  // namespace

std::vector<std::string> SoundFontCandidates(const std::string& songHostPath) {
  std::vector<std::string> list;
  if (!songHostPath.empty()) AddFolderCandidates(songHostPath, &list);
  if (const char* env = std::getenv("VELOK_SOUNDFONT"); env && *env) list.emplace_back(env);
  list.emplace_back("/usr/share/sounds/sf2/FluidR3_GM.sf2");
  list.emplace_back("/usr/share/sounds/sf2/TimGM6mb.sf2");
  return list;
}

fluid_synth_t* AcquireSynth(const std::string& songHostPath, const PresetChoice& played,
                            const OwnSoundFont* own, Instruments* instruments, unsigned* error) {
  std::lock_guard lock(SynthMutex());
  SharedSynth& s = Shared();
  if (s.taken) {
    *error = mciErrSequencerInUse;
    return nullptr;
  }
  if ((!s.synth && !Create(s)) || !LoadMain(s, songHostPath, played)) {
    *error = mciErrCannotLoadDriver;
    return nullptr;
  }
  LoadOwn(s, songHostPath, own);
  fluid_synth_system_reset(s.synth);
  *instruments = {s.main.id, s.own.id, own && s.own.id >= 0 ? own->bankOffset : 0};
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
    WriteSynth(synth, kChunk, scratch);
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

void WriteSynth(fluid_synth_t* synth, std::size_t frames, float* stereo) {
  fluid_synth_write_float(synth, static_cast<int>(frames), stereo, 0, 2, stereo, 1, 2);
  blockPhase = (blockPhase + frames) % kBlock;
}

void AlignToBlock(fluid_synth_t* synth) {
  float scratch[2 * kBlock];
  if (blockPhase != 0) WriteSynth(synth, kBlock - blockPhase, scratch);
}

void ReleaseSynth() {
  std::lock_guard lock(SynthMutex());
  SharedSynth& s = Shared();
  // What the player has not settled yet (a close that timed out) goes here.
  SettleState state;
  if (s.synth) RenderAwaySound(s.synth, &state, 3 * kSynthRate);
  s.taken = false;
}

int SoundFontLoads() {
  std::lock_guard lock(SynthMutex());
  return Shared().loads;
}

}  // namespace velok::mci
