#include "platform/dos/foldercache.h"

#include <dirent.h>
#include <sys/stat.h>

#include <algorithm>
#include <cstdint>
#include <ctime>
#include <unordered_map>
#include <vector>

#include "platform/dos/dosnames.h"
#include "platform/dos/resolvecache.h"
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
  std::shared_ptr<const FolderEntries> entries;  // in host order
  // Folded CP932 name -> host name, made when a name is first looked up (a folder that is only
  // searched never needs it).
  mutable std::unordered_map<std::string, std::string> byFoldedName;
  mutable bool mapped = false;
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

bool SettledAt(const timespec& mtime, const timespec& readAt) {
  const std::int64_t age =
      (static_cast<std::int64_t>(readAt.tv_sec) - mtime.tv_sec) * 1'000'000'000 +
      (readAt.tv_nsec - mtime.tv_nsec);
  return age > (mtime.tv_nsec == 0 ? kSettleCoarseNs : kSettleFineNs);
}

bool Settled(const Listing& l) {
  return SettledAt(l.mtime, l.readAt);
}

std::optional<std::string> Look(const Listing& l, const std::string& dosName) {
  if (!l.mapped) {
    l.byFoldedName.reserve(l.entries->size());
    for (const FolderEntry& entry : *l.entries)
      l.byFoldedName.try_emplace(FoldCase(entry.dos), entry.host);
    l.mapped = true;
  }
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
  auto entries = std::make_shared<FolderEntries>();
  while (const dirent* e = readdir(dir)) {
    const std::string_view name(e->d_name);
    if (name != "." && name != "..") entries->push_back({std::string(name), {}, e->d_type});
  }
  closedir(dir);
  std::sort(entries->begin(), entries->end(),
            [](const FolderEntry& a, const FolderEntry& b) { return a.host < b.host; });
  for (FolderEntry& entry : *entries) entry.dos = sjis::FromHostName(entry.host);
  l.entries = std::move(entries);
  return l;
}

// Reads the folder anew and keeps its listing in place of an older one.
const Listing* ReadAndKeep(const std::string& hostFolder, const struct stat& st) {
  FolderCache& cache = Cache();
  if (auto it = cache.folders.find(hostFolder); it != cache.folders.end()) {
    cache.names -= it->second.entries->size();
    cache.folders.erase(it);
  }
  auto listing = ReadListing(hostFolder, st);
  if (!listing) return nullptr;
  const std::size_t count = listing->entries->size();
  if (cache.folders.size() >= kMaxFolders || cache.names + count > kMaxNames) cache.Clear();
  cache.names += count;
  return &cache.folders.insert_or_assign(hostFolder, std::move(*listing)).first->second;
}

// The folder's listing, from the cache while it is current and settled, else read anew.
const Listing* CurrentListing(const std::string& hostFolder, const struct stat& st) {
  FolderCache& cache = Cache();
  const auto it = cache.folders.find(hostFolder);
  if (it != cache.folders.end() && SameFolderState(it->second, st) && Settled(it->second))
    return &it->second;
  return ReadAndKeep(hostFolder, st);
}

}  // namespace

std::optional<std::string> FindInFolder(const std::string& hostFolder, const std::string& dosName,
                                        struct stat* listedFolder) {
  struct stat unused;
  struct stat& st = listedFolder ? *listedFolder : unused;
  st = {};
  const auto host = HostComponent(dosName);
  if (!host) return std::nullopt;
  struct stat entry;
  if (sjis::FromHostName(*host) == dosName &&
      lstat(JoinHost(hostFolder, *host).c_str(), &entry) == 0)
    return host;
  if (stat(hostFolder.c_str(), &st) != 0 || !S_ISDIR(st.st_mode)) {
    st = {};
    return std::nullopt;
  }
  FolderCache& cache = Cache();
  auto it = cache.folders.find(hostFolder);
  if (it != cache.folders.end() && SameFolderState(it->second, st)) {
    auto found = Look(it->second, dosName);
    if (Settled(it->second)) return found;
    if (found && lstat(JoinHost(hostFolder, *found).c_str(), &entry) == 0) return found;
  }
  const Listing* stored = ReadAndKeep(hostFolder, st);
  return stored ? Look(*stored, dosName) : std::nullopt;
}

std::shared_ptr<const FolderEntries> ListFolder(const std::string& hostFolder,
                                                const struct stat& folder) {
  if (!S_ISDIR(folder.st_mode)) return nullptr;
  const Listing* listing = CurrentListing(hostFolder, folder);
  return listing ? listing->entries : nullptr;
}

bool IsSettledNow(const timespec& mtime) {
  timespec now;
  clock_gettime(CLOCK_REALTIME, &now);
  return SettledAt(mtime, now);
}

void ClearFolderCache() {
  Cache().Clear();
  ClearResolutionCache();
}

}  // namespace velok::dos::detail
