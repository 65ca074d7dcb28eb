/*
 * Answers questions about mounted file systems from the text of the kernel's mount table. Mounts
 * splits the text into lines and fields, and both queries search the resulting records. They take
 * the table as an argument, so one reading by MountTable can serve several calls.
 */
#include "platform/dos/mounts.h"

#include <pwd.h>
#include <unistd.h>

#include <algorithm>
#include <array>
#include <cstdlib>
#include <string_view>
#include <vector>

#include "platform/dos/atomicfile.h"

namespace velok::dos::detail {
namespace {

struct Mount {
  std::string point;
  std::string type;
};

// /proc/self/mounts writes blanks, tabs, newlines and backslashes in octal (\040).
std::string Unescape(const std::string& s) {
  std::string out;
  for (std::size_t i = 0; i < s.size(); ++i) {
    // Three characters must follow the backslash, or it is kept as it is. "\040" gives 0*64 + 4*8
    // + 0 = 32, a blank; the loop's own step then passes the last digit.
    if (s[i] == '\\' && i + 3 < s.size()) {
      const std::string_view digits(s.data() + i + 1, 3);
      if (std::all_of(digits.begin(), digits.end(), [](char c) { return c >= '0' && c <= '7'; })) {
        out +=
            static_cast<char>((digits[0] - '0') * 64 + (digits[1] - '0') * 8 + (digits[2] - '0'));
        i += 3;
        continue;
      }
    }
    out += s[i];
  }
  return out;
}

// The fields of a line, between blanks and tabs.
std::vector<std::string_view> Fields(std::string_view line) {
  std::vector<std::string_view> fields;
  std::size_t at = 0;
  while ((at = line.find_first_not_of(" \t", at)) != std::string_view::npos) {
    // The last field has no blank after it, so npos is cut down to the end of the line.
    const std::size_t end = std::min(line.find_first_of(" \t", at), line.size());
    fields.push_back(line.substr(at, end - at));
    at = end;
  }
  return fields;
}

std::vector<Mount> Mounts(std::string_view table) {
  std::vector<Mount> mounts;
  while (!table.empty()) {
    const std::size_t end = std::min(table.find('\n'), table.size());
    const std::vector<std::string_view> fields = Fields(table.substr(0, end));
    // The second field is the mount point and the third the type; shorter lines are skipped.
    // Unescaping has to wait until the line is split, or a blank in a mount point would break it
    // into two fields.
    if (fields.size() >= 3)
      mounts.push_back({Unescape(std::string(fields[1])), std::string(fields[2])});
    table.remove_prefix(std::min(end + 1, table.size()));
  }
  return mounts;
}

bool IsNetworkType(const std::string& type) {
  static constexpr std::array<std::string_view, 20> kTypes = {
      "nfs",          "nfs4",           "cifs",        "smb3",
      "smbfs",        "ncpfs",          "afs",         "9p",
      "ceph",         "glusterfs",      "lustre",      "davfs",
      "sshfs",        "fuse.sshfs",     "fuse.rclone", "fuse.s3fs",
      "fuse.gcsfuse", "fuse.curlftpfs", "fuse.davfs2", "fuse.gvfsd-fuse"};
  return std::find(kTypes.begin(), kTypes.end(), type) != kTypes.end();
}

// The slash check keeps whole components apart: "/mnt/a" holds "/mnt/a/b" but not "/mnt/ab".
bool Holds(const std::string& point, const std::string& path) {
  if (point == "/") return true;
  return path == point || (path.size() > point.size() &&
                           path.compare(0, point.size(), point) == 0 && path[point.size()] == '/');
}

}  // namespace

std::string MountTable() {
  return ReadHostFile("/proc/self/mounts").value_or(std::string());
}

std::string UserName() {
  // An empty USER counts as unset and falls through to the password entry.
  if (const char* user = std::getenv("USER"); user && *user) return user;
  if (const passwd* pw = getpwuid(geteuid())) return pw->pw_name;
  return {};
}

bool OnNetworkFileSystem(const std::string& hostFolder, const std::string& mountTable) {
  std::string path = hostFolder;
  // The table lists mount points without symbolic links, so the folder is resolved before
  // comparing. If that fails, the path is used as given.
  if (char* real = realpath(hostFolder.c_str(), nullptr)) {
    path = real;
    std::free(real);
  }
  const std::vector<Mount> mounts = Mounts(mountTable);
  const Mount* best = nullptr;
  // With >=, the later of two mounts on the same point wins, as it covers the earlier one.
  for (const Mount& m : mounts)
    if (Holds(m.point, path) && (!best || m.point.size() >= best->point.size())) best = &m;
  return best && IsNetworkType(best->type);
}

std::vector<std::string> MountedMedia(const std::string& user, const std::string& mountTable) {
  // A slash in the name would move the search to another folder level.
  if (user.empty() || user.find('/') != std::string::npos) return {};
  std::vector<std::string> found;
  const std::vector<Mount> mounts = Mounts(mountTable);
  for (const std::string& base : {"/media/" + user, "/run/media/" + user}) {
    for (const Mount& m : mounts) {
      // Exactly one component may follow the base: "/media/u/DISK" counts, "/media/u/DISK/sub"
      // does not. A point mounted over twice is listed once.
      if (m.point.size() > base.size() + 1 && m.point.compare(0, base.size(), base) == 0 &&
          m.point[base.size()] == '/' && m.point.find('/', base.size() + 1) == std::string::npos &&
          std::find(found.begin(), found.end(), m.point) == found.end())
        found.push_back(m.point);
    }
  }
  std::sort(found.begin(), found.end());
  return found;
}

}  // namespace velok::dos::detail
