#pragma once
// Whole-file reads, atomic replacement and copies of files, by host path and by DOS path.

#include <cstdint>
#include <ctime>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace velok::dos {

// A regular file open for reading. A FIFO, a device or a folder is never opened as one: a FIFO
// without a writer holds open() and read() for good, and a device such as /dev/zero reads
// without end.
class ReadableFile {
 public:
  // The file at hostPath when it is a regular file of at most maxBytes; nullopt when it is
  // missing, unreadable, anything else, or larger. The open never waits, and the check is made
  // on the descriptor opened, so the file read is the one checked; the descriptor then blocks as
  // any file's does.
  static std::optional<ReadableFile> Open(const std::string& hostPath, std::uint64_t maxBytes);

  ReadableFile(ReadableFile&& other) noexcept;
  ReadableFile& operator=(ReadableFile&&) = delete;
  ReadableFile(const ReadableFile&) = delete;
  ~ReadableFile();

  int Descriptor() const { return fd_; }
  // Its size when it was opened.
  std::uint64_t Size() const { return size_; }
  // Hands the descriptor over to the caller, who closes it.
  int Release();
  // Its bytes from where the descriptor stands; nullopt when a read fails or the file holds more
  // than the cap (a file that grew, or one that reports no size, as /proc's do).
  std::optional<std::string> ReadAll();

 private:
  ReadableFile(int fd, std::uint64_t size, std::uint64_t maxBytes)
      : fd_(fd), size_(size), maxBytes_(maxBytes) {}

  int fd_;
  std::uint64_t size_;
  std::uint64_t maxBytes_;
};

// The cap of the small text files read whole: a full list file (32,700 lines of up to 257 bytes)
// is 8.4 MB; the settings file, the drive map and the mount table are far smaller.
inline constexpr std::uint64_t kTextFileBytes = std::uint64_t{16} << 20;

// The file's bytes; nullopt when it cannot be read as a ReadableFile of at most maxBytes.
std::optional<std::string> ReadHostFile(const std::string& hostPath,
                                        std::uint64_t maxBytes = kTextFileBytes);

// Replaces the file with bytes: a temporary file in the same folder, flushed to disk, renamed over
// it. The file keeps its permissions (and its owner where allowed); a symbolic link keeps pointing
// at the file it names. A target that is not a regular file (a FIFO, a device, a folder) is not
// replaced. false on any failure, and then the old file is untouched.
bool ReplaceHostFile(const std::string& hostPath, const std::string& bytes);

// Copies source over destination, atomically as ReplaceHostFile does: a copy that fails part-way
// leaves an earlier destination whole and no partial file beside it. The copy keeps the source's
// date and time and its permissions (less the umask). A symbolic link at the destination is
// replaced by the copy; the file it names is left alone. Host paths.
enum class CopyResult {
  Copied,
  SourceUnreadable,        // the source cannot be opened or read
  DestinationUncreatable,  // no file can be made in the destination's place
  WriteFailed,             // fewer bytes were stored than read (a full disk), or not flushed
};
CopyResult CopyHostFile(const std::string& source, const std::string& destination);

// Puts a symbolic link naming target at hostPath, made under a temporary name and renamed over
// the file or link there, so that the old one stays whole until the new one takes its place. A
// folder or anything else at hostPath is left alone. false on any failure.
bool LinkHostFile(const std::string& target, const std::string& hostPath);

// The same for a DOS path; a path that names no file on a mapped drive cannot be read or written.
std::optional<std::string> ReadFile(const std::string& dosPath,
                                    std::uint64_t maxBytes = kTextFileBytes);
bool ReplaceFile(const std::string& dosPath, const std::string& bytes);
CopyResult CopyFile(const std::string& sourceDosPath, const std::string& destinationDosPath);

// Removes what replacements of these files left in their folders when their process ended before
// putting the new file in place (a crash, a kill): the temporary files named for them. Those of a
// process that still runs stay, as it may be saving now. Host paths.
void RemoveAbandonedReplacements(const std::vector<std::string>& hostPaths);
// The same for every file of these folders: what any replacement in them left.
void RemoveAbandonedReplacementsIn(const std::vector<std::string>& hostFolders);

// A file written piece by piece under a temporary name in its target's folder and put in place
// by Commit. Until then the old file (if any) is whole; a replacement that is not committed, or
// whose commit fails, leaves no file behind. The temporary name is new and random, and is opened
// only as a file made for it, never through a link.
class FileReplacement {
 public:
  // Follow: a symbolic link at the target keeps pointing at the file it names, which is
  // replaced. Replace: the link itself is replaced by the new file, and nothing it names is
  // touched.
  enum class Links { Follow, Replace };
  // Synced: the file's bytes reach the disk before the rename, so that a crash leaves the old
  // file or the new one. Unsynced: for copies that can be made again (the rename is atomic all
  // the same).
  enum class Durability { Synced, Unsynced };

  FileReplacement(const std::string& hostPath, Links links);
  ~FileReplacement();
  FileReplacement(const FileReplacement&) = delete;
  FileReplacement& operator=(const FileReplacement&) = delete;

  // The temporary file is open; false when the target is a folder or the folder cannot be
  // written.
  bool Ok() const { return fd_ >= 0; }
  bool Write(std::string_view bytes);
  // The modification time the file gets when it is put in place.
  void SetModificationTime(std::int64_t unixSeconds) { mtime_ = {unixSeconds, 0}; }
  void SetModificationTime(const timespec& time) { mtime_ = time; }
  // The permissions it gets in place of its old file's (or the default of a new file).
  void SetPermissions(unsigned mode);
  bool Commit(Durability durability);

 private:
  void Abandon();

  std::string target_, temp_;
  int fd_ = -1;
  bool failed_ = false;
  std::optional<timespec> mtime_;
};

}  // namespace velok::dos
