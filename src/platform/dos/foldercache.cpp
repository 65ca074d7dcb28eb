#include "platform/dos/foldercache.h"

#include <dirent.h>
#include <sys/stat.h>

#include <algorithm>
#include <cstdint>
#include <ctime>
#include <unordered_map>
#include <vector>

#include "platform/dos/dosnames.h"
#include "platform/sjis/sjis.h"

namespace velok::dos::detail {
namespace {

// A listing read less than one clock tick after the folder's last change may miss a change made
// later in the same tick, which leaves the time as it was. The kernel's file clock ticks in
// milliseconds; a time with no fraction of a second suggests a file system with whole seconds (or
// two, as FAT). Such an unsettled listing is trusted only for names it holds and that still exist.
constexpr std::int64_t kSettleFineNs = 50'000'000;
constexpr std::int64_t kSettleCoarseNs = 2'000'000'000;
// Bounds of the cache; when a new listing would pass them, the cache starts over.
constexpr std::size_t kMaxFolders = 512;
constexpr std::size_t kMaxNames = 200'000;

struct Listing {
  dev_t dev = 0;
  ino_t ino = 0;
  timespec mtime{};
  timespec readAt{};
  std::unordered_map<std::string, std::string> byFoldedName;  // folded CP932 name -> host name
  std::shared_ptr<const FolderEntries> entries;               // (host, CP932) in host order
};

struct FolderCache {
  std::unordered_map<std::string, Listing> folders;
  std::size_t names = 0;

  void Clear() {
    folders.clear();
    names = 0;
  }
};

FolderCache& Cache() {
  static FolderCache cache;
  return cache;
}

bool SameFolderState(const Listing& l, const struct stat& st) {
  return l.dev == st.st_dev && l.ino == st.st_ino && l.mtime.tv_sec == st.st_mtim.tv_sec &&
         l.mtime.tv_nsec == st.st_mtim.tv_nsec;
}

bool Settled(const Listing& l) {
  const std::int64_t age =
      (static_cast<std::int64_t>(l.readAt.tv_sec) - l.mtime.tv_sec) * 1'000'000'000 +
      (l.readAt.tv_nsec - l.mtime.tv_nsec);
  return age > (l.mtime.tv_nsec == 0 ? kSettleCoarseNs : kSettleFineNs);
}

std::optional<std::string> Look(const Listing& l, const std::string& dosName) {
  const auto found = l.byFoldedName.find(FoldCase(dosName));
  if (found == l.byFoldedName.end()) return std::nullopt;
  return found->second;
}

std::optional<Listing> ReadListing(const std::string& folder, const struct stat& st) {
  DIR* dir = opendir(folder.c_str());
  if (!dir) return std::nullopt;
  Listing l;
  l.dev = st.st_dev;
  l.ino = st.st_ino;
  l.mtime = st.st_mtim;
  clock_gettime(CLOCK_REALTIME, &l.readAt);
  std::vector<std::string> names;
  while (const dirent* e = readdir(dir)) {
    const std::string_view name(e->d_name);
    if (name != "." && name != "..") names.emplace_back(name);
  }
  closedir(dir);
  std::sort(names.begin(), names.end());
  auto entries = std::make_shared<FolderEntries>();
  entries->reserve(names.size());
  for (std::string& name : names) {
    std::string dos = sjis::FromHost(name);
    l.byFoldedName.try_emplace(FoldCase(dos), name);
    entries->emplace_back(std::move(name), std::move(dos));
  }
  l.entries = std::move(entries);
  return l;
}

// The folder's listing, from the cache while it is current and settled, else read anew.
const Listing* CurrentListing(const std::string& hostFolder, const struct stat& st) {
  FolderCache& cache = Cache();
  auto it = cache.folders.find(hostFolder);
  if (it != cache.folders.end()) {
    if (SameFolderState(it->second, st) && Settled(it->second)) return &it->second;
    cache.names -= it->second.byFoldedName.size();
    cache.folders.erase(it);
  }
  auto listing = ReadListing(hostFolder, st);
  if (!listing) return nullptr;
  const std::size_t count = listing->byFoldedName.size();
  if (cache.folders.size() >= kMaxFolders || cache.names + count > kMaxNames) cache.Clear();
  cache.names += count;
  return &cache.folders.insert_or_assign(hostFolder, std::move(*listing)).first->second;
}

}  // namespace

std::optional<std::string> FindInFolder(const std::string& hostFolder, const std::string& dosName) {
  const auto host = HostComponent(dosName);
  if (!host) return std::nullopt;
  struct stat st;
  if (sjis::FromHost(*host) == dosName && lstat(JoinHost(hostFolder, *host).c_str(), &st) == 0)
    return host;
  if (stat(hostFolder.c_str(), &st) != 0 || !S_ISDIR(st.st_mode)) return std::nullopt;
  FolderCache& cache = Cache();
  auto it = cache.folders.find(hostFolder);
  if (it != cache.folders.end() && SameFolderState(it->second, st)) {
    auto found = Look(it->second, dosName);
    if (Settled(it->second)) return found;
    struct stat entry;
    if (found && lstat(JoinHost(hostFolder, *found).c_str(), &entry) == 0) return found;
  }
  if (it != cache.folders.end()) {
    cache.names -= it->second.byFoldedName.size();
    cache.folders.erase(it);
  }
  auto listing = ReadListing(hostFolder, st);
  if (!listing) return std::nullopt;
  const std::size_t count = listing->byFoldedName.size();
  if (cache.folders.size() >= kMaxFolders || cache.names + count > kMaxNames) cache.Clear();
  cache.names += count;
  const Listing& stored =
      cache.folders.insert_or_assign(hostFolder, std::move(*listing)).first->second;
  return Look(stored, dosName);
}

std::shared_ptr<const FolderEntries> ListFolder(const std::string& hostFolder) {
  struct stat st;
  if (stat(hostFolder.c_str(), &st) != 0 || !S_ISDIR(st.st_mode)) return nullptr;
  const Listing* listing = CurrentListing(hostFolder, st);
  return listing ? listing->entries : nullptr;
}

void ClearFolderCache() {
  Cache().Clear();
}

}  // namespace velok::dos::detail
