#include "platform/mci/rmi.h"

#include <algorithm>
#include <cstdint>
#include <utility>

#include "platform/mci/riff.h"

namespace velok::mci {

namespace {

constexpr int kMaxBankOffset = 127;

// The bank offset of an INFO list's DBNK chunk: nullopt without one, -1 for one that is not a
// two-byte number of 0 to 127.
std::optional<int> BankOffsetIn(std::string_view info) {
  std::optional<int> offset;
  ForEachChunk(info, [&](const RiffChunk& chunk) {
    if (chunk.id != "DBNK") return true;
    const int number = chunk.body.size() == 2 ? Le16(chunk.body, 0) : -1;
    offset = number > kMaxBankOffset ? -1 : number;
    return false;
  });
  return offset;
}

}  // namespace

bool IsRmi(std::string_view bytes) {
  return bytes.size() >= 12 && bytes.substr(0, 4) == "RIFF" && bytes.substr(8, 4) == "RMID";
}

std::optional<RmiContents> ReadRmi(const FontBytes& file) {
  char head[12];
  if (file.size < sizeof head || !file.read(0, head, sizeof head) ||
      !IsRmi(std::string_view(head, sizeof head)))
    return std::nullopt;
  // The chunks after the header, each cut at the end of the file, as ForEachChunk takes a list.
  RmiContents contents;
  bool smfSeen = false;
  std::optional<RmiSoundFontAt> found;
  int offset = 1;
  std::uint64_t at = sizeof head;
  while (file.size - at >= 8) {
    char chunk[8];
    if (!file.read(at, chunk, sizeof chunk)) return std::nullopt;
    const std::string_view id(chunk, 4);
    const std::uint32_t length = Le32(chunk + 4);
    const std::uint64_t body = at + 8;
    const std::uint64_t avail = std::min<std::uint64_t>(length, file.size - body);
    char kind[4] = {};
    if (id == "data" && !smfSeen) {
      contents.smf.resize(static_cast<std::size_t>(avail));
      if (!file.read(body, contents.smf.data(), contents.smf.size())) return std::nullopt;
      smfSeen = true;
    } else if ((id == "RIFF" || id == "LIST") && avail >= 4) {
      if (!file.read(body, kind, sizeof kind)) return std::nullopt;
    }
    const std::string_view type(kind, sizeof kind);
    if (type == "sfbk") {
      // The chunk with its header: what a SoundFont file holds.
      found = RmiSoundFontAt{at, avail + 8, 1};
    } else if (id == "LIST" && type == "INFO") {
      std::string info(static_cast<std::size_t>(avail - 4), '\0');
      if (!file.read(body + 4, info.data(), info.size())) return std::nullopt;
      if (const std::optional<int> dbnk = BankOffsetIn(info)) offset = *dbnk;
      contents.info.push_back(std::move(info));
    }
    if (length > avail) break;
    at = NextChunk(at, length);
  }
  // A bad DBNK rejects the bank.
  if (found && offset >= 0) {
    found->bankOffset = offset;
    contents.soundFont = found;
  }
  return contents;
}

std::string UnwrapRmi(const std::string& bytes) {
  if (!IsRmi(bytes)) return bytes;
  std::optional<RmiContents> contents = ReadRmi(MemoryBytes(bytes));
  return contents ? std::move(contents->smf) : std::string();
}

std::optional<RmiSoundFont> RmiEmbeddedSoundFont(std::string_view bytes) {
  const std::optional<RmiContents> contents = ReadRmi(MemoryBytes(bytes));
  if (!contents || !contents->soundFont) return std::nullopt;
  const RmiSoundFontAt& font = *contents->soundFont;
  return RmiSoundFont{bytes.substr(static_cast<std::size_t>(font.at), font.size), font.bankOffset};
}

}  // namespace velok::mci
