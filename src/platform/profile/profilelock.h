#pragma once
// The exclusive lock of one profile file between processes: flock on a hidden lock file beside it
// (".VELOK.INI.lock"), since replacing the file itself gives it a new inode each time. Nested locks
// of the same file within one process are counted, not taken again.

#include <string>

namespace velok::profile {

class ProfileLock {
 public:
  // Waits until the lock is held, for at most ten seconds; once the program's end has begun
  // (SetEndCheck), the waits of the rest of the run share one second. A lock not had in that time,
  // or a lock file that cannot be made (or is not a plain file), leaves the lock untaken: the work
  // goes on, and the replacement of the file still leaves it whole, old or new. A lock not had in
  // time is reported on standard error.
  explicit ProfileLock(const std::string& hostPath);
  ~ProfileLock();
  ProfileLock(const ProfileLock&) = delete;
  ProfileLock& operator=(const ProfileLock&) = delete;

 private:
  std::string lockPath_;
};

// Tells the lock's waits whether the program's end has begun (nullptr: it never does), which
// shortens them.
void SetEndCheck(bool (*begun)());

}  // namespace velok::profile
