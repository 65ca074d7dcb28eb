#pragma once
// Case-insensitive lookup of a name in a host folder, with the folder's listing cached and checked
// against its modification time, so that resolving a path is not a folder scan per component.

#include <optional>
#include <string>

namespace velok::dos::detail {

// The host name in hostFolder that the DOS name dosName stands for: the exact name when it exists,
// else the first (in byte order of host names) whose CP932 form equals dosName without regard to
// ASCII letter case. nullopt when there is none or the folder cannot be read.
std::optional<std::string> FindInFolder(const std::string& hostFolder, const std::string& dosName);

void ClearFolderCache();

}  // namespace velok::dos::detail
