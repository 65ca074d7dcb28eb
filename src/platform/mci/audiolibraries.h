#pragma once
// The audio libraries (SDL2 for the output, libsndfile for WAV files, FluidSynth for MIDI) are
// not linked to the program: each is loaded when the first sound needs it. A player that sits
// idle holds none of them, nor the dozens of libraries they bring (PulseAudio, JACK, ALSA, codecs,
// libinstpatch). The functions of theirs that the program calls are defined in
// audiolibraries.cpp under their own names, each loading its library on its first call.

#include <cstring>

namespace velok::mci {

enum class AudioLibrary { kSdl, kSndfile, kFluidSynth };

// Loads the library if it is not loaded yet; false when it is not installed. A device checks
// this before its first call into the library, so that a missing one is an error of that device.
bool LoadAudioLibrary(AudioLibrary library);

// A symbol of the library or of one it brings; nullptr when there is none (or no library).
void* AudioLibrarySymbol(AudioLibrary library, const char* name);

// The same for a function, as a pointer of its type.
template <typename Function>
Function AudioLibraryFunction(AudioLibrary library, const char* name) {
  Function function = nullptr;
  if (void* symbol = AudioLibrarySymbol(library, name))
    std::memcpy(&function, &symbol, sizeof function);
  return function;
}

}  // namespace velok::mci
