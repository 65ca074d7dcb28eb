// The entry points of LHA.so. Paths arrive as DOS paths and resolve through the module's own copy
// of the DOS layer, over the drive map its loader hands it.

#include <atomic>
#include <string>
#include <vector>

#include "platform/dos/dos.h"
#include "platform/dos/pathtext.h"
#include "platform/lha/commandline.h"
#include "platform/lha/entrypoints.h"
#include "platform/lha/extraction.h"
#include "platform/lha/listing.h"
#include "platform/lha/outputtext.h"

namespace velok::lha {
namespace {

std::atomic<int> running{0};
int (*stopCheck)() = nullptr;

bool StopRequested() {
  return stopCheck && stopCheck() != 0;
}

struct Running {
  Running() { ++running; }
  ~Running() { --running; }
  Running(const Running&) = delete;
  Running& operator=(const Running&) = delete;
};

// The host path of a file entry hostFolder holds under that name, and of nothing deeper.
bool DirectlyIn(const std::string& hostPath, const std::string& hostFolder) {
  const std::string prefix = hostFolder.back() == '/' ? hostFolder : hostFolder + "/";
  return hostPath.size() > prefix.size() && hostPath.compare(0, prefix.size(), prefix) == 0 &&
         hostPath.find('/', prefix.size()) == std::string::npos;
}

std::int16_t List(const std::string& archive, OutputText& out) {
  if (!dos::FileExists(archive)) return kNotAnArchive;
  const auto host = dos::ToHostPath(archive);
  return host && ListArchive(*host, out) ? 0 : kNotAnArchive;
}

std::int16_t Extract(const std::string& archive, const std::string& folder,
                     const std::string& entryWord) {
  const auto choice = ReadEntryChoice(entryWord);
  if (!choice || !IsPlainFileName(choice->name) || !dos::FileExists(archive) ||
      !dos::DirectoryExists(folder))
    return kNotExtracted;
  const auto hostArchive = dos::ToHostPath(archive);
  const auto hostFolder = dos::ToHostPath(folder);
  const auto target = dos::ToHostPath(dos::WithTrailingBackslash(folder) + choice->name);
  if (!hostArchive || !hostFolder || !target || !DirectlyIn(*target, *hostFolder))
    return kNotExtracted;
  return ExtractEntry(*hostArchive, *target, *choice, StopRequested) ? 0 : kNotExtracted;
}

std::int16_t Run(const char* command, OutputText& out) {
  if (StopRequested()) return kStopped;
  const auto words = CommandWords(command ? command : "");
  if (!words) return kBadCommand;
  const std::vector<std::string>& w = *words;
  if (w.size() == 2 && w[0] == "l") return List(w[1], out);
  if (w.size() == 5 && w[0] == "e" && w[1] == "-m") return Extract(w[2], w[3], w[4]);
  return kBadCommand;
}

}  // namespace
}  // namespace velok::lha

extern "C" {

std::int16_t LhaGetRunning() {
  return velok::lha::running.load() != 0 ? 1 : 0;
}

std::int16_t Lha(const char* command, char* output, std::uint16_t outputSize) {
  const velok::lha::Running busy;
  velok::lha::OutputText out(output, outputSize);
  try {
    return velok::lha::Run(command, out);
  } catch (...) {
    // Nothing is thrown across the module's edge; a failed allocation fails the command.
    return velok::lha::kBadCommand;
  }
}

void LhaSetStopCheck(int (*stopRequested)()) {
  velok::lha::stopCheck = stopRequested;
}

void LhaSetDrives(const LhaDrive* drives, int count) try {
  std::vector<velok::dos::DriveEntry> map;
  for (int i = 0; drives && i < count; ++i) {
    const LhaDrive& d = drives[i];
    if (!d.hostRoot) continue;
    const bool known = d.type >= velok::dos::dtUnknown && d.type <= velok::dos::dtRemote;
    map.push_back({d.letter, d.hostRoot,
                   known ? static_cast<velok::dos::DriveType>(d.type) : velok::dos::dtUnknown,
                   d.label ? d.label : ""});
  }
  velok::dos::SetDriveMap(std::move(map));
} catch (...) {
  // Without the map no path resolves, and every command fails.
  velok::dos::SetDriveMap({});
}
}
