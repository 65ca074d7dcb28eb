#pragma once
// The exclusive lock of one profile file between processes: flock on a hidden lock file beside it
// (".VELOK.INI.lock"), since replacing the file itself gives it a new inode each time. Nested locks
// of the same file within one process are counted, not taken again.

#include <string>

namespace velok::profile {

class ProfileLock {
 public:
  // Blocks until the lock is held. A lock file that cannot be made leaves the lock untaken: the
  // work goes on, and its writes fail in the same folder anyway.
  explicit ProfileLock(const std::string& hostPath);
  ~ProfileLock();
  ProfileLock(const ProfileLock&) = delete;
  ProfileLock& operator=(const ProfileLock&) = delete;

 private:
  std::string lockPath_;
};

}  // namespace velok::profile
