#pragma once
// The " e " command: one entry of an archive into a folder.

#include <string>

#include "platform/lha/commandline.h"

namespace velok::lha {

// Whether the name can only name a file in a folder: not empty, not "." or "..", without a
// control character, ":" or a separator ("\" as a character of its own, "/", 0xFF).
bool IsPlainFileName(const std::string& name);

// Extracts the entry the choice names (its place among the listed entries, or the first listed
// entry of its name) into the host folder, under that name: written beside it under a temporary
// name, checked against the header's length and CRC, then renamed over what the folder held by
// that name (letter case aside, as DOS names go); a link there is replaced, never followed. The
// file is readable and writable (less the umask) and never executable.
// false, with nothing left behind, when the entry is missing or of another name, too large, of
// an unknown method, truncated or damaged, or cannot be written, and when stopRequested says
// yes, as it is asked before each piece is read.
bool ExtractEntry(const std::string& hostArchive, const std::string& targetHostPath,
                  const EntryChoice& choice, bool (*stopRequested)());

}  // namespace velok::lha
