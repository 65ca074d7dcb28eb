/*
 * Builds LZH archives in memory, entry by entry, and provides the modules that archive tests need.
 * Entry lays out one header for the entry's level and appends the data unpacked; the chain of
 * extended headers comes from Extended, and the size that announces its first link from FirstSize,
 * so these two must agree on the order of the headers.
 */
#include "lzhwriter.h"

#include <filesystem>
#include <fstream>
#include <iterator>

namespace velok::test {
namespace {

// Appends the low bytes of v, lowest first: 0x1234 in 2 bytes becomes 34 12. Higher bits are
// dropped.
void Put(std::string& s, std::uint64_t v, int bytes) {
  for (int i = 0; i < bytes; ++i) s += static_cast<char>((v >> (8 * i)) & 0xFF);
}

// Extended headers of type, data, size of the next; the size before the first is the caller's.
std::string Extended(const LzhEntry& e, bool nameHeader) {
  std::vector<std::pair<std::uint8_t, std::string>> headers;
  if (nameHeader) headers.emplace_back(0x01, e.name);
  if (!e.folder.empty()) headers.emplace_back(0x02, e.folder);
  if (e.largeSize) {
    std::string sizes;
    Put(sizes, e.data.size(), 8);
    Put(sizes, *e.largeSize, 8);
    headers.emplace_back(0x42, sizes);
  }
  std::string out;
  for (std::size_t i = 0; i < headers.size(); ++i) {
    out += static_cast<char>(headers[i].first);
    out += headers[i].second;
    // A header's size counts its type byte and the 2-byte size that follows its data, hence the 3:
    // a 4-byte folder is announced as 7. A size of 0 ends the chain.
    Put(out, i + 1 < headers.size() ? headers[i + 1].second.size() + 3 : 0, 2);
  }
  return out;
}

// Tests in the order in which Extended adds the headers. The large size header is 19 bytes: two
// 8-byte sizes and the 3.
std::size_t FirstSize(const LzhEntry& e, bool nameHeader) {
  if (nameHeader) return e.name.size() + 3;
  if (!e.folder.empty()) return e.folder.size() + 3;
  return e.largeSize ? 19 : 0;
}

std::string Entry(const LzhEntry& e) {
  const std::uint16_t crc = e.crc.value_or(LzhCrc(e.data));
  const std::uint32_t dosTime = 0x3C210000;  // 2010-01-01 00:00
  std::string h;
  if (e.level == 2) {
    const std::string ext = Extended(e, true);
    // The fixed fields take 26 bytes with a 5-byte method, this size included. A 5-byte name alone
    // adds 8, making 34.
    Put(h, 26 + ext.size(), 2);
    h += e.method;
    Put(h, e.data.size(), 4);
    Put(h, e.largeSize.value_or(e.data.size()), 4);
    Put(h, 1262304000, 4);  // 2010-01-01 00:00 UTC
    h += '\x20';
    h += '\x02';
    Put(h, crc, 2);
    h += e.os;
    Put(h, FirstSize(e, true), 2);
    return h + ext + e.data;
  }
  std::string base = e.method;
  const std::string ext = e.level == 1 ? Extended(e, false) : std::string();
  // Level 1 counts the extended headers as part of the packed size; at level 0 ext is empty, so a
  // folder or large size header is not written.
  Put(base, ext.size() + e.data.size(), 4);
  Put(base, e.largeSize.value_or(e.data.size()), 4);
  Put(base, dosTime, 4);
  base += '\x20';  // the archive attribute, or level 1's reserved byte
  base += static_cast<char>(e.level);
  base += static_cast<char>(e.name.size());
  base += e.name;
  Put(base, crc, 2);
  if (e.level == 1) {
    base += e.os;
    Put(base, FirstSize(e, false), 2);
  }
  unsigned sum = 0;
  for (const char c : base) sum += static_cast<unsigned char>(c);
  // The size and sum bytes do not count themselves. At level 1 base is 25 bytes plus the name, so
  // names up to 230 bytes fit this single byte.
  h += static_cast<char>(base.size());
  h += static_cast<char>(sum & 0xFF);
  return h + base + ext + e.data;
}

}  // namespace

std::string LzhArchive(const std::vector<LzhEntry>& entries) {
  std::string archive;
  for (const LzhEntry& e : entries) archive += Entry(e);
  // The zero stands where the next entry's header size would be, which ends the archive.
  return archive + '\0';
}

std::uint16_t LzhCrc(const std::string& data) {
  std::uint16_t crc = 0;
  for (const char c : data) {
    crc ^= static_cast<unsigned char>(c);
    // CRC-16 with the lowest bit first, starting from 0: empty data gives 0, the single byte 0x01
    // gives 0xC0C1.
    for (int bit = 0; bit < 8; ++bit) crc = (crc & 1) ? (crc >> 1) ^ 0xA001 : crc >> 1;
  }
  return crc;
}

void InstallArchiveModule(const std::string& root) {
  // Throws when the link already exists or the WINDOWS folder does not.
  std::filesystem::create_symlink(VELOK_LHA_MODULE, root + "/c/WINDOWS/LHA.so");
}

std::string MarkerModule() {
  std::ifstream in(VELOK_MARKER_MODULE, std::ios::binary);
  return std::string(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
}

}  // namespace velok::test
