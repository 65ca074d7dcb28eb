/*
 * Picks the song and the instruments out of a RIFF RMID container held in memory. One chunk walker
 * serves both entry points, each passing it a visitor that takes the chunks it wants. The song
 * comes back as a copy, but the SoundFont is only a view, so the caller must keep the file's bytes
 * alive while using it.
 */
#include "platform/mci/rmi.h"

#include <algorithm>
#include <cstdint>
#include <functional>

namespace velok::mci {

namespace {

constexpr int kMaxBankOffset = 127;

std::uint32_t Le32(const char* p) {
  const auto* u = reinterpret_cast<const unsigned char*>(p);
  return static_cast<std::uint32_t>(u[0]) | static_cast<std::uint32_t>(u[1]) << 8 |
         static_cast<std::uint32_t>(u[2]) << 16 | static_cast<std::uint32_t>(u[3]) << 24;
}

bool IsRmi(std::string_view bytes) {
  return bytes.size() >= 12 && bytes.substr(0, 4) == "RIFF" && bytes.substr(8, 4) == "RMID";
}

// Calls visit(id, body) for each chunk of a RIFF list body, in order, until it returns false. A
// chunk whose length overruns the list is cut at the list's end and is the last one.
void ForEachChunk(std::string_view list,
                  const std::function<bool(std::string_view, std::string_view)>& visit) {
  std::size_t at = 0;
  while (at + 8 <= list.size()) {
    std::size_t length = Le32(list.data() + at + 4);
    std::size_t body = at + 8;
    std::size_t avail = std::min(length, list.size() - body);
    if (!visit(list.substr(at, 4), list.substr(body, avail)) || length > avail) return;
    // RIFF pads an odd body with one byte: a chunk at 0 with length 5 has its body at 8 and the
    // next chunk at 14.
    at = body + length + (length & 1);
  }
}

}  // namespace

std::string UnwrapRmi(const std::string& bytes) {
  if (!IsRmi(bytes)) return bytes;
  std::string smf;
  ForEachChunk(std::string_view(bytes).substr(12), [&](std::string_view id, std::string_view body) {
    if (id != "data") return true;
    smf = body;
    return false;
  });
  // Empty when the container has no data chunk; ParseSmf then refuses it as too short.
  return smf;
}

std::optional<RmiSoundFont> RmiEmbeddedSoundFont(std::string_view bytes) {
  if (!IsRmi(bytes)) return std::nullopt;
  const std::string_view top = bytes.substr(12);
  std::optional<RmiSoundFont> found;
  bool badOffset = false;
  int offset = 1;
  ForEachChunk(top, [&](std::string_view id, std::string_view body) {
    const std::string_view kind = body.substr(0, 4);
    if ((id == "RIFF" || id == "LIST") && kind == "sfbk") {
      // The chunk with its header: what a SoundFont file holds.
      found = RmiSoundFont{
          bytes.substr(static_cast<std::size_t>(body.data() - bytes.data()) - 8, body.size() + 8)};
    } else if (id == "LIST" && kind == "INFO") {
      ForEachChunk(body.substr(4), [&](std::string_view infoId, std::string_view value) {
        if (infoId != "DBNK") return true;
        const auto* u = reinterpret_cast<const unsigned char*>(value.data());
        // DBNK is little-endian: 05 00 gives 5, 80 00 gives 128 and is rejected, and a body of
        // another size gives -1.
        const int number = value.size() == 2 ? u[0] | u[1] << 8 : -1;
        badOffset = number < 0 || number > kMaxBankOffset;
        offset = number;
        return false;
      });
    }
    return true;
  });
  // Judged after the whole walk, since the INFO list may come before or after the font.
  if (!found || badOffset) return std::nullopt;
  found->bankOffset = offset;
  return found;
}

}  // namespace velok::mci
