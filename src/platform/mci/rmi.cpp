#include "platform/mci/rmi.h"

#include <cstdint>

#include "platform/mci/riff.h"

namespace velok::mci {

namespace {

constexpr int kMaxBankOffset = 127;

}  // namespace

bool IsRmi(std::string_view bytes) {
  return bytes.size() >= 12 && bytes.substr(0, 4) == "RIFF" && bytes.substr(8, 4) == "RMID";
}

std::string UnwrapRmi(const std::string& bytes) {
  if (!IsRmi(bytes)) return bytes;
  std::string smf;
  ForEachChunk(std::string_view(bytes).substr(12), [&](const RiffChunk& chunk) {
    if (chunk.id != "data") return true;
    smf = chunk.body;
    return false;
  });
  return smf;
}

std::optional<RmiSoundFont> RmiEmbeddedSoundFont(std::string_view bytes) {
  if (!IsRmi(bytes)) return std::nullopt;
  const std::string_view top = bytes.substr(12);
  std::optional<RmiSoundFont> found;
  bool badOffset = false;
  int offset = 1;
  ForEachChunk(top, [&](const RiffChunk& chunk) {
    const std::string_view id = chunk.id, body = chunk.body;
    const std::string_view kind = body.substr(0, 4);
    if ((id == "RIFF" || id == "LIST") && kind == "sfbk") {
      // The chunk with its header: what a SoundFont file holds.
      found = RmiSoundFont{
          bytes.substr(static_cast<std::size_t>(body.data() - bytes.data()) - 8, body.size() + 8)};
    } else if (id == "LIST" && kind == "INFO") {
      ForEachChunk(body.substr(4), [&](const RiffChunk& info) {
        if (info.id != "DBNK") return true;
        const int number = info.body.size() == 2 ? Le16(info.body, 0) : -1;
        badOffset = number < 0 || number > kMaxBankOffset;
        offset = number;
        return false;
      });
    }
    return true;
  });
  if (!found || badOffset) return std::nullopt;
  found->bankOffset = offset;
  return found;
}

}  // namespace velok::mci
