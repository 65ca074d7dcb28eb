/*
 * Looks in a folder for three fixed names and writes the generated bytes of those not found; a
 * missing folder is not created.
 */
#include "playback/demopieces.h"

#include <algorithm>

#include "platform/dos/atomicfile.h"
#include "platform/dos/dos.h"
#include "platform/dos/pathtext.h"
#include "platform/mci/demomusic.h"

namespace velok {
namespace {

// The early return looks at these names only, so they must cover each piece that mci::DemoPieces()
// gives.
constexpr const char* kNames[] = {"DEMO.MID", "CHIME.WAV", "WALTZ.RMI"};

}  // namespace

void InstallDemoPieces(const std::string& folder) {
  if (!dos::DirectoryExists(folder)) return;
  const std::string prefix = dos::AddTrailingBackslash(folder);
  // A directory of that name counts as present too, as no file can take its place.
  const auto missing = [&](const std::string& name) {
    return !dos::FileExists(prefix + name) && !dos::DirectoryExists(prefix + name);
  };
  // Making the pieces takes a moment; only when one is missing.
  if (std::none_of(std::begin(kNames), std::end(kNames),
                   [&](const char* name) { return missing(name); }))
    return;
  for (const mci::DemoPiece& piece : mci::DemoPieces()) {
    if (!missing(piece.fileName)) continue;
    dos::ReplaceFile(prefix + piece.fileName, piece.bytes);
  }
}

}  // namespace velok
