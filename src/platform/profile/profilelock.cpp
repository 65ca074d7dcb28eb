#include "platform/profile/profilelock.h"

#include <fcntl.h>
#include <sys/file.h>
#include <sys/stat.h>
#include <unistd.h>

#include <atomic>
#include <cerrno>
#include <chrono>
#include <cstdio>
#include <map>
#include <mutex>
#include <optional>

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

std::atomic<bool (*)()> endCheck{nullptr};

// How long a lock held by another process is waited for: a stopped copy or a stale network lock
// never lets go, and the wait holds the window. At the end from outside, the end must finish.
constexpr std::chrono::milliseconds kWait{10000};
constexpr std::chrono::milliseconds kWaitAtTheEnd{1000};
constexpr useconds_t kPollMicroseconds = 10000;

bool EndHasBegun() {
  const auto begun = endCheck.load();
  return begun != nullptr && begun();
}

// The lock file, made if missing: a plain file only, never a link (one planted there would make a
// file at its target) nor a FIFO or a device, whose open could wait. -1 when there is none.
int OpenLockFile(const std::string& lockPath) {
  const int fd = ::open(lockPath.c_str(),
                        O_RDWR | O_CREAT | O_NOFOLLOW | O_NONBLOCK | O_NOCTTY | O_CLOEXEC, 0666);
  struct stat st {};
  if (fd >= 0 && (::fstat(fd, &st) != 0 || !S_ISREG(st.st_mode))) {
    ::close(fd);
    return -1;
  }
  return fd;
}

// Takes the lock within its limit; false when another process held it all along, or the file
// system has no locks to give. At the end the waits share one second: the end saves several
// files, each under the lock. Runs under the process mutex.
bool TakeWithinLimit(int fd) {
  using Clock = std::chrono::steady_clock;
  static std::optional<Clock::time_point> endDeadline;
  const Clock::time_point deadline = Clock::now() + kWait;
  for (;;) {
    if (::flock(fd, LOCK_EX | LOCK_NB) == 0) return true;
    if (errno != EWOULDBLOCK && errno != EINTR) return false;
    if (EndHasBegun() && !endDeadline) endDeadline = Clock::now() + kWaitAtTheEnd;
    const Clock::time_point now = Clock::now();
    if (now >= deadline || (endDeadline && now >= *endDeadline)) return false;
    ::usleep(kPollMicroseconds);
  }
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
  if (held.depth++ > 0) return;
  held.fd = OpenLockFile(lockPath_);
  if (held.fd < 0 || TakeWithinLimit(held.fd)) return;
  // Not had in time: the work goes on without it, as for a lock file that cannot be made.
  std::fprintf(stderr, "velok: %s is held by another process; going on without the lock\n",
               lockPath_.c_str());
  ::close(held.fd);
  held.fd = -1;
}

ProfileLock::~ProfileLock() {
  Held& held = HeldLocks()[lockPath_];
  if (--held.depth == 0) {
    if (held.fd >= 0) ::close(held.fd);  // closing releases the flock
    HeldLocks().erase(lockPath_);
  }
  ProcessMutex().unlock();
}

void SetEndCheck(bool (*begun)()) {
  endCheck = begun;
}

}  // namespace velok::profile
