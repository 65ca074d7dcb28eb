#include "platform/dos/paths.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <climits>
#include <cstdlib>
#include <filesystem>

#include "platform/dos/asciicase.h"
#include "platform/dos/dosnames.h"
#include "platform/dos/dosstate.h"
#include "platform/dos/foldercache.h"
#include "platform/dos/resolvecache.h"
#include "platform/dos/visit.h"
#include "platform/sjis/sjis.h"

namespace velok::dos {
namespace detail {
namespace {

std::string JoinDos(char letter, const std::vector<std::string>& parts) {
  std::string s{letter, ':', '\\'};
  for (std::size_t i = 0; i < parts.size(); ++i) {
    if (i > 0) s += '\\';
    s += parts[i];
  }
  return s;
}

// The resolved form of an existing path; empty when it cannot be resolved.
std::string RealPath(const std::string& hostPath) {
  char* real = realpath(hostPath.c_str(), nullptr);
  if (!real) return {};
  std::string s(real);
  std::free(real);
  return s;
}

bool IsFolder(const std::string& hostPath) {
  struct stat st;
  return stat(hostPath.c_str(), &st) == 0 && S_ISDIR(st.st_mode);
}

}  // namespace

FullPath Expand(const std::string& dosPath) {
  FullPath full;
  std::string_view rest(dosPath);
  if (rest.size() >= 2 && IsAsciiLetter(rest[0]) && rest[1] == ':') {
    full.letter = rest[0];
    rest.remove_prefix(2);
  } else {
    full.letter = State().currentDrive;
  }
  if (rest.empty() || !IsSeparator(rest[0])) {
    const char drive = AsciiUpper(full.letter);
    if (drive >= 'A' && drive <= 'Z') full.parts = State().currentFolders[drive - 'A'];
  }
  for (std::string& part : SplitComponents(rest)) {
    if (part == ".") continue;
    if (part == "..") {
      if (!full.parts.empty()) full.parts.pop_back();
      continue;
    }
    full.parts.push_back(std::move(part));
  }
  full.trailingSeparator = EndsWithSeparator(rest) && !full.parts.empty();
  return full;
}

std::optional<std::string> Resolve(const DriveEntry& drive, const std::vector<std::string>& parts,
                                   struct stat& st) {
  std::string host = drive.hostRoot;
  st = {};
  if (parts.empty()) {
    if (stat(host.c_str(), &st) != 0 || !S_ISDIR(st.st_mode)) return std::nullopt;
    return host;
  }
  std::string key = host;
  for (const std::string& part : parts) key.append(1, '\0').append(part);
  // Within a visit, an entry found once is taken as it was found.
  if (const VisitedEntry* visited = VisitedPath(key)) {
    st = visited->st;
    return visited->host;
  }
  if (const CachedPath* cached = CachedResolution(key, st)) {
    RememberVisitedPath(key, cached->host, st);
    return cached->host;
  }
  // A component found by its exact name stays right while the path exists; one chosen by letter
  // case alone, while the listing that chose it is unchanged.
  std::vector<ListingWitness> witnesses;
  bool lasting = true;
  std::size_t i = 0;
  // Folders are mostly entered one below the other: go on from the parent when it is known, as
  // stat has just described it, or as the visit in progress took it.
  struct stat parentStat;
  const struct stat* known = nullptr;
  if (parts.size() > 1) {
    const std::string parentKey = key.substr(0, key.size() - parts.back().size() - 1);
    const CachedPath* parent = nullptr;
    if (const VisitedEntry* visited = VisitedPath(parentKey)) {
      // The visit took the parent as it was found: the check made then stands.
      parent = StoredResolution(parentKey);
      if (parent && parent->host != visited->host) parent = nullptr;
      parentStat = visited->st;
    } else if ((parent = CachedResolution(parentKey, parentStat))) {
      // Its other children, entered next, find it in the visit.
      RememberVisitedPath(parentKey, parent->host, parentStat);
    }
    if (parent) {
      host = parent->host;
      witnesses = parent->witnesses;
      i = parts.size() - 1;
      known = &parentStat;
    }
  }
  for (; i < parts.size(); ++i, known = nullptr) {
    struct stat listed;
    auto name = FindInFolder(host, parts[i], &listed, known);
    if (!name) {
      if (i + 1 < parts.size() || !IsFolder(host)) return std::nullopt;
      name = HostComponent(parts[i]);
      if (!name) return std::nullopt;
      lasting = false;  // a file still to be made
    } else if (sjis::FromHostName(*name) != parts[i]) {
      auto witness = WitnessFolder(host, listed);
      if (witness)
        witnesses.push_back(std::move(*witness));
      else
        lasting = false;
    }
    host = JoinHost(host, *name);
  }
  if (stat(host.c_str(), &st) != 0) {
    st = {};
    return host;
  }
  RememberVisitedPath(key, host, st);
  if (lasting) StoreResolution(key, host, st, std::move(witnesses));
  return host;
}

namespace {

// Whether the folder may be read and searched. Its owner's rights are its mode bits (access
// lists leave the owner's entry to them) and the superuser may read and search any folder, so
// only others need to ask the kernel; a denial the bits do not show (a security module, a
// network server) still makes reading the folder fail.
bool MayEnter(const std::string& hostFolder, const struct stat& st) {
  static const uid_t user = geteuid();
  if (user == 0) return true;
  if (st.st_uid == user) return (st.st_mode & (S_IRUSR | S_IXUSR)) == (S_IRUSR | S_IXUSR);
  return faccessat(AT_FDCWD, hostFolder.c_str(), R_OK | X_OK, AT_EACCESS) == 0;
}

}  // namespace

std::optional<std::string> Resolve(const DriveEntry& drive, const std::vector<std::string>& parts) {
  struct stat st;
  return Resolve(drive, parts, st);
}

std::optional<std::string> ResolveEnterableFolder(const DriveEntry& drive,
                                                  const std::vector<std::string>& parts,
                                                  struct stat& st) {
  auto host = Resolve(drive, parts, st);
  if (!host || !S_ISDIR(st.st_mode) || !MayEnter(*host, st)) return std::nullopt;
  return host;
}

bool IsEnterableFolder(const std::string& hostPath) {
  struct stat st;
  return stat(hostPath.c_str(), &st) == 0 && S_ISDIR(st.st_mode) && MayEnter(hostPath, st);
}

}  // namespace detail

using detail::State;

std::optional<std::string> ToHostPath(const std::string& dosPath) {
  if (dosPath.empty()) return std::nullopt;
  const detail::FullPath full = detail::Expand(dosPath);
  const DriveEntry* drive = FindDrive(full.letter);
  if (!drive) return std::nullopt;
  return detail::Resolve(*drive, full.parts);
}

std::optional<std::string> ToDosPath(const std::string& hostPath) {
  if (hostPath.empty()) return std::nullopt;
  std::filesystem::path p(hostPath);
  if (p.is_relative()) {
    char cwd[PATH_MAX];
    if (!getcwd(cwd, sizeof cwd)) return std::nullopt;
    p = std::filesystem::path(cwd) / p;
  }
  std::string lexical = p.lexically_normal().string();
  while (lexical.size() > 1 && lexical.back() == '/') lexical.pop_back();
  // Symbolic links on the way (a home folder that is a link, /proc/self/exe) are also compared in
  // their resolved form, so that "D:" = $HOME wins over "Z:" = "/" for a file in the home folder.
  const std::string canonical = detail::RealPath(lexical);
  const DriveEntry* best = nullptr;
  std::size_t bestLength = 0;
  std::string rest;
  auto consider = [&](const DriveEntry& d, const std::string& path, const std::string& root) {
    if (path.empty() || root.empty()) return;
    const bool holds = root == "/" || path == root ||
                       (path.size() > root.size() && path.compare(0, root.size(), root) == 0 &&
                        path[root.size()] == '/');
    if (!holds || (best && root.size() <= bestLength)) return;
    best = &d;
    bestLength = root.size();
    rest = root == "/" ? path.substr(1) : path.substr(std::min(path.size(), root.size() + 1));
  };
  for (const DriveEntry& d : State().drives) {
    consider(d, lexical, d.hostRoot);
    consider(d, canonical, detail::RealPath(d.hostRoot));
  }
  if (!best) return std::nullopt;
  std::vector<std::string> parts;
  std::size_t start = 0;
  while (start <= rest.size()) {
    const std::size_t slash = std::min(rest.find('/', start), rest.size());
    if (slash > start) parts.push_back(sjis::FromHostName(rest.substr(start, slash - start)));
    start = slash + 1;
  }
  return detail::JoinDos(best->letter, parts);
}

std::string ExpandFileName(const std::string& dosPath) {
  if (dosPath.empty()) return {};
  const detail::FullPath full = detail::Expand(dosPath);
  std::string s = detail::JoinDos(full.letter, full.parts);
  if (full.trailingSeparator) s += '\\';
  return s;
}

char CurrentDrive() {
  return State().currentDrive;
}

std::string GetCurrentDir(char drive) {
  char letter = drive == 0 ? State().currentDrive : AsciiUpper(drive);
  if (letter < 'A' || letter > 'Z') letter = State().currentDrive;
  return detail::JoinDos(letter, State().currentFolders[letter - 'A']);
}

bool ChDir(const std::string& dosPath) {
  if (dosPath.empty()) return false;
  detail::FullPath full = detail::Expand(dosPath);
  const DriveEntry* drive = FindDrive(full.letter);
  if (!drive) return false;
  struct stat st;
  if (!detail::ResolveEnterableFolder(*drive, full.parts, st)) return false;
  State().currentFolders[drive->letter - 'A'] = std::move(full.parts);
  State().currentDrive = drive->letter;
  return true;
}

}  // namespace velok::dos
