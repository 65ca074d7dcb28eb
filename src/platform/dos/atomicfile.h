#pragma once
// Whole-file reads and atomic replacement of files, by host path and by DOS path.

#include <optional>
#include <string>

namespace velok::dos {

// The file's bytes; nullopt when it cannot be read (missing, a folder, no permission).
std::optional<std::string> ReadHostFile(const std::string& hostPath);

// Replaces the file with bytes: a temporary file in the same folder, flushed to disk, renamed over
// it. The file keeps its permissions (and its owner where allowed); a symbolic link keeps pointing
// at the file it names. false on any failure, and then the old file is untouched.
bool ReplaceHostFile(const std::string& hostPath, const std::string& bytes);

// The same for a DOS path; a path that names no file on a mapped drive cannot be read or written.
std::optional<std::string> ReadFile(const std::string& dosPath);
bool ReplaceFile(const std::string& dosPath, const std::string& bytes);

}  // namespace velok::dos
