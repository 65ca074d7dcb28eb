#include "platform/desktop/privatefolder.h"

#include <sys/stat.h>
#include <unistd.h>

#include <cstdlib>

namespace velok::desktop {
namespace {

// The folder a variable names, when it names a folder by an absolute path.
std::string FolderIn(const char* variable) {
  const char* value = std::getenv(variable);
  struct stat st {};
  if (!value || value[0] != '/' || ::stat(value, &st) != 0 || !S_ISDIR(st.st_mode)) return {};
  return value;
}

}  // namespace

std::string OwnFolder(const std::string& path) {
  ::mkdir(path.c_str(), 0700);
  struct stat st {};
  if (::lstat(path.c_str(), &st) != 0 || !S_ISDIR(st.st_mode) || st.st_uid != ::getuid()) return {};
  if ((st.st_mode & 0777) != 0700 && ::chmod(path.c_str(), 0700) != 0) return {};
  return path;
}

std::string RuntimeFolder() {
  const std::string runtime = FolderIn("XDG_RUNTIME_DIR");
  return OwnFolder(runtime.empty() ? "/tmp/velok-" + std::to_string(::getuid())
                                   : runtime + "/velok");
}

std::string HandOverFolder() {
  if (const std::string runtime = FolderIn("XDG_RUNTIME_DIR"); !runtime.empty())
    return OwnFolder(runtime + "/velok");
  std::string cache = FolderIn("XDG_CACHE_HOME");
  if (cache.empty()) {
    const std::string home = FolderIn("HOME");
    if (home.empty()) return {};
    cache = home + "/.cache";
    // A cache folder that is missing is the user's own to make, private as XDG asks.
    ::mkdir(cache.c_str(), 0700);
  }
  return OwnFolder(cache + "/velok");
}

}  // namespace velok::desktop
