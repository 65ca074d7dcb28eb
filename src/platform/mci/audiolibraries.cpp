/*
 * Defines SDL, libsndfile and FluidSynth functions under their public names as forwarders to
 * definitions found at run time. The first call of, say, sf_close goes through Resolve and
 * AudioLibraryFunction to AudioLibrarySymbol, which has LoadAudioLibrary open the library before
 * dlsym looks the name up; the pointer then stays in the forwarder's static. The state the steps
 * share is the table of libraries, one entry for each AudioLibrary value. Loading and lookup
 * report a failure to their caller, but a forwarder ends the program, so LoadAudioLibrary has to
 * be asked before the first forwarded call.
 */
#include "platform/mci/audiolibraries.h"

#include <SDL2/SDL.h>
#include <dlfcn.h>
#include <fluidsynth.h>
#include <sndfile.h>

#include <array>
#include <cstdio>
#include <cstdlib>
#include <mutex>

namespace velok::mci {
namespace {

// One row of the table. The once_flag can be neither copied nor moved, so rows are built in place
// and handed out by reference.
struct Library {
  const char* soname;
  // Spent by the first attempt, even one where dlopen returns null: a failed load is remembered
  // and not tried again while the program runs.
  std::once_flag once;
  // Null both before the first attempt and after a failed one, so it means something only once
  // call_once has returned. It is not closed here: the forwarders keep pointers into the library
  // for the rest of the run, and a dlclose could leave them dangling.
  void* handle = nullptr;
};

// A static inside a function is built on the first call, with other threads waiting for it, so the
// table is ready even for a caller that runs during static initialization.
std::array<Library, 3>& Libraries() {
  // The rows stand in the order of the AudioLibrary enumerators, which serve as indexes: kSdl is
  // 0, kSndfile 1, kFluidSynth 2. Reordering either side alone would open the wrong library for a
  // name.
  static std::array<Library, 3> libraries{{
      {VELOK_SDL2_SONAME, {}, nullptr},
      {VELOK_SNDFILE_SONAME, {}, nullptr},
      {VELOK_FLUIDSYNTH_SONAME, {}, nullptr},
  }};
  return libraries;
}

// The index is not checked, so a new enumerator needs a row of its own and a larger array size.
// The row may not have been loaded yet; going through LoadAudioLibrary first is up to the caller.
Library& Get(AudioLibrary library) {
  return Libraries()[static_cast<std::size_t>(library)];
}

}  // namespace

// Threads may race to this call: one runs dlopen, the others wait in call_once until it is done.
// Later calls only repeat the first result, which makes this cheap enough to use as a plain query.
bool LoadAudioLibrary(AudioLibrary library) {
  // RTLD_NOW below binds the library's undefined functions during dlopen, so an unusable library
  // shows up here as a false result and not as a crash in the middle of playback.
  Library& l = Get(library);
  // Local: the library's symbols do not join the program's, so nothing else binds to them.
  std::call_once(l.once, [&l] { l.handle = dlopen(l.soname, RTLD_NOW | RTLD_LOCAL); });
  // Reading the handle needs no lock: returning from call_once makes the write of the thread that
  // loaded it visible here.
  return l.handle != nullptr;
}

// Null stands for two cases, a library that did not load and a name it does not have; a caller
// that must tell them apart asks LoadAudioLibrary as well.
void* AudioLibrarySymbol(AudioLibrary library, const char* name) {
  // The load check must come before dlsym. With glibc a null handle means RTLD_DEFAULT, a search
  // through the program's global symbols, which could find the forwarder of the same name and make
  // it call itself. With a real handle the search covers that library and its dependencies.
  return LoadAudioLibrary(library) ? dlsym(Get(library).handle, name) : nullptr;
}

namespace {

// The library's own definition of a function declared in its header. A device checks its library
// loads before calling into it, so a missing one is what a missing symbol is to the dynamic
// linker: the end of the program.
template <typename Function>
Function Resolve(AudioLibrary library, const char* name) {
  // Function is the pointer type the forwarder takes from the header's declaration. Nothing
  // compares it with the symbol found, so the installed library has to match the headers used for
  // the build.
  const auto function = AudioLibraryFunction<Function>(library, name);
  // Past this check the pointer is not null, which is why the forwarders call it without testing
  // it.
  if (!function) {
    // Asking LoadAudioLibrary again opens nothing; it repeats the remembered result to tell a
    // missing symbol from a missing library.
    std::fprintf(stderr, "velok: %s: %s\n", name,
                 LoadAudioLibrary(library) ? "not in its library" : "its library did not load");
    // The forwarders return integers, pointers or nothing at all, so there is no common value that
    // could report the failure to their callers.
    std::abort();
  }
  // Each forwarder stores this in a static const, so the lookup runs once per function and first
  // callers on other threads wait for it. After that a call costs the check of the static and a
  // jump through the pointer.
  return function;
}

}  // namespace
}  // namespace velok::mci

// Each function under its own name, with its header's parameters (the compiler holds the two to
// each other), calling the library's definition. (clang-format reads the parameter lists below
// as expressions, so it leaves them alone.)
#define VELOK_FORWARD(library, result, name, parameters, arguments)                     \
  extern "C" result name parameters {                                                   \
    static const auto real =                                                            \
        velok::mci::Resolve<decltype(&name)>(velok::mci::AudioLibrary::library, #name); \
    return real arguments;                                                              \
  }

// clang-format off
VELOK_FORWARD(kSdl, int, SDL_InitSubSystem, (Uint32 flags), (flags))
VELOK_FORWARD(kSdl, void, SDL_QuitSubSystem, (Uint32 flags), (flags))
VELOK_FORWARD(kSdl, SDL_AudioDeviceID, SDL_OpenAudioDevice,
              (const char* device, int iscapture, const SDL_AudioSpec* desired,
               SDL_AudioSpec* obtained, int allowed_changes),
              (device, iscapture, desired, obtained, allowed_changes))
VELOK_FORWARD(kSdl, void, SDL_PauseAudioDevice, (SDL_AudioDeviceID dev, int pause_on),
              (dev, pause_on))
VELOK_FORWARD(kSdl, void, SDL_CloseAudioDevice, (SDL_AudioDeviceID dev), (dev))
VELOK_FORWARD(kSdl, SDL_AudioStream*, SDL_NewAudioStream,
              (SDL_AudioFormat src_format, Uint8 src_channels, int src_rate,
               SDL_AudioFormat dst_format, Uint8 dst_channels, int dst_rate),
              (src_format, src_channels, src_rate, dst_format, dst_channels, dst_rate))
VELOK_FORWARD(kSdl, int, SDL_AudioStreamPut, (SDL_AudioStream* stream, const void* buf, int len),
              (stream, buf, len))
VELOK_FORWARD(kSdl, int, SDL_AudioStreamGet, (SDL_AudioStream* stream, void* buf, int len),
              (stream, buf, len))
VELOK_FORWARD(kSdl, int, SDL_AudioStreamAvailable, (SDL_AudioStream* stream), (stream))
VELOK_FORWARD(kSdl, int, SDL_AudioStreamFlush, (SDL_AudioStream* stream), (stream))
VELOK_FORWARD(kSdl, void, SDL_AudioStreamClear, (SDL_AudioStream* stream), (stream))
VELOK_FORWARD(kSdl, void, SDL_FreeAudioStream, (SDL_AudioStream* stream), (stream))

VELOK_FORWARD(kSndfile, SNDFILE*, sf_open_fd,
              (int fd, int mode, SF_INFO* sfinfo, int close_desc), (fd, mode, sfinfo, close_desc))
VELOK_FORWARD(kSndfile, int, sf_command, (SNDFILE* sndfile, int command, void* data, int datasize),
              (sndfile, command, data, datasize))
VELOK_FORWARD(kSndfile, sf_count_t, sf_seek, (SNDFILE* sndfile, sf_count_t frames, int whence),
              (sndfile, frames, whence))
VELOK_FORWARD(kSndfile, sf_count_t, sf_readf_short,
              (SNDFILE* sndfile, short* ptr, sf_count_t frames), (sndfile, ptr, frames))
VELOK_FORWARD(kSndfile, sf_count_t, sf_readf_float,
              (SNDFILE* sndfile, float* ptr, sf_count_t frames), (sndfile, ptr, frames))
VELOK_FORWARD(kSndfile, int, sf_close, (SNDFILE* sndfile), (sndfile))

VELOK_FORWARD(kFluidSynth, void, fluid_version, (int* major, int* minor, int* micro),
              (major, minor, micro))
VELOK_FORWARD(kFluidSynth, fluid_log_function_t, fluid_set_log_function,
              (int level, fluid_log_function_t fun, void* data), (level, fun, data))
VELOK_FORWARD(kFluidSynth, fluid_settings_t*, new_fluid_settings, (void), ())
VELOK_FORWARD(kFluidSynth, void, delete_fluid_settings, (fluid_settings_t* settings), (settings))
VELOK_FORWARD(kFluidSynth, int, fluid_settings_setint,
              (fluid_settings_t* settings, const char* name, int val), (settings, name, val))
VELOK_FORWARD(kFluidSynth, int, fluid_settings_setnum,
              (fluid_settings_t* settings, const char* name, double val), (settings, name, val))
VELOK_FORWARD(kFluidSynth, fluid_synth_t*, new_fluid_synth, (fluid_settings_t* settings),
              (settings))
VELOK_FORWARD(kFluidSynth, void, delete_fluid_synth, (fluid_synth_t* synth), (synth))
VELOK_FORWARD(kFluidSynth, fluid_settings_t*, fluid_synth_get_settings, (fluid_synth_t* synth),
              (synth))
VELOK_FORWARD(kFluidSynth, fluid_sfloader_t*, new_fluid_defsfloader, (fluid_settings_t* settings),
              (settings))
VELOK_FORWARD(kFluidSynth, int, fluid_sfloader_set_callbacks,
              (fluid_sfloader_t* loader, fluid_sfloader_callback_open_t open,
               fluid_sfloader_callback_read_t read, fluid_sfloader_callback_seek_t seek,
               fluid_sfloader_callback_tell_t tell, fluid_sfloader_callback_close_t close),
              (loader, open, read, seek, tell, close))
VELOK_FORWARD(kFluidSynth, void, fluid_synth_add_sfloader,
              (fluid_synth_t* synth, fluid_sfloader_t* loader), (synth, loader))
VELOK_FORWARD(kFluidSynth, int, fluid_synth_sfload,
              (fluid_synth_t* synth, const char* filename, int reset_presets),
              (synth, filename, reset_presets))
VELOK_FORWARD(kFluidSynth, int, fluid_synth_sfunload,
              (fluid_synth_t* synth, int id, int reset_presets), (synth, id, reset_presets))
VELOK_FORWARD(kFluidSynth, fluid_sfont_t*, fluid_synth_get_sfont_by_id,
              (fluid_synth_t* synth, int id), (synth, id))
VELOK_FORWARD(kFluidSynth, fluid_preset_t*, fluid_sfont_get_preset,
              (fluid_sfont_t* sfont, int bank, int prenum), (sfont, bank, prenum))
VELOK_FORWARD(kFluidSynth, void, fluid_sfont_iteration_start, (fluid_sfont_t* sfont), (sfont))
VELOK_FORWARD(kFluidSynth, fluid_preset_t*, fluid_sfont_iteration_next, (fluid_sfont_t* sfont),
              (sfont))
VELOK_FORWARD(kFluidSynth, int, fluid_preset_get_banknum, (fluid_preset_t* preset), (preset))
VELOK_FORWARD(kFluidSynth, int, fluid_preset_get_num, (fluid_preset_t* preset), (preset))
VELOK_FORWARD(kFluidSynth, const char*, fluid_preset_get_name, (fluid_preset_t* preset), (preset))
VELOK_FORWARD(kFluidSynth, int, fluid_synth_count_midi_channels, (fluid_synth_t* synth), (synth))
VELOK_FORWARD(kFluidSynth, int, fluid_synth_system_reset, (fluid_synth_t* synth), (synth))
VELOK_FORWARD(kFluidSynth, int, fluid_synth_set_channel_type,
              (fluid_synth_t* synth, int chan, int type), (synth, chan, type))
VELOK_FORWARD(kFluidSynth, int, fluid_synth_program_select,
              (fluid_synth_t* synth, int chan, int sfont_id, int bank_num, int preset_num),
              (synth, chan, sfont_id, bank_num, preset_num))
VELOK_FORWARD(kFluidSynth, int, fluid_synth_unset_program, (fluid_synth_t* synth, int chan),
              (synth, chan))
VELOK_FORWARD(kFluidSynth, int, fluid_synth_noteon,
              (fluid_synth_t* synth, int chan, int key, int vel), (synth, chan, key, vel))
VELOK_FORWARD(kFluidSynth, int, fluid_synth_noteoff, (fluid_synth_t* synth, int chan, int key),
              (synth, chan, key))
VELOK_FORWARD(kFluidSynth, int, fluid_synth_cc,
              (fluid_synth_t* synth, int chan, int ctrl, int val), (synth, chan, ctrl, val))
VELOK_FORWARD(kFluidSynth, int, fluid_synth_get_cc,
              (fluid_synth_t* synth, int chan, int ctrl, int* pval), (synth, chan, ctrl, pval))
VELOK_FORWARD(kFluidSynth, int, fluid_synth_pitch_bend, (fluid_synth_t* synth, int chan, int val),
              (synth, chan, val))
VELOK_FORWARD(kFluidSynth, int, fluid_synth_channel_pressure,
              (fluid_synth_t* synth, int chan, int val), (synth, chan, val))
VELOK_FORWARD(kFluidSynth, int, fluid_synth_key_pressure,
              (fluid_synth_t* synth, int chan, int key, int val), (synth, chan, key, val))
VELOK_FORWARD(kFluidSynth, int, fluid_synth_sysex,
              (fluid_synth_t* synth, const char* data, int len, char* response, int* response_len,
               int* handled, int dryrun),
              (synth, data, len, response, response_len, handled, dryrun))
VELOK_FORWARD(kFluidSynth, int, fluid_synth_all_notes_off, (fluid_synth_t* synth, int chan),
              (synth, chan))
VELOK_FORWARD(kFluidSynth, int, fluid_synth_all_sounds_off, (fluid_synth_t* synth, int chan),
              (synth, chan))
VELOK_FORWARD(kFluidSynth, int, fluid_synth_write_float,
              (fluid_synth_t* synth, int len, void* lout, int loff, int lincr, void* rout,
               int roff, int rincr),
              (synth, len, lout, loff, lincr, rout, roff, rincr))
// clang-format on
