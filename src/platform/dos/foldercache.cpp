#include "platform/dos/foldercache.h"

#include <dirent.h>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <cstdint>
#include <ctime>
#include <memory>
#include <string_view>
#include <unordered_map>
#include <vector>

#include "platform/dos/asciicase.h"
#include "platform/dos/dosnames.h"
#include "platform/dos/resolvecache.h"
#include "platform/dos/visit.h"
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
  std::uint64_t visit = 0;                       // the folder visit that read it, 0 for none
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

// A listing is good for the visit that read it, settled or not: what the folder holds is what it
// held when the visit first looked.
bool Trusted(const Listing& l) {
  return Settled(l) || (l.visit != 0 && l.visit == CurrentVisit());
}

std::optional<std::string> Look(const Listing& l, const std::string& dosName) {
  if (!l.mapped) {
    l.byFoldedName.reserve(l.entries->size());
    for (const FolderEntry& entry : *l.entries)
      l.byFoldedName.try_emplace(SjisUpper(entry.dos), entry.host);
    l.mapped = true;
  }
  const auto found = l.byFoldedName.find(SjisUpper(dosName));
  if (found == l.byFoldedName.end()) return std::nullopt;
  return found->second;
}

// The first eight bytes of a name as a number that orders as they do (shorter names padded with
// zeros, which no name holds).
std::uint64_t Prefix(std::string_view name) {
  std::uint64_t v = 0;
  for (std::size_t i = 0; i < 8; ++i)
    v = v << 8 | (i < name.size() ? static_cast<unsigned char>(name[i]) : 0u);
  return v;
}

bool Holds(const FolderEntries& entries, const std::string& hostName) {
  const auto at =
      std::lower_bound(entries.begin(), entries.end(), hostName,
                       [](const FolderEntry& e, const std::string& name) { return e.host < name; });
  return at != entries.end() && at->host == hostName;
}

std::optional<Listing> ReadListing(const std::string& folder, const struct stat& st) {
  // The folder is read in blocks (stat has already said what it is, which opendir would ask
  // again). The buffer is left uninitialised; it is not kept between readings, since this code is
  // also built into the archive module, which is unloaded after use and so may hold no
  // thread-local storage.
  const int fd = open(folder.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
  if (fd < 0) return std::nullopt;
  Listing l;
  l.dev = st.st_dev;
  l.ino = st.st_ino;
  l.mtime = st.st_mtim;
  clock_gettime(CLOCK_REALTIME, &l.readAt);
  l.visit = CurrentVisit();
  std::vector<std::string> names;
  std::vector<unsigned char> types;
  constexpr std::size_t kBlock = 64 * 1024;
  const std::unique_ptr<char[]> block(new char[kBlock]);
  ssize_t n;
  while ((n = getdents64(fd, block.get(), kBlock)) > 0) {
    for (ssize_t at = 0; at < n;) {
      const auto* e = reinterpret_cast<const dirent64*>(block.get() + at);
      at += e->d_reclen;
      const std::string_view name(e->d_name);
      if (name == "." || name == "..") continue;
      names.emplace_back(name);
      types.push_back(e->d_type);
    }
  }
  close(fd);
  if (n < 0) return std::nullopt;
  // The names are put in order through their first eight bytes and their positions, which are
  // cheaper to compare and move than the names.
  std::vector<std::pair<std::uint64_t, std::uint32_t>> order(names.size());
  for (std::uint32_t i = 0; i < names.size(); ++i) order[i] = {Prefix(names[i]), i};
  std::sort(order.begin(), order.end(), [&names](const auto& a, const auto& b) {
    if (a.first != b.first) return a.first < b.first;
    return names[a.second] < names[b.second];
  });
  auto entries = std::make_shared<FolderEntries>();
  entries->reserve(names.size());
  for (const auto& [prefix, i] : order) {
    std::string dos = sjis::FromHostName(names[i]);
    entries->push_back({std::move(names[i]), std::move(dos), types[i]});
  }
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

// The folder's listing, from the cache while it is current and trusted, else read anew.
const Listing* CurrentListing(const std::string& hostFolder, const struct stat& st) {
  FolderCache& cache = Cache();
  const auto it = cache.folders.find(hostFolder);
  if (it != cache.folders.end() && SameFolderState(it->second, st) && Trusted(it->second))
    return &it->second;
  return ReadAndKeep(hostFolder, st);
}

}  // namespace

std::optional<std::string> FindInFolder(const std::string& hostFolder, const std::string& dosName,
                                        struct stat* listedFolder, const struct stat* folderNow) {
  struct stat unused;
  struct stat& st = listedFolder ? *listedFolder : unused;
  st = {};
  const auto host = HostComponent(dosName);
  if (!host) return std::nullopt;
  const bool exact = sjis::FromHostName(*host) == dosName;
  FolderCache& cache = Cache();
  // A folder known as it is now whose listing is current answers without a look at the disk.
  if (folderNow && S_ISDIR(folderNow->st_mode)) {
    const auto it = cache.folders.find(hostFolder);
    if (it != cache.folders.end() && SameFolderState(it->second, *folderNow) &&
        Trusted(it->second)) {
      if (exact && Holds(*it->second.entries, *host)) return host;
      st = *folderNow;
      return Look(it->second, dosName);
    }
  }
  struct stat entry;
  if (exact && lstat(JoinHost(hostFolder, *host).c_str(), &entry) == 0) return host;
  if (folderNow) {
    st = *folderNow;
  } else if (stat(hostFolder.c_str(), &st) != 0) {
    st = {};
  }
  if (!S_ISDIR(st.st_mode)) {
    st = {};
    return std::nullopt;
  }
  auto it = cache.folders.find(hostFolder);
  if (it != cache.folders.end() && SameFolderState(it->second, st)) {
    auto found = Look(it->second, dosName);
    if (Trusted(it->second)) return found;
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
