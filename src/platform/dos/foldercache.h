#pragma once
// Case-insensitive lookup of a name in a host folder, with the folder's listing cached and checked
// against its modification time, so that resolving a path is not a folder scan per component.

#include <sys/stat.h>

#include <ctime>
#include <memory>
#include <optional>
#include <string>
#include <vector>

namespace velok::dos::detail {

// The host name in hostFolder that the DOS name dosName stands for: the exact name when it exists,
// else the first (in byte order of host names) whose CP932 form equals dosName without regard to
// ASCII letter case. nullopt when there is none or the folder cannot be read.
// When the listing decided, listedFolder (if given) receives what stat said of the folder;
// otherwise its st_mode is 0. folderNow, when given, is what stat has just said of hostFolder.
std::optional<std::string> FindInFolder(const std::string& hostFolder, const std::string& dosName,
                                        struct stat* listedFolder = nullptr,
                                        const struct stat* folderNow = nullptr);

// The names in hostFolder (without "." and ".."), each as its host name, its CP932 form and the
// entry type the folder gives (DT_DIR, DT_REG, ...; DT_UNKNOWN when it gives none), in byte order
// of host names. Read once while the folder stays as it was, so that searching one folder with
// several patterns reads it once. nullptr when the folder cannot be read.
struct FolderEntry {
  std::string host;
  std::string dos;
  unsigned char type;
};
using FolderEntries = std::vector<FolderEntry>;
// folder is what stat says of hostFolder now.
std::shared_ptr<const FolderEntries> ListFolder(const std::string& hostFolder,
                                                const struct stat& folder);

// Whether a folder last changed at mtime has settled: a listing read now cannot miss a change
// that would leave the time as it is.
bool IsSettledNow(const timespec& mtime);

void ClearFolderCache();

}  // namespace velok::dos::detail
