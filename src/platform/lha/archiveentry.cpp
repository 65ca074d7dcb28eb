#include "platform/lha/archiveentry.h"

#include <cstring>
#include <optional>
#include <vector>

#include "platform/dos/pathtext.h"
#include "platform/sjis/sjis.h"

namespace velok::lha {
namespace {

// Extended header types.
constexpr std::uint8_t kFileName = 0x01;
constexpr std::uint8_t kFolderName = 0x02;
constexpr std::uint8_t kLargeSizes = 0x42;  // 64-bit compressed and original sizes

std::uint64_t Little(std::string_view bytes) {
  std::uint64_t v = 0;
  for (std::size_t i = bytes.size(); i-- > 0;) v = v << 8 | static_cast<unsigned char>(bytes[i]);
  return v;
}

struct StoredFields {
  std::optional<std::string_view> name;
  std::string_view folder;
  bool tooLarge = false;
};

// A stored name ends at a NUL.
std::string_view UpToNul(std::string_view stored) {
  return stored.substr(0, stored.find('\0'));
}

// The name field of a level-0 or level-1 base header, then every extended header: a chain of
// "size of the next header" fields, each header being its type, its data and the next size.
StoredFields ReadFields(std::string_view raw, int level) {
  StoredFields fields;
  std::size_t next = 0;  // where the size of the first extended header stands
  std::size_t sizeBytes = 2;
  switch (level) {
    case 0:
    case 1: {
      if (raw.size() < 22) return fields;
      const std::size_t length = static_cast<unsigned char>(raw[21]);
      if (raw.size() < 22 + length) return fields;
      fields.name = UpToNul(raw.substr(22, length));
      if (level == 0) return fields;
      next = static_cast<unsigned char>(raw[0]);  // the base header ends with that size field
      break;
    }
    case 2:
      next = 24;
      break;
    case 3:
      next = 28;
      sizeBytes = 4;
      break;
    default:
      return fields;
  }
  while (next + sizeBytes <= raw.size()) {
    const std::uint64_t size = Little(raw.substr(next, sizeBytes));
    const std::size_t start = next + sizeBytes;
    if (size == 0 || size < sizeBytes + 1 || size > raw.size() - start) break;
    const std::uint8_t type = static_cast<unsigned char>(raw[start]);
    const std::string_view data = raw.substr(start + 1, size - sizeBytes - 1);
    if (type == kFileName) fields.name = UpToNul(data);
    if (type == kFolderName) fields.folder = data;
    if (type == kLargeSizes && data.size() >= 16)
      fields.tooLarge =
          Little(data.substr(0, 8)) > UINT32_MAX || Little(data.substr(8, 8)) > UINT32_MAX;
    next += size;
  }
  return fields;
}

// The name the DOS layer gives the file that the entry is extracted to, so that the program finds
// that file under the listed name: a character a DOS name cannot hold (" * ? : < > |) becomes
// the layer's stand-in for it, which the program shows as that character.
std::string PlainName(std::string_view stored) {
  std::string name(LastComponent(stored));
  if (name == "." || name == "..") return {};
  for (char& c : name)
    if (static_cast<unsigned char>(c) < 0x20 || c == 0x7F) c = '_';
  return sjis::FromHostName(sjis::ToHost(name));
}

// The entry's folders, those of its folder header and those before its name, are EAS alone.
bool InAttributeFolder(const StoredFields& fields) {
  std::vector<std::string_view> folders = Components(fields.folder);
  if (fields.name) {
    const std::vector<std::string_view> parts = Components(*fields.name);
    folders.insert(folders.end(), parts.begin(), parts.end() - 1);
  }
  std::erase(folders, std::string_view());
  return folders.size() == 1 && dos::UpperCaseName(folders[0]) == "EAS";
}

}  // namespace

std::vector<std::string_view> Components(std::string_view storedPath) {
  std::vector<std::string_view> parts;
  std::size_t start = 0;
  for (std::size_t i = 0; i < storedPath.size(); ++i) {
    const auto b = static_cast<unsigned char>(storedPath[i]);
    if (sjis::IsLeadByte(b) && i + 1 < storedPath.size()) {
      ++i;
    } else if (b == '\\' || b == '/' || b == 0xFF) {
      parts.push_back(storedPath.substr(start, i - start));
      start = i + 1;
    }
  }
  parts.push_back(storedPath.substr(start));
  return parts;
}

std::string_view LastComponent(std::string_view storedPath) {
  return Components(storedPath).back();
}

ArchiveEntry DescribeEntry(const LHAFileHeader& header) {
  ArchiveEntry entry;
  if (std::strcmp(header.compress_method, LHA_COMPRESS_TYPE_DIR) == 0)
    entry.kind = header.symlink_target ? ArchiveEntry::Kind::Link : ArchiveEntry::Kind::Folder;
  const StoredFields fields = ReadFields(
      std::string_view(reinterpret_cast<const char*>(header.raw_data), header.raw_data_len),
      header.header_level);
  if (fields.name) entry.name = PlainName(*fields.name);
  entry.tooLarge = fields.tooLarge;
  if (entry.kind == ArchiveEntry::Kind::File && header.os_type == LHA_OS_TYPE_OS2 &&
      InAttributeFolder(fields))
    entry.kind = ArchiveEntry::Kind::Attributes;
  return entry;
}

}  // namespace velok::lha
