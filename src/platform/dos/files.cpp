// Files and drives: existence, attributes, dates, folder creation, deletion, drive type, free
// space and volume label.

#include <sys/stat.h>
#include <sys/statvfs.h>
#include <unistd.h>

#include <climits>
#include <ctime>

#include "platform/dos/dos.h"
#include "platform/dos/dosstate.h"
#include "platform/dos/hostentry.h"
#include "platform/dos/paths.h"
#include "platform/sjis/sjis.h"

namespace velok::dos {
namespace {

// Path queries run through Locate, which expands a DOS path, finds its drive and resolves the rest
// to a host path along with what stat said of it. Inspect builds on that to get DOS attributes and
// time, while creation, deletion and identity work from the located path directly. Drive queries
// skip path resolution and start from the drive entry, found by number or letter. A path or drive
// that cannot be found comes back as false, nullopt, -1 or dtNoRootDir, depending on the caller.
struct Located {
  std::string host;
  bool isRoot = false;
  // What the resolution learnt of it from stat, or a visit remembered: st_mode 0 when nothing
  // exists there yet.
  struct stat st {};
};

// A result does not prove that the entry exists: Resolve also names a last component still to be
// made, which MkDir depends on.
std::optional<Located> Locate(const std::string& dosPath) {
  if (dosPath.empty()) return std::nullopt;
  const detail::FullPath full = detail::Expand(dosPath);
  const DriveEntry* drive = FindDrive(full.letter);
  if (!drive) return std::nullopt;
  struct stat st;
  auto host = detail::Resolve(*drive, full.parts, st);
  if (!host) return std::nullopt;
  return Located{std::move(*host), full.parts.empty(), st};
}

std::optional<detail::HostEntry> Inspect(const std::string& dosPath) {
  const auto at = Locate(dosPath);
  if (!at) return std::nullopt;
  // For the host root "/" this leaves an empty name, since slash + 1 equals the length.
  const std::size_t slash = at->host.rfind('/');
  return detail::InspectHostEntry(at->host, std::string_view(at->host).substr(slash + 1),
                                  at->isRoot);
}

// With zeroIsCurrent, 0 is the current drive and 3 is C; without it, 0 is A and 2 is C.
const DriveEntry* DriveByNumber(int driveNumber, bool zeroIsCurrent) {
  if (zeroIsCurrent) {
    if (driveNumber == 0) return FindDrive(CurrentDrive());
    --driveNumber;
  }
  if (driveNumber < 0 || driveNumber > 25) return nullptr;
  return FindDrive(static_cast<char>('A' + driveNumber));
}

}  // namespace

bool FileExists(const std::string& dosPath) {
  const auto e = Inspect(dosPath);
  return e && !(e->attr & faDirectory);
}

bool DirectoryExists(const std::string& dosPath) {
  const auto e = Inspect(dosPath);
  return e && (e->attr & faDirectory);
}

bool MkDir(const std::string& dosPath) {
  const auto at = Locate(dosPath);
  // A missing parent folder already fails in Locate, so only one level is ever created.
  return at && !at->isRoot && mkdir(at->host.c_str(), 0777) == 0;
}

bool DeleteFile(const std::string& dosPath) {
  const auto at = Locate(dosPath);
  struct stat st;
  // lstat looks at a link itself, so a link to a folder passes the folder test and unlink removes
  // the link, not its target.
  if (!at || at->isRoot || lstat(at->host.c_str(), &st) != 0 || S_ISDIR(st.st_mode)) return false;
  return unlink(at->host.c_str()) == 0;
}

std::optional<std::uint32_t> FileDateTime(const std::string& dosPath) {
  const auto e = Inspect(dosPath);
  if (!e) return std::nullopt;
  return ToDosDateTime(e->mtime);
}

std::optional<std::uint8_t> FileAttributes(const std::string& dosPath) {
  const auto e = Inspect(dosPath);
  if (!e) return std::nullopt;
  return e->attr;
}

std::optional<FileIdentity> Identity(const std::string& dosPath) {
  const auto at = Locate(dosPath);
  // Device and inode are equal for two spellings or hard links of one file; mode 0 means there is
  // nothing to identify.
  if (!at || at->st.st_mode == 0) return std::nullopt;
  const struct stat& st = at->st;
  return FileIdentity{static_cast<std::uint64_t>(st.st_dev), static_cast<std::uint64_t>(st.st_ino)};
}

int GetDriveType(int driveNumber) {
  const DriveEntry* d = DriveByNumber(driveNumber, false);
  return d ? d->type : dtNoRootDir;
}

std::int64_t DiskFree(int driveNumber) {
  const DriveEntry* d = DriveByNumber(driveNumber, true);
  struct statvfs vfs;
  if (!d || !detail::IsEnterableFolder(d->hostRoot) || statvfs(d->hostRoot.c_str(), &vfs) != 0)
    return -1;
  // Counts the blocks open to unprivileged users, widened before multiplying and capped below to
  // fit the signed result.
  const auto free = static_cast<unsigned long long>(vfs.f_bavail) * vfs.f_frsize;
  return free > static_cast<unsigned long long>(INT64_MAX) ? INT64_MAX
                                                           : static_cast<std::int64_t>(free);
}

std::optional<std::string> VolumeLabel(char letter) {
  const DriveEntry* d = FindDrive(letter);
  if (!d) return std::nullopt;
  if (!d->label.empty()) return d->label;
  if (d->hostRoot == "/") {
    // The root of the host has no name of its own; the machine's name says which disk it is.
    char host[HOST_NAME_MAX + 1] = {};
    // The last byte is held back so that a truncated name still ends in zero.
    if (gethostname(host, sizeof host - 1) != 0) return std::string();
    return ShortString(sjis::FromHost(host)).str();
  }
  return ShortString(sjis::FromHost(d->hostRoot.substr(d->hostRoot.rfind('/') + 1))).str();
}

// Packs local time with the date in the high word and two-second units in the low: 2024-03-15
// 13:45:30 gives 0x586F and 0x6DAF, so 0x586F6DAF. Times outside 1980 to 2107 are clamped to the
// nearer end.
std::uint32_t ToDosDateTime(std::int64_t unixSeconds) {
  constexpr std::uint32_t kFirst = (0u << 9 | 1u << 5 | 1u) << 16;  // 1980-01-01 00:00:00
  constexpr std::uint32_t kLast =
      (127u << 9 | 12u << 5 | 31u) << 16 | (23u << 11 | 59u << 5 | 29u);  // 2107-12-31 23:59:58
  if (unixSeconds > static_cast<std::int64_t>(INT32_MAX) * 4) return kLast;
  const auto t = static_cast<std::time_t>(unixSeconds);
  std::tm tm{};
  // Conversion fails when the year does not fit tm, so the sign tells which end applies.
  if (!localtime_r(&t, &tm)) return unixSeconds < 0 ? kFirst : kLast;
  const int year = tm.tm_year + 1900;
  if (year < 1980) return kFirst;
  if (year > 2107) return kLast;
  const auto date =
      static_cast<std::uint32_t>((year - 1980) << 9 | (tm.tm_mon + 1) << 5 | tm.tm_mday);
  // A leap second of 60 is held to 59, keeping the field at 29 or less.
  const auto time =
      static_cast<std::uint32_t>(tm.tm_hour << 11 | tm.tm_min << 5 | std::min(tm.tm_sec, 59) / 2);
  return date << 16 | time;
}

}  // namespace velok::dos
