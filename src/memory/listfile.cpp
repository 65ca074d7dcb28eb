#include "memory/listfile.h"

#include <algorithm>

#include "core/settings.h"
#include "memory/listmerge.h"
#include "platform/dos/atomicfile.h"
#include "platform/dos/dos.h"
#include "platform/profile/profile.h"

namespace velok::listfile {
namespace {

constexpr std::size_t kLineMax = 255;
// Attributes of a list file that counts as present: read-only, hidden, system, archive.
constexpr int kAnyListFile = 0x27;

// Calls line with each line of the text, at most its first 255 bytes.
template <typename Line>
void ForEachLine(std::string_view bytes, Line line) {
  // A byte scan each: find_first_of with two bytes compares every byte with both in a call.
  bytes = bytes.substr(0, std::min(bytes.find('\0'), bytes.find('\x1A')));
  std::size_t pos = 0;
  while (pos < bytes.size()) {
    std::size_t eol = pos;
    while (eol < bytes.size() && bytes[eol] != '\r' && bytes[eol] != '\n') ++eol;
    line(bytes.substr(pos, std::min(eol - pos, kLineMax)));
    pos = eol;
    if (pos < bytes.size())
      pos += bytes[pos] == '\r' && pos + 1 < bytes.size() && bytes[pos + 1] == '\n' ? 2 : 1;
  }
}

}  // namespace

std::vector<std::string> Parse(std::string_view bytes) {
  std::vector<std::string> entries;
  ForEachLine(bytes, [&](std::string_view line) { entries.emplace_back(line); });
  return entries;
}

std::size_t Count(std::string_view bytes) {
  std::size_t count = 0;
  ForEachLine(bytes, [&](std::string_view) { ++count; });
  return count;
}

std::string Format(const std::vector<std::string>& entries) {
  std::size_t size = 0;
  for (const std::string& e : entries) size += e.size() + 2;
  std::string text;
  text.reserve(size);
  for (const std::string& e : entries) {
    text += e;
    text += "\r\n";
  }
  return text;
}

std::optional<std::vector<std::string>> Read(const std::string& dosPath) {
  const auto bytes = dos::ReadFile(dosPath);
  if (!bytes) return std::nullopt;
  return Parse(*bytes);
}

bool Exists(const std::string& dosPath) {
  dos::SearchRec rec;
  const bool found = dos::FindFirst(dosPath, kAnyListFile, rec) == dos::errNone;
  dos::FindClose(rec);
  return found;
}

bool Write(const std::string& dosPath, const std::vector<std::string>& entries) {
  const std::string text = Format(entries);
  // A file that already holds the list is left alone, so that unchanged lists in a folder that
  // cannot be written cost nothing and say nothing.
  if (dos::ReadFile(dosPath) == text) return true;
  // The user protected the file; a rename over it would need only the folder's permission.
  if (const auto attr = dos::FileAttributes(dosPath); attr && (*attr & dos::faReadOnly) != 0)
    return false;
  return dos::ReplaceFile(dosPath, text);
}

bool Save(const std::string& dosPath, const std::vector<std::string>& entries,
          std::optional<std::string>& read, std::size_t keepLast) {
  bool saved = true;
  // The file is read, compared and replaced under the lock that the copies' settings use, so
  // that two copies closing at once save one after the other.
  profile::WithProfileLock(settings::kFileName, [&] {
    const std::vector<std::string> before = read ? Parse(*read) : std::vector<std::string>{};
    const std::optional<std::string> now = dos::ReadFile(dosPath);
    if (entries == before && (now || Exists(dosPath))) return;
    // A file that is there but cannot be read (too large, not a plain file, no permission) holds
    // what nobody here has seen, so it is never written over.
    if (!now && Exists(dosPath)) {
      saved = false;
      return;
    }
    std::vector<std::string> list =
        now && now != read ? Merge(before, entries, Parse(*now)) : entries;
    // What two copies added together may pass the list's bound; the oldest entries give way.
    if (list.size() > keepLast)
      list.erase(list.begin(), list.begin() + static_cast<std::ptrdiff_t>(list.size() - keepLast));
    saved = Write(dosPath, list);
    if (saved) read = Format(list);
  });
  return saved;
}

}  // namespace velok::listfile
