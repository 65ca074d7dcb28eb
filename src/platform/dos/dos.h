#pragma once
// DOS file services over the host file system: drive letters from the drive map, backslash paths
// in Shift-JIS, find first / find next, attributes, dates, free space, current drive and folders.
//
// All paths here are DOS paths in CP932 bytes ("C:\WINDOWS\VELOK.INI"). Host paths are UTF-8.
// Nothing throws; every call that can fail says so in its result.

#include <compare>
#include <cstdint>
#include <memory>
#include <optional>
#include <string>
#include <vector>

namespace velok::dos {

// File attribute bits.
enum : std::uint8_t {
  faReadOnly = 0x01,
  faHidden = 0x02,
  faSysFile = 0x04,
  faVolumeID = 0x08,
  faDirectory = 0x10,
  faArchive = 0x20,
  faAnyFile = 0x3F,
};

// Drive types as GetDriveType reports them.
enum DriveType : int { dtUnknown = 0, dtNoRootDir = 1, dtRemovable = 2, dtFixed = 3, dtRemote = 4 };

// DOS error codes returned by FindFirst / FindNext.
enum : int { errNone = 0, errFileNotFound = 2, errPathNotFound = 3, errNoMoreFiles = 18 };

// ---- drive map -------------------------------------------------------------------------------

struct DriveEntry {
  char letter = 0;       // 'A'..'Z'
  std::string hostRoot;  // UTF-8 host folder, no trailing slash (except "/")
  DriveType type = dtFixed;
  std::string label;  // CP932; empty: the root folder's own name
};

// Parses the drive-map syntax: entries LETTER=HOSTFOLDER[,removable|,fixed|,remote][,label=TEXT],
// separated by newlines or ';'. Blank entries and lines starting with '#' are skipped; malformed
// entries are skipped.
std::vector<DriveEntry> ParseDriveMap(const std::string& text);

// (Re)loads the drive map: VELOK_DRIVES when set (the whole map), else
// $XDG_CONFIG_HOME/velok/drives.conf (written with the defaults on first run) plus mounted media.
// Creates C:\WINDOWS on the private drive when it is missing. Resets current drive and folders.
void LoadDriveMap();
// Installs a map directly (tests). Resets current drive and folders.
void SetDriveMap(std::vector<DriveEntry> drives);
const std::vector<DriveEntry>& DriveMap();
const DriveEntry* FindDrive(char letter);  // case-insensitive; nullptr when not mapped

// ---- paths -----------------------------------------------------------------------------------

// DOS path -> existing host path, resolving each component without regard to letter case (an
// exact match wins, then the first case-insensitive one). A missing last component is kept as
// given (converted), so the result can name a file to create. nullopt: drive not mapped or a
// folder on the way does not exist.
std::optional<std::string> ToHostPath(const std::string& dosPath);
// Host path -> DOS path on the mapped drive whose root holds it (the longest matching root);
// nullopt when no drive holds it.
std::optional<std::string> ToDosPath(const std::string& hostPath);

// Full-path expansion: fills in the current drive and the drive's current folder, resolves "."
// and "..", collapses doubled separators. Letter case is kept. Relative paths are taken from the
// drive's current folder, as DOS does.
std::string ExpandFileName(const std::string& dosPath);

// ---- current drive and folders (DOS's own state; the process's working folder never changes) --

char CurrentDrive();                        // 'A'..'Z'
std::string GetCurrentDir(char drive = 0);  // "C:\WINDOWS" for drive (0 = current drive)
// Makes the folder current, and its drive the current drive when it names one. false when the
// drive is not mapped or the folder does not exist or cannot be entered (read and searched).
bool ChDir(const std::string& dosPath);

// ---- searching ------------------------------------------------------------------------------

struct SearchRec {
  std::string name;  // CP932, as the host spells it (converted)
  std::uint8_t attr = 0;
  std::int64_t size = 0;
  std::uint32_t time = 0;  // DOS date << 16 | DOS time
  struct State;
  std::shared_ptr<State> state;
};

// Searches "folder\pattern" (DOS wildcards * and ?, case-insensitive; "*.*" also matches names
// without a dot). Attribute rule as DOS: normal, read-only and archive files are always returned;
// hidden, system and directory entries only when attr asks for them; attr == faVolumeID returns
// the drive's volume label only. "." and ".." are returned for folders below a drive root.
// attr may add search flags, which are not attributes:
// - searchFoldersOnly: like FindExSearchLimitToDirectories, entries that the folder itself shows
//   are not folders are passed over unread; others still come, so callers go on checking
//   faDirectory.
// - searchNamesOnly: entries that the folder shows are plain files or folders come unread, with
//   faArchive or faDirectory (and faHidden by their name) but without faReadOnly, size or time;
//   for callers that want only names, so that a large folder costs no look at each entry.
// - searchLiteral: the name part is one name, its * and ? characters included; for looking up a
//   name that came from a list rather than from a folder.
constexpr int searchFoldersOnly = 0x100;
constexpr int searchNamesOnly = 0x200;
constexpr int searchLiteral = 0x400;
int FindFirst(const std::string& dosPattern, int attr, SearchRec& rec);
int FindNext(SearchRec& rec);
void FindClose(SearchRec& rec);

// DOS wildcard match of one name against one pattern, the rule FindFirst applies.
bool MatchesPattern(const std::string& name, const std::string& pattern);

namespace detail {
class Wildcard;
}
// A pattern made once and matched against many names, by the rule FindFirst applies; for callers
// that search one folder with several patterns at once.
class NamePattern {
 public:
  explicit NamePattern(const std::string& pattern);
  ~NamePattern();
  NamePattern(NamePattern&&) noexcept;
  NamePattern& operator=(NamePattern&&) noexcept;
  bool Matches(const std::string& name) const;
  // Whether FindFirst with a folder and this pattern matches the folder's names against it, as
  // it does for wildcards; it looks a plain name up as it is, and a pattern with a separator or a
  // drive searches a folder of its own.
  bool MatchesFolderNames() const { return folderNames_; }

 private:
  std::shared_ptr<const detail::Wildcard> wildcard_;
  bool folderNames_ = false;
};

// While a FolderVisit lives, a path found once is taken as it was found: it resolves to the same
// host entry with the same attributes, and a folder read once has the same entries, without a
// further look at the file system. A caller that enters a folder, lists its subfolders and
// searches it with several patterns looks at it once. Visits nest; the outermost one's end lets
// the next calls look again. Nothing that changes files or waits for events runs during a visit.
class FolderVisit {
 public:
  FolderVisit();
  ~FolderVisit();
  FolderVisit(const FolderVisit&) = delete;
  FolderVisit& operator=(const FolderVisit&) = delete;
};

// ---- files and drives -----------------------------------------------------------------------

bool FileExists(const std::string& dosPath);  // a file (not a folder)
bool DirectoryExists(const std::string& dosPath);
bool MkDir(const std::string& dosPath);
bool DeleteFile(const std::string& dosPath);
std::optional<std::uint32_t> FileDateTime(const std::string& dosPath);  // DOS date << 16 | time
std::optional<std::uint8_t> FileAttributes(const std::string& dosPath);
// The host's identity of what a path names, links followed: two paths with the same identity
// name the same folder or file. nullopt when the path names nothing.
struct FileIdentity {
  std::uint64_t device = 0, inode = 0;
  friend auto operator<=>(const FileIdentity&, const FileIdentity&) = default;
};
std::optional<FileIdentity> Identity(const std::string& dosPath);

int GetDriveType(int driveNumber);       // 0 = A
std::int64_t DiskFree(int driveNumber);  // 0 = current, 1 = A; -1 when not ready
std::optional<std::string> VolumeLabel(char letter);

// Host modification time -> DOS date << 16 | time, local time, clamped to 1980..2107.
std::uint32_t ToDosDateTime(std::int64_t unixSeconds);

// ---- Windows folders ------------------------------------------------------------------------

std::string WindowsDirectory();  // "C:\WINDOWS"
// The running program file in DOS terms; its folder is the program's folder. When the executable
// lies on no mapped drive, the Windows directory stands in for its folder.
std::string ProgramFileName();
std::string ProgramFolder();                           // with a trailing backslash
void SetProgramFileName(const std::string& hostPath);  // tests and the launcher
// A program started by a path that is a symbolic link to its executable (the set-up's VELOK.EXE
// naming an installed program) takes that link as its file, as DOS knew the program by the file
// it ran: its folder holds the lists. Any other command leaves the executable's own path.
void SetProgramFileFromCommand(const char* command);

}  // namespace velok::dos
