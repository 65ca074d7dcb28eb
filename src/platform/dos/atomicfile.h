#pragma once
// Whole-file reads, atomic replacement and copies of files, by host path and by DOS path.

#include <optional>
#include <string>

namespace velok::dos {

// The file's bytes; nullopt when it cannot be read (missing, a folder, no permission).
std::optional<std::string> ReadHostFile(const std::string& hostPath);

// Replaces the file with bytes: a temporary file in the same folder, flushed to disk, renamed over
// it. The file keeps its permissions (and its owner where allowed); a symbolic link keeps pointing
// at the file it names. false on any failure, and then the old file is untouched.
bool ReplaceHostFile(const std::string& hostPath, const std::string& bytes);

// Copies source over destination, atomically as ReplaceHostFile does: a copy that fails part-way
// leaves an earlier destination whole and no partial file beside it. The copy keeps the source's
// date and time and its permissions (less the umask). Host paths.
enum class CopyResult {
  Copied,
  SourceUnreadable,        // the source cannot be opened or read
  DestinationUncreatable,  // no file can be made in the destination's place
  WriteFailed,             // fewer bytes were stored than read (a full disk), or not flushed
};
CopyResult CopyHostFile(const std::string& source, const std::string& destination);

// The same for a DOS path; a path that names no file on a mapped drive cannot be read or written.
std::optional<std::string> ReadFile(const std::string& dosPath);
bool ReplaceFile(const std::string& dosPath, const std::string& bytes);
CopyResult CopyFile(const std::string& sourceDosPath, const std::string& destinationDosPath);

}  // namespace velok::dos
