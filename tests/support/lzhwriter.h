#pragma once
// LZH archives written byte by byte for tests: stored (-lh0-) entries under header levels 0, 1
// and 2, with whatever names, folders, methods, CRCs and sizes a test needs to be wrong.

#include <cstdint>
#include <optional>
#include <string>
#include <vector>

namespace velok::test {

struct LzhEntry {
  // name: the stored name bytes, folders and all where the level keeps them there; data: stored
  // as it is.
  LzhEntry(std::string storedName, std::string bytes, int headerLevel = 1)
      : name(std::move(storedName)), data(std::move(bytes)), level(headerLevel) {}
  // A folder extended header (levels 1 and 2), its parts separated by 0xFF.
  LzhEntry& Folder(std::string f) { return folder = std::move(f), *this; }
  LzhEntry& Method(std::string m) { return method = std::move(m), *this; }
  // In place of the data's own CRC.
  LzhEntry& Crc(std::uint16_t c) { return crc = c, *this; }
  // A 64-bit size header claiming this original size.
  LzhEntry& LargeSize(std::uint64_t size) { return largeSize = size, *this; }
  LzhEntry& Os(char id) { return os = id, *this; }

  std::string name, data;
  int level;
  std::string folder;
  std::string method = "-lh0-";
  std::optional<std::uint16_t> crc;
  std::optional<std::uint64_t> largeSize;
  char os = 'M';
};

// The archive of the entries, with its closing zero byte.
std::string LzhArchive(const std::vector<LzhEntry>& entries);
std::uint16_t LzhCrc(const std::string& data);

// The archive module the tests load, installed as C:\WINDOWS\LHA.so of a temporary drive map
// rooted at root.
void InstallArchiveModule(const std::string& root);

// The bytes of a module that, once loaded, creates the file the environment variable
// kModuleMarkVariable names: an archive entry that must never run.
inline constexpr char kModuleMarkVariable[] = "VELOK_TEST_MODULE_MARK";
std::string MarkerModule();

}  // namespace velok::test
