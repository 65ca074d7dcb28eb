/*
 * Takes a write permission or file growth away in each constructor and gives it back in the
 * destructor.
 */
#include "unwritable.h"

#include <sys/syscall.h>
#include <unistd.h>

#include <csignal>

namespace velok::test {

WithoutPermissionOverride::WithoutPermissionOverride() {
  syscall(SYS_capget, &header_, data_);
  saved_ = data_[0].effective;
  data_[0].effective &= ~(1U << CAP_DAC_OVERRIDE);
  syscall(SYS_capset, &header_, data_);
}

WithoutPermissionOverride::~WithoutPermissionOverride() {
  data_[0].effective = saved_;
  syscall(SYS_capset, &header_, data_);
}

// SIGXFSZ is ignored first, as by default it would end the process; the hard limit stays, so the
// soft one can rise again.
FullDisk::FullDisk() : handler_(std::signal(SIGXFSZ, SIG_IGN)) {
  getrlimit(RLIMIT_FSIZE, &saved_);
  rlimit small = saved_;
  small.rlim_cur = 64;
  setrlimit(RLIMIT_FSIZE, &small);
}

FullDisk::~FullDisk() {
  setrlimit(RLIMIT_FSIZE, &saved_);
  std::signal(SIGXFSZ, handler_);
}

}  // namespace velok::test
