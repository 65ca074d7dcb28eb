#pragma once
// DOS paths already resolved to host paths. A folder is searched and entered many times in a row
// (each pattern of a listing, its subfolders, the folder list), and resolving it anew walks every
// component. A resolution is reused while its host path names the same object and every folder
// whose listing chose a component by letter case alone is unchanged.

#include <sys/stat.h>
#include <sys/types.h>

#include <ctime>
#include <optional>
#include <string>
#include <vector>

namespace velok::dos::detail {

// A folder whose listing decided one component of a resolution, as it was then.
struct ListingWitness {
  std::string folder;
  dev_t dev = 0;
  ino_t ino = 0;
  timespec mtime{};
};

// The witness of hostFolder, which stat has just described as st; nullopt when it is no folder or
// changed so recently that a later change could leave its time as it is.
std::optional<ListingWitness> WitnessFolder(const std::string& hostFolder, const struct stat& st);

struct CachedPath {
  std::string host;
  std::vector<ListingWitness> witnesses;
};
// The resolution stored under key when it still holds, and in st what it names; nullptr when
// there is none. It stays valid until the next call of StoreResolution or ClearResolutionCache.
const CachedPath* CachedResolution(const std::string& key, struct stat& st);
// The resolution stored under key, unchecked: for a key that the visit in progress has already
// resolved, so that the check made then still stands. nullptr when there is none.
const CachedPath* StoredResolution(const std::string& key);
// Stores a resolution of the existing host path that st describes.
void StoreResolution(const std::string& key, const std::string& hostPath, const struct stat& st,
                     std::vector<ListingWitness> witnesses);

void ClearResolutionCache();

}  // namespace velok::dos::detail
