#pragma once
// The bytes of RIFF files (WAVE, RMID, SoundFont): little-endian numbers, and chunks of a
// four-byte id, a 32-bit length and the body, padded to an even length.

#include <algorithm>
#include <cstddef>
#include <cstdint>
#include <string_view>

namespace velok::mci {

inline std::uint16_t Le16(const void* p) {
  const auto* u = static_cast<const unsigned char*>(p);
  return static_cast<std::uint16_t>(u[0] | u[1] << 8);
}

inline std::uint32_t Le32(const void* p) {
  const auto* u = static_cast<const unsigned char*>(p);
  return static_cast<std::uint32_t>(u[0]) | static_cast<std::uint32_t>(u[1]) << 8 |
         static_cast<std::uint32_t>(u[2]) << 16 | static_cast<std::uint32_t>(u[3]) << 24;
}

inline std::uint16_t Le16(std::string_view s, std::size_t at) {
  return Le16(s.data() + at);
}

inline std::uint32_t Le32(std::string_view s, std::size_t at) {
  return Le32(s.data() + at);
}

// Where the chunk after the one at `at` of this body length starts, in memory or in a file.
template <typename Offset>
constexpr Offset NextChunk(Offset at, std::uint32_t length) {
  return at + 8 + static_cast<Offset>(length) + (length & 1);
}

struct RiffChunk {
  std::string_view id;
  std::string_view body;  // cut at the end of the list
  std::uint32_t length;   // as the header gives it
};

// Calls visit(chunk) for each chunk of a list body in memory, in order, until it returns false.
// A chunk whose length overruns the list is cut at the list's end and is the last one.
template <typename Visit>
void ForEachChunk(std::string_view list, Visit visit) {
  std::size_t at = 0;
  while (at + 8 <= list.size()) {
    const std::uint32_t length = Le32(list, at + 4);
    const std::size_t body = at + 8;
    const std::size_t avail = std::min<std::size_t>(length, list.size() - body);
    if (!visit(RiffChunk{list.substr(at, 4), list.substr(body, avail), length}) || length > avail)
      return;
    at = NextChunk(at, length);
  }
}

}  // namespace velok::mci
