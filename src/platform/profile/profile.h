#pragma once
// Private profile files with the Windows semantics: case-insensitive section and key names,
// defaults, a missing file created by the first write, other sections and lines kept, and every
// write replacing the file atomically. A file named without a path lies in the Windows directory.
//
// File names, sections, keys and values are CP932 bytes; the file itself is CP932 with CR LF.

#include <functional>
#include <optional>
#include <string>
#include <utility>
#include <vector>

namespace velok::profile {

// The value of the key, at most maxLength bytes, or the default when the file, section or key is
// missing.
std::string GetPrivateProfileString(const std::string& section, const std::string& key,
                                    const std::string& defaultValue, std::size_t maxLength,
                                    const std::string& fileName);

// Writes the key; nullopt deletes it. false when the file cannot be written (the old file stays
// whole).
bool WritePrivateProfileString(const std::string& section, const std::string& key,
                               const std::optional<std::string>& value,
                               const std::string& fileName);

// The key read as a decimal integer (leading digits, as Windows does); the default when missing.
int GetPrivateProfileInt(const std::string& section, const std::string& key, int defaultValue,
                         const std::string& fileName);

// Several keys of one section, in order (nullopt deletes a key), written in one replacement of the
// file under its lock: a failure leaves the old file whole, and the file is never seen with some
// of the keys written and not the others. false when an entry is not valid or the file cannot be
// written.
using ProfileEdits = std::vector<std::pair<std::string, std::optional<std::string>>>;
bool WritePrivateProfileStrings(const std::string& section, const ProfileEdits& edits,
                                const std::string& fileName);

// Read-modify-write of one key under an exclusive lock on the file, so that another process doing
// the same cannot interleave. change gets the current value (nullopt: missing) and returns the new
// one (nullopt: delete). The lock is held while change runs.
bool UpdatePrivateProfileString(
    const std::string& section, const std::string& key,
    const std::function<std::optional<std::string>(const std::optional<std::string>&)>& change,
    const std::string& fileName);

// Runs work while holding the exclusive lock of the file (the same lock as above), for sequences
// that must not interleave with another copy's.
void WithProfileLock(const std::string& fileName, const std::function<void()>& work);

// Host path of a profile file name as the calls above resolve it.
std::string ProfileHostPath(const std::string& fileName);

}  // namespace velok::profile
