#pragma once
// The layer's own state: the drive map, the current drive, one current folder per drive, and the
// program file. Used from the GUI thread only.

#include <array>
#include <string>
#include <vector>

#include "platform/dos/dos.h"

namespace velok::dos::detail {

struct DosState {
  std::vector<DriveEntry> drives;  // sorted by letter, one entry per letter
  char currentDrive = 'C';
  std::array<std::vector<std::string>, 26> currentFolders;  // components below each root (CP932)
  std::string programHostPath;                              // empty: /proc/self/exe
};

DosState& State();

}  // namespace velok::dos::detail
