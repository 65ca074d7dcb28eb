#include "platform/profile/profile.h"

#include <sys/stat.h>

#include <algorithm>
#include <cerrno>
#include <climits>
#include <cstdint>

#include "platform/dos/atomicfile.h"
#include "platform/dos/dos.h"
#include "platform/profile/profilelock.h"
#include "platform/profile/profiletext.h"
#include "platform/sjis/sjis.h"

namespace velok::profile {

namespace {

// At most maxLength bytes, never ending in the first half of a double-byte character.
std::string Truncate(const std::string& value, std::size_t maxLength) {
  std::size_t end = 0;
  // Steps by whole characters: with maxLength 3, two double-byte characters stop at end 2, as 2 +
  // 2 exceeds 3. A lone lead byte at the end counts as two, which may carry end one past the size;
  // substr tolerates that.
  while (end < value.size()) {
    const std::size_t step = sjis::IsLeadByte(static_cast<unsigned char>(value[end])) ? 2 : 1;
    if (end + step > maxLength) break;
    end += step;
  }
  return value.substr(0, end);
}

std::optional<std::string> ReadValue(const std::string& hostPath, const std::string& section,
                                     const std::string& key) {
  if (hostPath.empty()) return std::nullopt;
  const auto bytes = dos::ReadHostFile(hostPath);
  if (!bytes) return std::nullopt;
  return ProfileText(*bytes).Get(section, key);
}

// A file that is not there, as opposed to one that is there and cannot be read (not a regular
// file, larger than the cap, no permission), which is never written over: the new file would
// hold nothing of the old one.
bool Missing(const std::string& hostPath) {
  struct stat st {};
  return ::stat(hostPath.c_str(), &st) != 0 && errno == ENOENT;
}

// Read-modify-write of the whole file; the caller holds the lock.
bool WriteValue(const std::string& hostPath, const std::string& section, const std::string& key,
                const std::optional<std::string>& value) {
  if (hostPath.empty() || !IsValidEntry(section, key, value)) return false;
  const auto bytes = dos::ReadHostFile(hostPath);
  if (!bytes && !Missing(hostPath)) return false;
  if (!bytes && !value) return true;  // nothing to delete from a file that is not there
  ProfileText text(bytes.value_or(std::string()));
  if (bytes && text.Get(section, key) == value) return true;
  text.Set(section, key, value);
  return dos::ReplaceHostFile(hostPath, text.Bytes());
}

}  // namespace

std::string ProfileHostPath(const std::string& fileName) {
  if (fileName.empty()) return {};
  // A name without backslash, slash or colon belongs to the Windows directory; anything else is
  // expanded as a path.
  const bool bare = fileName.find_first_of("\\/:") == std::string::npos;
  const std::string dosPath =
      bare ? dos::WindowsDirectory() + "\\" + fileName : dos::ExpandFileName(fileName);
  return dos::ToHostPath(dosPath).value_or(std::string());
}

std::string GetPrivateProfileString(const std::string& section, const std::string& key,
                                    const std::string& defaultValue, std::size_t maxLength,
                                    const std::string& fileName) {
  const auto value = ReadValue(ProfileHostPath(fileName), section, key);
  return Truncate(value.value_or(defaultValue), maxLength);
}

bool WritePrivateProfileString(const std::string& section, const std::string& key,
                               const std::optional<std::string>& value,
                               const std::string& fileName) {
  const std::string hostPath = ProfileHostPath(fileName);
  if (hostPath.empty()) return false;
  ProfileLock lock(hostPath);
  return WriteValue(hostPath, section, key, value);
}

bool WritePrivateProfileStrings(const std::string& section, const ProfileEdits& edits,
                                const std::string& fileName) {
  const std::string hostPath = ProfileHostPath(fileName);
  if (hostPath.empty()) return false;
  for (const auto& [key, value] : edits)
    if (!IsValidEntry(section, key, value)) return false;
  ProfileLock lock(hostPath);
  const auto bytes = dos::ReadHostFile(hostPath);
  if (!bytes && !Missing(hostPath)) return false;
  ProfileText text(bytes.value_or(std::string()));
  bool changed = false;
  for (const auto& [key, value] : edits) {
    if (text.Get(section, key) == value) continue;
    text.Set(section, key, value);
    changed = true;
  }
  // A file that holds the values already, or that the edits leave as it was, is not written
  // again, nor is a missing one made empty.
  if (!changed) return true;
  const std::string edited = text.Bytes();
  if (bytes && edited == *bytes) return true;
  return dos::ReplaceHostFile(hostPath, edited);
}

int GetPrivateProfileInt(const std::string& section, const std::string& key, int defaultValue,
                         const std::string& fileName) {
  const auto value = ReadValue(ProfileHostPath(fileName), section, key);
  if (!value) return defaultValue;
  std::size_t i = 0;
  const bool negative = !value->empty() && (*value)[0] == '-';
  if (negative) ++i;
  const std::size_t firstDigit = i;
  std::int64_t n = 0;
  for (; i < value->size() && (*value)[i] >= '0' && (*value)[i] <= '9'; ++i) {
    // Stops growing at 2147483648, one above INT_MAX, so long digit runs cannot overflow and
    // "-2147483648" still reaches INT_MIN; without the minus, the final clamp gives INT_MAX.
    n = std::min<std::int64_t>(n * 10 + ((*value)[i] - '0'), std::int64_t{INT_MAX} + 1);
  }
  // No digits, as in "-" or "abc", means the default; "12abc" gives 12.
  if (i == firstDigit) return defaultValue;
  if (negative) n = -n;
  return static_cast<int>(std::clamp<std::int64_t>(n, INT_MIN, INT_MAX));
}

bool UpdatePrivateProfileString(
    const std::string& section, const std::string& key,
    const std::function<std::optional<std::string>(const std::optional<std::string>&)>& change,
    const std::string& fileName) {
  const std::string hostPath = ProfileHostPath(fileName);
  if (hostPath.empty()) return false;
  ProfileLock lock(hostPath);
  // The callback runs under the lock, gets nullopt for a missing value, and deletes the key by
  // returning nullopt.
  const auto value = change(ReadValue(hostPath, section, key));
  return WriteValue(hostPath, section, key, value);
}

void WithProfileLock(const std::string& fileName, const std::function<void()>& work) {
  const std::string hostPath = ProfileHostPath(fileName);
  if (hostPath.empty()) {
    // Without a host path there is nothing to lock, but the work still runs.
    work();
    return;
  }
  ProfileLock lock(hostPath);
  work();
}

}  // namespace velok::profile
