#pragma once
// What an archive's header says about its entry, read from the header's raw bytes. liblhasa's own
// names split level-0 and level-1 names at every 0x5C byte, which may be the second byte of a
// Shift-JIS character (表 is 95 5C, ソ is 83 5C), and change their letter case; here a name is
// split only at separators that are characters of their own, and kept as stored.

#include <cstdint>
#include <string>
#include <string_view>

#include <lhasa.h>

namespace velok::lha {

struct ArchiveEntry {
  enum class Kind { File, Folder, Link };
  Kind kind = Kind::File;
  // The file name without its folders, as stored, up to a NUL (LhA on the Amiga writes the file's
  // comment after one); a control character stands as "_". Empty when the entry names no file
  // ("", "." or "..").
  std::string name;
  // Its sizes need more than 32 bits, which the 32-bit fields of the header cannot hold.
  bool tooLarge = false;
};

ArchiveEntry DescribeEntry(const LHAFileHeader& header);

// The part of a stored path after its last separator: "\" or "/" standing as a character of its
// own (not as the second byte of a Shift-JIS character), or 0xFF, which level-2 folder names use
// and is never a byte of a Shift-JIS character.
std::string_view LastComponent(std::string_view storedPath);

}  // namespace velok::lha
