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

// The name of the SMF's sequence, or nothing.
std::string TitleOf(const std::string& smf) {
  const std::optional<Song> song = ParseSmf(smf);
  return song ? song->name : std::string();
}

// INAM and IART of the INFO lists, the last of each counting; the SMF's name without INAM.
SongInfo InfoOf(const RmiContents& rmi) {
  SongInfo info;
  for (const std::string& list : rmi.info)
    ForEachChunk(list, [&](const RiffChunk& item) {
      if (item.id == "INAM") info.title = InfoText(item.body);
      if (item.id == "IART") info.artist = InfoText(item.body);
      return true;
    });
  if (info.title.empty()) info.title = TitleOf(rmi.smf);
  return info;
}

}  // namespace

SongInfo SongInfoOf(std::string_view bytes) {
  if (IsRmi(bytes)) {
    const std::optional<RmiContents> rmi = ReadRmi(MemoryBytes(bytes));
    return rmi ? InfoOf(*rmi) : SongInfo{};
  }
  return {TitleOf(std::string(bytes)), {}};
}

SongInfo ReadSongInfo(const std::string& hostPath) {
  const std::size_t dot = hostPath.rfind('.');
  const std::string ext = dot == std::string::npos ? "" : dos::AsciiLower(hostPath.substr(dot + 1));
  if (ext != "mid" && ext != "rmi") return {};
  std::optional<dos::ReadableFile> file = dos::ReadableFile::Open(hostPath, kMaxSequencerFileBytes);
  if (!file) return {};
  // An RMI file is read but for the SoundFont it may carry, which says nothing of the song.
  if (const std::optional<RmiContents> rmi = ReadRmi(FileBytes(file->Descriptor(), file->Size())))
    return InfoOf(*rmi);
  const std::optional<std::string> bytes = file->ReadAll();
  return bytes ? SongInfoOf(*bytes) : SongInfo{};
}

}  // namespace velok::mci
