#pragma once
// DOS paths taken apart: the drive and the folder components of a full path.

#include <sys/stat.h>

#include <optional>
#include <string>
#include <vector>

#include "platform/dos/dos.h"

namespace velok::dos::detail {

struct FullPath {
  char letter = 0;                 // as given, or the current drive
  std::vector<std::string> parts;  // below the root, "." and ".." resolved
  bool trailingSeparator = false;
};

// The path completed from the current drive and the drive's current folder.
FullPath Expand(const std::string& dosPath);

// The host path of a full path on a mapped drive, as ToHostPath describes it.
std::optional<std::string> Resolve(const DriveEntry& drive, const std::vector<std::string>& parts);
// The same, with what stat says of what it names in st (st_mode 0 when nothing exists there yet).
std::optional<std::string> Resolve(const DriveEntry& drive, const std::vector<std::string>& parts,
                                   struct stat& st);
// The host path of a full path that names an existing folder that can be read and searched, with
// what stat says of it in st.
std::optional<std::string> ResolveEnterableFolder(const DriveEntry& drive,
                                                  const std::vector<std::string>& parts,
                                                  struct stat& st);

// An existing folder that can be read and searched.
bool IsEnterableFolder(const std::string& hostPath);

}  // namespace velok::dos::detail
