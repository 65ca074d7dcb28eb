/*
 * Turns what stat says of a host entry into DOS attributes, size and time. InspectHostEntry does
 * the stat itself and passes the result to DescribeHostEntry, which a caller already holding a
 * stat can use directly. Only a link that cannot be followed is described without it.
 */
#include "platform/dos/hostentry.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include "platform/dos/dos.h"

namespace velok::dos::detail {
namespace {

bool Writable(const std::string& hostPath, const struct stat& st) {
  // The effective user does not change while the program runs.
  static const bool root = geteuid() == 0;
  // Root may write whatever the mode bits say, so asking the kernel would not show an entry as
  // read-only.
  if (root) return (st.st_mode & 0222) != 0;
  return faccessat(AT_FDCWD, hostPath.c_str(), W_OK, AT_EACCESS) == 0;
}

bool Hidden(std::string_view hostName, bool isRoot) {
  return !isRoot && !hostName.empty() && hostName[0] == '.';
}

}  // namespace

std::optional<HostEntry> InspectHostEntry(const std::string& hostPath, std::string_view hostName,
                                          bool isRoot) {
  struct stat st;
  if (stat(hostPath.c_str(), &st) == 0) return DescribeHostEntry(hostPath, hostName, isRoot, st);
  // stat fails for a broken link as well as for a missing entry; lstat tells them apart.
  if (lstat(hostPath.c_str(), &st) != 0) return std::nullopt;
  HostEntry e;
  e.attr = faSysFile | (Hidden(hostName, isRoot) ? faHidden : 0);
  e.mtime = st.st_mtime;
  return e;
}

HostEntry DescribeHostEntry(const std::string& hostPath, std::string_view hostName, bool isRoot,
                            const struct stat& st) {
  HostEntry e;
  if (S_ISDIR(st.st_mode)) {
    e.attr = faDirectory;
  } else if (S_ISREG(st.st_mode)) {
    e.attr = faArchive;
    e.size = st.st_size;
  } else {
    e.attr = faSysFile;
  }
  if (Hidden(hostName, isRoot)) e.attr |= faHidden;
  if (!Writable(hostPath, st)) e.attr |= faReadOnly;
  e.mtime = st.st_mtime;
  return e;
}

}  // namespace velok::dos::detail
