#include "platform/mci/songinfo.h"

#include <cstdint>
#include <optional>

#include "platform/dos/asciicase.h"
#include "platform/dos/atomicfile.h"
#include "platform/mci/riff.h"
#include "platform/mci/rmi.h"
#include "platform/mci/sequencersource.h"
#include "platform/mci/smf.h"

namespace velok::mci {
namespace {

// A RIFF INFO text: up to its first NUL.
std::string InfoText(std::string_view body) {
  return std::string(body.substr(0, body.find('\0')));
}

}  // namespace

SongInfo SongInfoOf(std::string_view bytes) {
  SongInfo info;
  if (IsRmi(bytes)) {
    ForEachChunk(bytes.substr(12), [&](const RiffChunk& chunk) {
      if (chunk.id != "LIST" || chunk.body.substr(0, 4) != "INFO") return true;
      ForEachChunk(chunk.body.substr(4), [&](const RiffChunk& item) {
        if (item.id == "INAM") info.title = InfoText(item.body);
        if (item.id == "IART") info.artist = InfoText(item.body);
        return true;
      });
      return true;
    });
  }
  if (info.title.empty()) {
    if (const std::optional<Song> song = ParseSmf(UnwrapRmi(std::string(bytes))))
      info.title = song->name;
  }
  return info;
}

SongInfo ReadSongInfo(const std::string& hostPath) {
  const std::size_t dot = hostPath.rfind('.');
  const std::string ext = dot == std::string::npos ? "" : dos::AsciiLower(hostPath.substr(dot + 1));
  if (ext != "mid" && ext != "rmi") return {};
  const std::optional<std::string> bytes = dos::ReadHostFile(hostPath, kMaxSequencerFileBytes);
  return bytes ? SongInfoOf(*bytes) : SongInfo{};
}

}  // namespace velok::mci
