#include "app/leftovers.h"

#include <string>
#include <vector>

#include "core/settings.h"
#include "memory/memorylists.h"
#include "platform/dos/atomicfile.h"
#include "platform/dos/dos.h"
#include "platform/dos/pathtext.h"
#include "platform/profile/profile.h"
#include "setup/copyrecord.h"
#include "setup/installsources.h"

namespace velok {
namespace {

std::string HostFolder(const std::string& dosFolder) {
  return dos::ToHostPath(dos::RemoveTrailingBackslash(dosFolder)).value_or(std::string());
}

}  // namespace

void RemoveAbandonedSaves() {
  // The settings file and the list files, wherever a link the user made keeps them.
  std::vector<std::string> files{profile::ProfileHostPath(settings::kFileName)};
  for (int n = 0; n <= 10; ++n)
    files.push_back(dos::ToHostPath(MemoryLists::ListFileName(n)).value_or(std::string()));
  dos::RemoveAbandonedReplacements(files);

  // Every folder the program writes other files into: the demo pieces, the archive module the
  // set-up copies, the lists' folder, the extractions' work folder and the set-up's folder of a
  // copy that never ended.
  std::vector<std::string> folders{HostFolder(dos::WindowsDirectory()),
                                   HostFolder(setup::ArchiveModuleFolder()),
                                   HostFolder(dos::ProgramFolder())};
  const std::string work = settings::Read("TEMPLZH", "");
  if (!work.empty() && work != "\\") folders.push_back(HostFolder(work));
  if (const auto copying = setup::InterruptedCopyFolder()) folders.push_back(*copying);
  dos::RemoveAbandonedReplacementsIn(folders);
}

}  // namespace velok
