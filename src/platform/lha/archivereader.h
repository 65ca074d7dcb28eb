#pragma once
// An LZH archive on the host, read entry by entry through liblhasa.

#include <cstddef>
#include <cstdint>
#include <cstdio>
#include <string>

#include <lhasa.h>

namespace velok::lha {

// The largest archive read: the DOS archivers' sizes are 32-bit.
inline constexpr std::uint64_t kArchiveFileBytes = std::uint64_t{1} << 32;

class ArchiveReader {
 public:
  // Opens a regular file of at most kArchiveFileBytes (never waits on a pipe or a device); Ok()
  // tells.
  explicit ArchiveReader(const std::string& hostPath);
  ~ArchiveReader();
  ArchiveReader(const ArchiveReader&) = delete;
  ArchiveReader& operator=(const ArchiveReader&) = delete;

  bool Ok() const { return reader_ != nullptr; }
  // The next entry's header; nullptr at the end, and at a header that cannot be read.
  const LHAFileHeader* Next();
  // The next bytes of the current entry, decompressed; 0 at its end and on a failure.
  std::size_t Read(char* buffer, std::size_t size);
  // Decompresses the current entry without keeping it: true when its length and CRC are right.
  bool CheckCurrent();

 private:
  FILE* file_ = nullptr;
  LHAInputStream* stream_ = nullptr;
  LHAReader* reader_ = nullptr;
};

}  // namespace velok::lha
