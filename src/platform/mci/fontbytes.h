#pragma once
// SoundFonts that FluidSynth reads through a function instead of from a file of their own: a
// song's own SoundFont held in memory, or a SoundFont file cut down to the presets a song uses.
// FluidSynth's own loader parses them, exactly as it parses a file.

#include <cstddef>
#include <cstdint>
#include <functional>
#include <string_view>

typedef struct _fluid_synth_t fluid_synth_t;

namespace velok::mci {

struct FontBytes {
  std::uint64_t size = 0;
  // Copies count bytes from offset at; false when they cannot be read.
  std::function<bool(std::uint64_t at, void* to, std::size_t count)> read;
};

// Copies count bytes from offset at of the open file fd; false when they cannot be read.
bool ReadFileAt(int fd, std::uint64_t at, void* to, std::size_t count);
// The size bytes of the open file fd from offset from on, which stays open while they are read;
// nothing outside them is read.
FontBytes FileBytes(int fd, std::uint64_t size, std::uint64_t from = 0);
// The bytes in memory, which stay there while they are read.
FontBytes MemoryBytes(std::string_view bytes);

// Lets the synth load FontBytes; called once, after the synth is made.
void AddFontBytesLoader(fluid_synth_t* synth);

// Loads the font into the synth with the loader added above, reading it during the call only; its
// id, or -1 when FluidSynth does not take it.
int LoadFontBytes(fluid_synth_t* synth, const FontBytes& font);

}  // namespace velok::mci
