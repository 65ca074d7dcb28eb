/*
 * Collects the host paths of the settings file and the list files for a single clean-up call.
 */
#include "app/leftovers.h"

#include <string>
#include <vector>

#include "core/settings.h"
#include "memory/memorylists.h"
#include "platform/dos/atomicfile.h"
#include "platform/dos/dos.h"
#include "platform/profile/profile.h"

namespace velok {

void RemoveAbandonedSaves() {
  std::vector<std::string> files{profile::ProfileHostPath(settings::kFileName)};
  // Numbers 0 to 10 make twelve entries with the settings file; a name with no host path goes in
  // empty.
  for (int n = 0; n <= 10; ++n)
    files.push_back(dos::ToHostPath(MemoryLists::ListFileName(n)).value_or(std::string()));
  dos::RemoveAbandonedReplacements(files);
}

}  // namespace velok
