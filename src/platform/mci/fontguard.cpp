#include "platform/mci/fontguard.h"

#include <algorithm>
#include <array>
#include <cstdint>
#include <string_view>
#include <utility>

#include "platform/mci/riff.h"

namespace velok::mci {

namespace {

// The generators FluidSynth 2.3 keeps for a voice: the SoundFont's and three of its own.
constexpr std::uint32_t kVoiceGenerators = 63;
constexpr std::size_t kModulatorBytes = 10;
// Modulator records checked at a time: a hydra is read in pieces, however large it claims to be.
constexpr std::size_t kModulatorsAtOnce = 4096;

// Reads the font in order, as FluidSynth does.
struct Reader {
  const FontBytes& font;
  std::uint64_t at = 0;

  bool Read(void* to, std::size_t count) {
    if (count > font.size || at > font.size - count || !font.read(at, to, count)) return false;
    at += count;
    return true;
  }
  // A chunk header with this id: the length of its body.
  bool Chunk(std::string_view id, std::uint32_t* size) {
    char head[8];
    if (!Read(head, sizeof head) || std::string_view(head, 4) != id) return false;
    *size = Le32(head + 4);
    return true;
  }
  // A chunk of this id whose body starts with the type: the length of the rest.
  bool Typed(std::string_view id, std::string_view type, std::uint32_t* size) {
    char kind[4];
    if (!Chunk(id, size) || *size < 4 || !Read(kind, sizeof kind) ||
        std::string_view(kind, 4) != type)
      return false;
    *size -= 4;
    return true;
  }
  bool ModulatorsFit(std::uint32_t bytes) {
    std::array<char, kModulatorBytes * kModulatorsAtOnce> records;
    while (bytes > 0) {
      const std::size_t n = std::min<std::size_t>(bytes, records.size());
      if (!Read(records.data(), n)) return false;
      for (std::size_t r = 0; r < n; r += kModulatorBytes)
        if (Le16(records.data() + r + 2) >= kVoiceGenerators) return false;
      bytes -= static_cast<std::uint32_t>(n);
    }
    return true;
  }
};

}  // namespace

bool FluidSynthMayLoad(const FontBytes& font) {
  Reader r{font};
  std::uint32_t size = 0;
  // The INFO list and the sample data come first, one after the other without padding.
  if (!r.Typed("RIFF", "sfbk", &size) || !r.Typed("LIST", "INFO", &size)) return false;
  r.at += size;
  if (!r.Typed("LIST", "sdta", &size)) return false;
  r.at += size;
  if (!r.Typed("LIST", "pdta", &size)) return false;
  // The lists of the hydra up to the instruments' modulators, with the size of their records.
  const std::array<std::pair<std::string_view, std::uint32_t>, 7> lists = {{{"phdr", 38},
                                                                            {"pbag", 4},
                                                                            {"pmod", 10},
                                                                            {"pgen", 4},
                                                                            {"inst", 22},
                                                                            {"ibag", 4},
                                                                            {"imod", 10}}};
  for (const auto& [id, record] : lists) {
    if (!r.Chunk(id, &size) || size % record != 0) return false;
    if (record == kModulatorBytes) {
      if (!r.ModulatorsFit(size)) return false;
    } else {
      r.at += size;
    }
  }
  return true;
}

}  // namespace velok::mci
