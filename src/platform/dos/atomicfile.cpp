#include "platform/dos/atomicfile.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <atomic>
#include <cerrno>
#include <climits>
#include <cstdlib>
#include <string_view>

#include "platform/dos/dos.h"

namespace velok::dos {

namespace {

class Fd {
 public:
  explicit Fd(int fd) : fd_(fd) {}
  ~Fd() {
    if (fd_ >= 0) ::close(fd_);
  }
  Fd(const Fd&) = delete;
  Fd& operator=(const Fd&) = delete;
  int get() const { return fd_; }
  bool Close() {
    const int fd = fd_;
    fd_ = -1;
    return ::close(fd) == 0;
  }

 private:
  int fd_;
};

bool WriteAll(int fd, std::string_view bytes) {
  std::size_t done = 0;
  while (done < bytes.size()) {
    const ssize_t n = ::write(fd, bytes.data() + done, bytes.size() - done);
    if (n < 0 && errno == EINTR) continue;
    if (n <= 0) return false;
    done += static_cast<std::size_t>(n);
  }
  return true;
}

// The file a link points at, so that replacing it keeps the link.
std::string FollowLinks(const std::string& hostPath) {
  struct stat st {};
  if (::lstat(hostPath.c_str(), &st) != 0 || !S_ISLNK(st.st_mode)) return hostPath;
  char resolved[PATH_MAX];
  if (::realpath(hostPath.c_str(), resolved) == nullptr) return hostPath;
  return resolved;
}

std::string FolderOf(const std::string& path) {
  const std::size_t slash = path.rfind('/');
  if (slash == std::string::npos) return ".";
  if (slash == 0) return "/";
  return path.substr(0, slash);
}

// A new temporary file beside target, named so that no listing mistakes it for the program's own
// (a leading dot hides it); -1 when the folder cannot take one.
int CreateTempBeside(const std::string& target, mode_t mode, std::string& temp) {
  static std::atomic<unsigned> counter{0};
  const std::string folder = FolderOf(target);
  const std::string base = target.substr(target.rfind('/') + 1);
  for (int attempt = 0; attempt < 100; ++attempt) {
    temp = folder + "/." + base + ".tmp" + std::to_string(::getpid()) + "-" +
           std::to_string(counter++);
    const int fd = ::open(temp.c_str(), O_WRONLY | O_CREAT | O_EXCL | O_CLOEXEC, mode);
    if (fd >= 0 || errno != EEXIST) return fd;
  }
  return -1;
}

// Flushes and closes the temporary file and renames it over target; on any failure the temporary
// file goes and target stays as it was.
bool CommitTemp(Fd& fd, bool ok, const std::string& temp, const std::string& target) {
  ok = ok && ::fsync(fd.get()) == 0;
  ok = fd.Close() && ok;
  ok = ok && ::rename(temp.c_str(), target.c_str()) == 0;
  if (!ok) {
    ::unlink(temp.c_str());
    return false;
  }
  Fd dir(::open(FolderOf(target).c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC));
  if (dir.get() >= 0) ::fsync(dir.get());
  return true;
}

}  // namespace

std::optional<std::string> ReadHostFile(const std::string& hostPath) {
  Fd fd(::open(hostPath.c_str(), O_RDONLY | O_CLOEXEC));
  if (fd.get() < 0) return std::nullopt;
  std::string bytes;
  char buffer[65536];
  for (;;) {
    const ssize_t n = ::read(fd.get(), buffer, sizeof buffer);
    if (n < 0 && errno == EINTR) continue;
    if (n < 0) return std::nullopt;
    if (n == 0) return bytes;
    bytes.append(buffer, static_cast<std::size_t>(n));
  }
}

bool ReplaceHostFile(const std::string& hostPath, const std::string& bytes) {
  const std::string target = FollowLinks(hostPath);
  struct stat old {};
  const bool existed = ::stat(target.c_str(), &old) == 0;
  if (existed && !S_ISREG(old.st_mode)) return false;

  std::string temp;
  Fd fd(CreateTempBeside(target, 0666, temp));
  if (fd.get() < 0) return false;
  bool ok = WriteAll(fd.get(), bytes);
  if (ok && existed) {
    // Only root may give the file back to another owner; for anyone else it already is theirs.
    if (old.st_uid != ::geteuid() || old.st_gid != ::getegid())
      static_cast<void>(::fchown(fd.get(), old.st_uid, old.st_gid));
    ok = ::fchmod(fd.get(), old.st_mode & 07777) == 0;
  }
  return CommitTemp(fd, ok, temp, target);
}

CopyResult CopyHostFile(const std::string& source, const std::string& destination) {
  Fd in(::open(source.c_str(), O_RDONLY | O_CLOEXEC));
  struct stat st {};
  if (in.get() < 0 || ::fstat(in.get(), &st) != 0 || !S_ISREG(st.st_mode))
    return CopyResult::SourceUnreadable;

  const std::string target = FollowLinks(destination);
  struct stat old {};
  if (::stat(target.c_str(), &old) == 0 && !S_ISREG(old.st_mode))
    return CopyResult::DestinationUncreatable;
  std::string temp;
  // The new file gets the source's permissions (an executable stays one), less the umask.
  Fd out(CreateTempBeside(target, st.st_mode & 0777, temp));
  if (out.get() < 0) return CopyResult::DestinationUncreatable;

  CopyResult result = CopyResult::Copied;
  char buffer[8192];
  for (;;) {
    const ssize_t n = ::read(in.get(), buffer, sizeof buffer);
    if (n < 0 && errno == EINTR) continue;
    if (n < 0) result = CopyResult::SourceUnreadable;
    if (n > 0 && !WriteAll(out.get(), std::string_view(buffer, static_cast<std::size_t>(n))))
      result = CopyResult::WriteFailed;
    if (n <= 0 || result != CopyResult::Copied) break;
  }
  // The copy keeps the source's date and time to the nanosecond.
  const timespec times[2] = {st.st_atim, st.st_mtim};
  if (result == CopyResult::Copied && ::futimens(out.get(), times) != 0)
    result = CopyResult::WriteFailed;
  if (!CommitTemp(out, result == CopyResult::Copied, temp, target) && result == CopyResult::Copied)
    result = CopyResult::WriteFailed;
  return result;
}

std::optional<std::string> ReadFile(const std::string& dosPath) {
  const auto host = ToHostPath(dosPath);
  if (!host) return std::nullopt;
  return ReadHostFile(*host);
}

bool ReplaceFile(const std::string& dosPath, const std::string& bytes) {
  const auto host = ToHostPath(dosPath);
  return host && ReplaceHostFile(*host, bytes);
}

CopyResult CopyFile(const std::string& sourceDosPath, const std::string& destinationDosPath) {
  const auto source = ToHostPath(sourceDosPath);
  if (!source) return CopyResult::SourceUnreadable;
  const auto destination = ToHostPath(destinationDosPath);
  if (!destination) return CopyResult::DestinationUncreatable;
  return CopyHostFile(*source, *destination);
}

}  // namespace velok::dos
