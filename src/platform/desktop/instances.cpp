// Running copies and the set-up window, seen across processes: each registering process holds an
// flock on a file of its own in a private runtime folder, named by the scope and the process, for
// as long as it lives. A file that can be locked by someone else belongs to a process that is gone.
#include <dirent.h>
#include <fcntl.h>
#include <sys/file.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cstdint>
#include <cstdlib>
#include <map>
#include <random>

#include "platform/desktop/desktop.h"
#include "platform/desktop/privatefolder.h"

namespace velok::desktop {

namespace {

std::string ScopePrefix(const char* kind, const std::string& scope) {
  std::uint64_t hash = 14695981039346656037ull;  // FNV-1a
  for (const char c : scope) {
    hash ^= static_cast<unsigned char>(c);
    hash *= 1099511628211ull;
  }
  char hex[17];
  std::snprintf(hex, sizeof hex, "%016llx", static_cast<unsigned long long>(hash));
  return std::string(kind) + "-" + hex + ".";
}

// The files this process holds, by kind and scope, with their open descriptors.
struct OwnFile {
  std::string name;
  int fd;
};
std::map<std::string, OwnFile>& OwnFiles() {
  static std::map<std::string, OwnFile> files;
  return files;
}

void Mark(const char* kind, const std::string& scope) {
  const std::string prefix = ScopePrefix(kind, scope);
  if (OwnFiles().count(prefix)) return;
  const std::string folder = RuntimeFolder();
  if (folder.empty()) return;
  std::random_device random;
  const std::string name =
      prefix + std::to_string(::getpid()) + "-" + std::to_string(random()) + ".lock";
  // Locked under a temporary name first, so that no one sees it unlocked and takes it for stale.
  const std::string temp = folder + "/" + name + ".new";
  const int fd = ::open(temp.c_str(), O_RDWR | O_CREAT | O_EXCL | O_CLOEXEC, 0600);
  if (fd < 0) return;
  if (::flock(fd, LOCK_EX | LOCK_NB) != 0 ||
      ::rename(temp.c_str(), (folder + "/" + name).c_str()) != 0) {
    ::unlink(temp.c_str());
    ::close(fd);
    return;
  }
  OwnFiles()[prefix] = {name, fd};
}

void Unmark(const char* kind, const std::string& scope) {
  const auto own = OwnFiles().find(ScopePrefix(kind, scope));
  if (own == OwnFiles().end()) return;
  const std::string folder = RuntimeFolder();
  if (!folder.empty()) ::unlink((folder + "/" + own->second.name).c_str());
  ::close(own->second.fd);
  OwnFiles().erase(own);
}

bool OtherHolds(const char* kind, const std::string& scope) {
  const std::string prefix = ScopePrefix(kind, scope);
  const std::string folder = RuntimeFolder();
  if (folder.empty()) return false;
  DIR* dir = ::opendir(folder.c_str());
  if (!dir) return false;
  const auto own = OwnFiles().find(prefix);
  bool found = false;
  while (const dirent* entry = ::readdir(dir)) {
    const std::string name = entry->d_name;
    if (name.compare(0, prefix.size(), prefix) != 0) continue;
    if (name.size() < 5 || name.compare(name.size() - 5, 5, ".lock") != 0) continue;
    if (own != OwnFiles().end() && own->second.name == name) continue;
    const std::string path = folder + "/" + name;
    const int fd = ::open(path.c_str(), O_RDONLY | O_NONBLOCK | O_NOCTTY | O_CLOEXEC);
    if (fd < 0) continue;
    if (::flock(fd, LOCK_EX | LOCK_NB) == 0) {
      ::unlink(path.c_str());  // its process is gone
    } else {
      found = true;
    }
    ::close(fd);
    if (found) break;
  }
  ::closedir(dir);
  return found;
}

}  // namespace

void MarkRunning(const std::string& settingsHostPath) {
  Mark("run", settingsHostPath);
}
void UnmarkRunning(const std::string& settingsHostPath) {
  Unmark("run", settingsHostPath);
}
bool OtherInstanceRunning(const std::string& settingsHostPath) {
  return OtherHolds("run", settingsHostPath);
}

void MarkSetupWindowOpen(const std::string& settingsHostPath) {
  Mark("setup", settingsHostPath);
}
bool SetupWindowOpen(const std::string& settingsHostPath) {
  return OtherHolds("setup", settingsHostPath);
}

}  // namespace velok::desktop
