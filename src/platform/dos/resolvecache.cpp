/*
 * Maps each caller's key to a host path, the device and inode it named, and the folder witnesses
 * behind that choice. StoreResolution fills the one map that all functions here share.
 * CachedResolution stats the path and its witnesses again before handing an entry out, while
 * StoredResolution reads the same map without touching the disk.
 */
#include "platform/dos/resolvecache.h"

#include <unordered_map>

#include "platform/dos/foldercache.h"

namespace velok::dos::detail {
namespace {

// When a new entry would pass this bound, the cache starts over.
constexpr std::size_t kMaxEntries = 4096;

struct Resolution {
  CachedPath path;
  dev_t dev = 0;
  ino_t ino = 0;
};

std::unordered_map<std::string, Resolution>& Cache() {
  static std::unordered_map<std::string, Resolution> cache;
  return cache;
}

bool SameTime(const timespec& a, const timespec& b) {
  return a.tv_sec == b.tv_sec && a.tv_nsec == b.tv_nsec;
}

// st is overwritten even when the answer is false, so it describes the entry only after true.
bool StillHolds(const Resolution& r, struct stat& st) {
  if (stat(r.path.host.c_str(), &st) != 0 || st.st_dev != r.dev || st.st_ino != r.ino) return false;
  for (const ListingWitness& w : r.path.witnesses) {
    struct stat folder;
    if (stat(w.folder.c_str(), &folder) != 0 || folder.st_dev != w.dev || folder.st_ino != w.ino ||
        !SameTime(folder.st_mtim, w.mtime))
      return false;
  }
  return true;
}

}  // namespace

std::optional<ListingWitness> WitnessFolder(const std::string& hostFolder, const struct stat& st) {
  if (!S_ISDIR(st.st_mode) || !IsSettledNow(st.st_mtim)) return std::nullopt;
  return ListingWitness{hostFolder, st.st_dev, st.st_ino, st.st_mtim};
}

const CachedPath* CachedResolution(const std::string& key, struct stat& st) {
  auto& cache = Cache();
  const auto it = cache.find(key);
  if (it == cache.end()) return nullptr;
  if (StillHolds(it->second, st)) return &it->second.path;
  // Erasing ends any pointer an earlier lookup of this key returned.
  cache.erase(it);
  return nullptr;
}

const CachedPath* StoredResolution(const std::string& key) {
  const auto it = Cache().find(key);
  return it == Cache().end() ? nullptr : &it->second.path;
}

void StoreResolution(const std::string& key, const std::string& hostPath, const struct stat& st,
                     std::vector<ListingWitness> witnesses) {
  auto& cache = Cache();
  // With 4096 entries held, even replacing an existing key empties the map first, which ends every
  // pointer handed out before.
  if (cache.size() >= kMaxEntries) cache.clear();
  cache.insert_or_assign(key, Resolution{{hostPath, std::move(witnesses)}, st.st_dev, st.st_ino});
}

void ClearResolutionCache() {
  Cache().clear();
}

}  // namespace velok::dos::detail
