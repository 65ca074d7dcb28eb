// A module that leaves a mark when it is loaded: its constructor creates the file that the
// environment variable VELOK_TEST_MODULE_MARK names. It exports nothing else.
#include <fcntl.h>
#include <unistd.h>

#include <cstdlib>

namespace {

__attribute__((constructor)) void LeaveMark() {
  const char* path = std::getenv("VELOK_TEST_MODULE_MARK");
  if (!path) return;
  const int fd = ::open(path, O_WRONLY | O_CREAT | O_CLOEXEC, 0644);
  if (fd >= 0) ::close(fd);
}

}  // namespace
