#include "platform/dos/foldercache.h"

#include <dirent.h>
#include <sys/stat.h>

#include <algorithm>
#include <ctime>
#include <unordered_map>
#include <vector>

#include "platform/dos/dosnames.h"
#include "platform/sjis/sjis.h"

namespace velok::dos::detail {
namespace {

// Folders whose modification time lies this close to the moment they were read are read again:
// a change in the same clock tick (whole seconds on some file systems) would not move the time.
constexpr std::time_t kSettleSeconds = 2;
constexpr std::size_t kMaxFolders = 512;

struct Listing {
  dev_t dev = 0;
  ino_t ino = 0;
  timespec mtime{};
  timespec readAt{};
  std::unordered_map<std::string, std::string> byFoldedName;  // folded CP932 name -> host name
};

std::unordered_map<std::string, Listing>& Cache() {
  static std::unordered_map<std::string, Listing> cache;
  return cache;
}

bool StillValid(const Listing& l, const struct stat& st) {
  return l.dev == st.st_dev && l.ino == st.st_ino && l.mtime.tv_sec == st.st_mtim.tv_sec &&
         l.mtime.tv_nsec == st.st_mtim.tv_nsec && l.readAt.tv_sec - l.mtime.tv_sec > kSettleSeconds;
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
  for (std::string& name : names)
    l.byFoldedName.try_emplace(FoldCase(sjis::FromHost(name)), std::move(name));
  return l;
}

}  // namespace

std::optional<std::string> FindInFolder(const std::string& hostFolder, const std::string& dosName) {
  const auto host = HostComponent(dosName);
  if (!host) return std::nullopt;
  struct stat st;
  if (sjis::FromHost(*host) == dosName && lstat(JoinHost(hostFolder, *host).c_str(), &st) == 0)
    return host;
  if (stat(hostFolder.c_str(), &st) != 0 || !S_ISDIR(st.st_mode)) return std::nullopt;
  auto& cache = Cache();
  auto it = cache.find(hostFolder);
  if (it == cache.end() || !StillValid(it->second, st)) {
    auto listing = ReadListing(hostFolder, st);
    if (!listing) {
      if (it != cache.end()) cache.erase(it);
      return std::nullopt;
    }
    if (it == cache.end() && cache.size() >= kMaxFolders) cache.clear();
    it = cache.insert_or_assign(hostFolder, std::move(*listing)).first;
  }
  const auto found = it->second.byFoldedName.find(FoldCase(dosName));
  if (found == it->second.byFoldedName.end()) return std::nullopt;
  return found->second;
}

void ClearFolderCache() {
  Cache().clear();
}

}  // namespace velok::dos::detail
