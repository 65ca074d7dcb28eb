/*
 * Takes an exclusive flock on a hidden file beside the profile and gives it up with the outermost
 * ProfileLock on that path. The depth in a table shared by the whole process tells the outermost
 * from the nested. The process mutex, held from constructor to destructor, guards that table, so
 * an object must die on the thread that made it.
 */
#include "platform/profile/profilelock.h"

#include <fcntl.h>
#include <sys/file.h>
#include <unistd.h>

#include <cerrno>
#include <map>
#include <mutex>

namespace velok::profile {

namespace {

struct Held {
  int fd = -1;
  int depth = 0;
};

// Serialises the program's own threads; the per-file lock counts nesting within the process.
std::recursive_mutex& ProcessMutex() {
  static std::recursive_mutex mutex;
  return mutex;
}

std::map<std::string, Held>& HeldLocks() {
  static std::map<std::string, Held> held;
  return held;
}

std::string LockPathOf(const std::string& hostPath) {
  const std::size_t slash = hostPath.rfind('/');
  const std::string folder =
      slash == std::string::npos ? std::string() : hostPath.substr(0, slash + 1);
  const std::string base = slash == std::string::npos ? hostPath : hostPath.substr(slash + 1);
  return folder + "." + base + ".lock";
}

}  // namespace

ProfileLock::ProfileLock(const std::string& hostPath) : lockPath_(LockPathOf(hostPath)) {
  ProcessMutex().lock();
  Held& held = HeldLocks()[lockPath_];
  // A second open and flock in this process would wait for the first one forever, so a nested lock
  // only raises the depth.
  if (held.depth++ > 0) return;
  held.fd = ::open(lockPath_.c_str(), O_RDWR | O_CREAT | O_CLOEXEC, 0666);
  if (held.fd < 0) return;
  while (::flock(held.fd, LOCK_EX) != 0 && errno == EINTR) {
  }
}

ProfileLock::~ProfileLock() {
  Held& held = HeldLocks()[lockPath_];
  if (--held.depth == 0) {
    if (held.fd >= 0) ::close(held.fd);  // closing releases the flock
    HeldLocks().erase(lockPath_);
  }
  ProcessMutex().unlock();
}

}  // namespace velok::profile
