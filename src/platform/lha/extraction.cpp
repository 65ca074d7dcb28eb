#include "platform/lha/extraction.h"

#include <algorithm>
#include <iterator>
#include <vector>

#include "platform/dos/atomicfile.h"
#include "platform/lha/archiveentry.h"
#include "platform/lha/archivereader.h"
#include "platform/lha/crc16.h"

namespace velok::lha {
namespace {

constexpr std::size_t kChunk = 64 * 1024;

bool HasDecoder(const LHAFileHeader& header) {
  char method[sizeof header.compress_method];
  std::copy(std::begin(header.compress_method), std::end(header.compress_method), method);
  return lha_decoder_for_name(method) != nullptr;
}

// The entry at index of the archive decompresses to its length and CRC. MacLHA's archives may
// wrap a file in a MacBinary header, which liblhasa strips while reading, so that what was read
// cannot be checked against the header itself.
bool CheckedAgain(const std::string& hostArchive, int index) {
  ArchiveReader archive(hostArchive);
  for (int i = 0; i <= index; ++i)
    if (!archive.Next()) return false;
  return archive.CheckCurrent();
}

}  // namespace

bool IsPlainFileName(const std::string& name) {
  if (name.empty() || name == "." || name == ".." || LastComponent(name).size() != name.size())
    return false;
  for (const char c : name)
    if (static_cast<unsigned char>(c) < 0x20 || c == ':' || c == '/') return false;
  return true;
}

bool ExtractEntry(const std::string& hostArchive, const std::string& targetHostPath,
                  const EntryChoice& choice, bool (*stopRequested)()) {
  ArchiveReader archive(hostArchive);
  // The chosen entry, counted among the listed ones as the listing counts them.
  int index = 0;  // of the header, for a second reading
  std::size_t place = 0;
  ArchiveEntry entry;
  const LHAFileHeader* header = archive.Next();
  for (; header; header = archive.Next(), ++index) {
    entry = DescribeEntry(*header);
    if (!entry.Listed()) continue;
    ++place;
    if (choice.place ? place == *choice.place : entry.name == choice.name) break;
  }
  if (!header || entry.name != choice.name || entry.tooLarge || !HasDecoder(*header)) return false;

  dos::FileReplacement file(targetHostPath, dos::FileReplacement::Links::Replace);
  if (!file.Ok()) return false;
  // An extracted file is data, whatever the file of its name was: never run bits, set-user or
  // set-group, so that an entry cannot become a program.
  file.SetPermissions(0666);
  Crc16 crc;
  std::uint64_t length = 0;
  std::vector<char> chunk(kChunk);
  for (;;) {
    // An end that comes during a large entry is not kept waiting for the rest of it.
    if (stopRequested()) return false;
    const std::size_t n = archive.Read(chunk.data(), chunk.size());
    if (n == 0) break;
    const std::string_view bytes(chunk.data(), n);
    crc.Update(bytes);
    length += n;
    if (!file.Write(bytes)) return false;
  }
  const bool whole = length == header->length && crc.Value() == header->crc;
  const bool unwrapped = header->os_type == LHA_OS_TYPE_MACOS && length < header->length;
  if (!whole && !(unwrapped && CheckedAgain(hostArchive, index))) return false;

  if (header->timestamp != 0) file.SetModificationTime(header->timestamp);
  // An extracted file is a copy that the archive can give again.
  return file.Commit(dos::FileReplacement::Durability::Unsynced);
}

}  // namespace velok::lha
