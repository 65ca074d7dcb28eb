#pragma once
// What an archive's header says about its entry, read from the header's raw bytes. liblhasa's own
// names split level-0 and level-1 names at every 0x5C byte, which may be the second byte of a
// Shift-JIS character (表 is 95 5C, ソ is 83 5C), and change their letter case; here a name is
// split only at separators that are characters of their own, and kept as stored.

#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

#include <lhasa.h>

namespace velok::lha {

struct ArchiveEntry {
  // Attributes: OS/2 keeps a file's extended attributes in an entry of the file's name in the
  // folder EAS; they are not a file of the archive.
  enum class Kind { File, Folder, Link, Attributes };
  Kind kind = Kind::File;
  // The file name without its folders, as stored, up to a NUL (LhA on the Amiga writes the file's
  // comment after one); a control character stands as "_", one that a DOS name cannot hold as
  // the DOS layer's stand-in for it. Empty when the entry names no file ("", "." or "..").
  std::string name;
  // Its sizes need more than 32 bits, which the 32-bit fields of the header cannot hold.
  bool tooLarge = false;

  // The listing shows these entries, and an extraction counts its places among them alone.
  bool Listed() const { return kind == Kind::File && !name.empty(); }
};

ArchiveEntry DescribeEntry(const LHAFileHeader& header);

// The parts of a stored path between its separators, empty ones too, and the part after its
// last separator. A separator is "\" or "/" standing as a character of its own (not as the second
// byte of a Shift-JIS character), or 0xFF, which level-2 folder names use and is never a byte of
// a Shift-JIS character.
std::vector<std::string_view> Components(std::string_view storedPath);
std::string_view LastComponent(std::string_view storedPath);

}  // namespace velok::lha
