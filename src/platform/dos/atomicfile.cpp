#include "platform/dos/atomicfile.h"

#include <dirent.h>
#include <fcntl.h>
#include <sys/random.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <cctype>
#include <cerrno>
#include <climits>
#include <csignal>
#include <cstdlib>
#include <limits>
#include <map>
#include <set>
#include <utility>

#include "platform/dos/asciicase.h"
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
  int Release() { return std::exchange(fd_, -1); }

 private:
  int fd_;
};

bool WriteAll(int fd, std::string_view bytes) {
  std::size_t done = 0;
  while (done < bytes.size()) {
    // write may take fewer bytes than offered, so the rest is offered again from done; a signal
    // that arrives before any byte was written only repeats the call.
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

// The name a replacement of base writes first: "." + base + ".tmp" + process id + "-" + 16 random
// hex digits. Nobody can guess it, so no one can take it beforehand; the process id tells a later
// start whether its maker still runs.
std::optional<std::string> TemporaryName(const std::string& base) {
  std::uint64_t random = 0;
  if (::getrandom(&random, sizeof random, 0) != static_cast<ssize_t>(sizeof random))
    return std::nullopt;
  static constexpr char kHex[] = "0123456789abcdef";
  std::string suffix(16, '0');
  for (char& c : suffix) {
    c = kHex[random & 15];
    random >>= 4;
  }
  return "." + base + ".tmp" + std::to_string(::getpid()) + "-" + suffix;
}

bool AllDigits(std::string_view s) {
  // Nine digits at most, so that the process id still fits a 32-bit pid_t.
  return !s.empty() && s.size() <= 9 &&
         std::all_of(s.begin(), s.end(), [](unsigned char c) { return std::isdigit(c); });
}

// The random part of a temporary name, or the counted one earlier versions wrote.
bool TemporarySuffix(std::string_view s) {
  return AllDigits(s) || (s.size() == 16 && std::all_of(s.begin(), s.end(), [](unsigned char c) {
                            return std::isdigit(c) || (c >= 'a' && c <= 'f');
                          }));
}

// The process that made a temporary name, or 0 when the name is not one: of one of bases (upper
// case), or of any file when bases is nullptr. The case of a base may differ from the file's own
// on a case-keeping folder.
long MakerOf(const std::string& name, const std::set<std::string>* bases) {
  const std::size_t tmp = name.rfind(".tmp");
  const std::size_t dash = name.rfind('-');
  if (name.size() < 2 || name[0] != '.' || tmp == std::string::npos || tmp < 2 ||
      dash == std::string::npos || dash < tmp)
    return 0;
  if (bases != nullptr && bases->count(AsciiUpper(name.substr(1, tmp - 1))) == 0) return 0;
  const std::string_view pid = std::string_view(name).substr(tmp + 4, dash - tmp - 4);
  if (!AllDigits(pid) || !TemporarySuffix(std::string_view(name).substr(dash + 1))) return 0;
  return std::strtol(std::string(pid).c_str(), nullptr, 10);
}

// A process that may still be saving: it runs (whoever owns it), and it is not this one, which
// has only just started.
bool Running(long pid) {
  if (pid == ::getpid()) return false;
  // Signal 0 sends nothing and only tests whether the process exists; EPERM means that it exists
  // but belongs to someone else.
  return ::kill(static_cast<pid_t>(pid), 0) == 0 || errno == EPERM;
}

// Removes the temporary files in folder, of bases or of any file (nullptr), whose makers ended.
void RemoveAbandonedIn(const std::string& folder, const std::set<std::string>* bases) {
  DIR* dir = ::opendir(folder.c_str());
  if (dir == nullptr) return;
  std::vector<std::string> abandoned;
  while (const dirent* entry = ::readdir(dir)) {
    const long pid = MakerOf(entry->d_name, bases);
    if (pid > 0 && !Running(pid)) abandoned.push_back(folder + "/" + entry->d_name);
  }
  ::closedir(dir);
  for (const std::string& file : abandoned) ::unlink(file.c_str());
}

}  // namespace

std::optional<ReadableFile> ReadableFile::Open(const std::string& hostPath,
                                               std::uint64_t maxBytes) {
  Fd fd(::open(hostPath.c_str(), O_RDONLY | O_NONBLOCK | O_CLOEXEC | O_NOCTTY));
  struct stat st {};
  if (fd.get() < 0 || ::fstat(fd.get(), &st) != 0 || !S_ISREG(st.st_mode) ||
      static_cast<std::uint64_t>(st.st_size) > maxBytes)
    return std::nullopt;
  const int flags = ::fcntl(fd.get(), F_GETFL);
  if (flags < 0 || ::fcntl(fd.get(), F_SETFL, flags & ~O_NONBLOCK) != 0) return std::nullopt;
  const int held = fd.get();
  static_cast<void>(fd.Release());
  return ReadableFile(held, static_cast<std::uint64_t>(st.st_size), maxBytes);
}

ReadableFile::ReadableFile(ReadableFile&& other) noexcept
    : fd_(other.Release()), size_(other.size_), maxBytes_(other.maxBytes_) {}

ReadableFile::~ReadableFile() {
  if (fd_ >= 0) ::close(fd_);
}

int ReadableFile::Release() {
  const int fd = fd_;
  fd_ = -1;
  return fd;
}

std::optional<std::string> ReadableFile::ReadAll() {
  std::string bytes;
  bytes.reserve(static_cast<std::size_t>(size_));
  char buffer[65536];
  for (;;) {
    // One byte past the cap tells a file that is too large from one that ends at it.
    const std::uint64_t room = maxBytes_ - std::min<std::uint64_t>(bytes.size(), maxBytes_) + 1;
    const ssize_t n =
        ::read(fd_, buffer, static_cast<std::size_t>(std::min<std::uint64_t>(room, sizeof buffer)));
    if (n < 0 && errno == EINTR) continue;
    if (n < 0) return std::nullopt;
    if (n == 0) return bytes;
    bytes.append(buffer, static_cast<std::size_t>(n));
    if (bytes.size() > maxBytes_) return std::nullopt;
  }
}

std::optional<std::string> ReadHostFile(const std::string& hostPath, std::uint64_t maxBytes) {
  std::optional<ReadableFile> file = ReadableFile::Open(hostPath, maxBytes);
  return file ? file->ReadAll() : std::nullopt;
}

bool ReplaceHostFile(const std::string& hostPath, const std::string& bytes) {
  FileReplacement file(hostPath, FileReplacement::Links::Follow);
  return file.Write(bytes) && file.Commit(FileReplacement::Durability::Synced);
}

void RemoveAbandonedReplacements(const std::vector<std::string>& hostPaths) {
  std::map<std::string, std::set<std::string>> basesByFolder;
  for (const std::string& path : hostPaths) {
    if (path.empty()) continue;
    const std::string target = FollowLinks(path);
    basesByFolder[FolderOf(target)].insert(AsciiUpper(target.substr(target.rfind('/') + 1)));
  }
  for (const auto& [folder, bases] : basesByFolder) RemoveAbandonedIn(folder, &bases);
}

void RemoveAbandonedReplacementsIn(const std::vector<std::string>& hostFolders) {
  for (const std::string& folder : std::set<std::string>(hostFolders.begin(), hostFolders.end()))
    if (!folder.empty()) RemoveAbandonedIn(folder, nullptr);
}

FileReplacement::FileReplacement(const std::string& hostPath, Links links)
    : target_(links == Links::Follow ? FollowLinks(hostPath) : hostPath) {
  const std::string folder = FolderOf(target_);
  const std::string base = target_.substr(target_.rfind('/') + 1);

  struct stat old {};
  const bool existed = (links == Links::Follow ? ::stat : ::lstat)(target_.c_str(), &old) == 0;
  if (existed && !S_ISREG(old.st_mode) && !(links == Links::Replace && S_ISLNK(old.st_mode)))
    return;

  // A name that exists already (a chance of one in 2^64) is never opened: another is drawn.
  for (int attempt = 0; attempt < 4 && fd_ < 0; ++attempt) {
    const std::optional<std::string> name = TemporaryName(base);
    if (!name) return;
    temp_ = folder + "/" + *name;
    fd_ = ::open(temp_.c_str(), O_WRONLY | O_CREAT | O_EXCL | O_NOFOLLOW | O_CLOEXEC, 0666);
    if (fd_ < 0 && errno != EEXIST) break;
  }
  if (fd_ < 0) {
    temp_.clear();
    return;
  }
  if (!existed || !S_ISREG(old.st_mode)) return;
  // Only root may give the file back to another owner; for anyone else it already is theirs, so
  // a refusal changes nothing.
  if (old.st_uid != ::geteuid() || old.st_gid != ::getegid()) {
    [[maybe_unused]] const int refused = ::fchown(fd_, old.st_uid, old.st_gid);
  }
  failed_ = ::fchmod(fd_, old.st_mode & 07777) != 0;
}

FileReplacement::~FileReplacement() {
  Abandon();
}

bool FileReplacement::Write(std::string_view bytes) {
  failed_ = failed_ || fd_ < 0 || !WriteAll(fd_, bytes);
  return !failed_;
}

bool FileReplacement::Commit(Durability durability) {
  if (fd_ < 0 || failed_) {
    Abandon();
    return false;
  }
  bool ok = true;
  if (mtime_) {
    // Set after the last write, which would otherwise renew the time; UTIME_OMIT leaves the access
    // time alone.
    const struct timespec times[2] = {{0, UTIME_OMIT}, *mtime_};
    ok = ::futimens(fd_, times) == 0;
  }
  if (durability == Durability::Synced) ok = ok && ::fsync(fd_) == 0;
  // close stands first so that it runs even when an earlier step failed.
  ok = ::close(fd_) == 0 && ok;
  fd_ = -1;
  ok = ok && ::rename(temp_.c_str(), target_.c_str()) == 0;
  if (!ok) {
    ::unlink(temp_.c_str());
    return false;
  }
  temp_.clear();
  if (durability == Durability::Synced) {
    // Makes the rename itself durable; the result is not checked, as the new file is already in
    // place.
    Fd dir(::open(FolderOf(target_).c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC));
    if (dir.get() >= 0) ::fsync(dir.get());
  }
  return true;
}

void FileReplacement::SetPermissions(unsigned mode) {
  // The mask can be read only by setting it, so it is put back at once. With a mask of 022, 0777
  // becomes 0755.
  const mode_t mask = ::umask(0);
  ::umask(mask);
  failed_ = failed_ || fd_ < 0 || ::fchmod(fd_, static_cast<mode_t>(mode) & ~mask & 07777) != 0;
}

void FileReplacement::Abandon() {
  if (fd_ >= 0) ::close(fd_);
  fd_ = -1;
  if (!temp_.empty()) ::unlink(temp_.c_str());
  temp_.clear();
}

CopyResult CopyHostFile(const std::string& source, const std::string& destination) {
  std::optional<ReadableFile> in =
      ReadableFile::Open(source, std::numeric_limits<std::uint64_t>::max());
  struct stat st {};
  if (!in || ::fstat(in->Descriptor(), &st) != 0) return CopyResult::SourceUnreadable;
  // A link at the destination is replaced, not written through: the copy goes into a folder
  // another user may write into too, who could have planted it to have the copy land elsewhere.
  FileReplacement out(destination, FileReplacement::Links::Replace);
  if (!out.Ok()) return CopyResult::DestinationUncreatable;
  // The copy gets the source's permissions (an executable stays one) and its date and time to the
  // nanosecond.
  out.SetPermissions(st.st_mode & 0777);
  out.SetModificationTime(st.st_mtim);
  char buffer[8192];
  for (;;) {
    const ssize_t n = ::read(in->Descriptor(), buffer, sizeof buffer);
    if (n < 0 && errno == EINTR) continue;
    if (n < 0) return CopyResult::SourceUnreadable;
    if (n == 0) break;
    if (!out.Write(std::string_view(buffer, static_cast<std::size_t>(n))))
      return CopyResult::WriteFailed;
  }
  return out.Commit(FileReplacement::Durability::Synced) ? CopyResult::Copied
                                                         : CopyResult::WriteFailed;
}

bool LinkHostFile(const std::string& target, const std::string& hostPath) {
  struct stat old {};
  if (::lstat(hostPath.c_str(), &old) == 0 && !S_ISREG(old.st_mode) && !S_ISLNK(old.st_mode))
    return false;
  const std::string folder = FolderOf(hostPath);
  const std::string base = hostPath.substr(hostPath.rfind('/') + 1);
  // A name that exists already (a chance of one in 2^64) is never taken: another is drawn.
  for (int attempt = 0; attempt < 4; ++attempt) {
    const std::optional<std::string> name = TemporaryName(base);
    if (!name) return false;
    const std::string temp = folder + "/" + *name;
    if (::symlink(target.c_str(), temp.c_str()) != 0) {
      if (errno == EEXIST) continue;
      return false;
    }
    if (::rename(temp.c_str(), hostPath.c_str()) == 0) return true;
    ::unlink(temp.c_str());
    return false;
  }
  return false;
}

std::optional<std::string> ReadFile(const std::string& dosPath, std::uint64_t maxBytes) {
  const auto host = ToHostPath(dosPath);
  if (!host) return std::nullopt;
  return ReadHostFile(*host, maxBytes);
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
