#pragma once
// Folders and disks that refuse writes, for root too: the tests run as root, who may otherwise
// write anywhere.

#include <linux/capability.h>
#include <sys/resource.h>

#include <cstdint>

namespace velok::test {

// Permission bits hold for this thread even when it runs as root: the capability that lets root
// write into any folder is out of the thread's effective set while this lives.
class WithoutPermissionOverride {
 public:
  WithoutPermissionOverride();
  ~WithoutPermissionOverride();
  WithoutPermissionOverride(const WithoutPermissionOverride&) = delete;
  WithoutPermissionOverride& operator=(const WithoutPermissionOverride&) = delete;

 private:
  __user_cap_header_struct header_{_LINUX_CAPABILITY_VERSION_3, 0};
  __user_cap_data_struct data_[2]{};
  std::uint32_t saved_ = 0;
};

// Files may grow no further than a few bytes while it lives: a write that passes the limit fails
// with EFBIG as one that finds a full disk fails with ENOSPC, for root too.
class FullDisk {
 public:
  FullDisk();
  ~FullDisk();
  FullDisk(const FullDisk&) = delete;
  FullDisk& operator=(const FullDisk&) = delete;

 private:
  rlimit saved_{};
  void (*handler_)(int);
};

}  // namespace velok::test
