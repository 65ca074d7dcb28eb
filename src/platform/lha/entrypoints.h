#pragma once
// The entry points of the archive module LHA.so, the stand-in for LHA.DLL. Lha and LhaGetRunning
// take and return what LHA.DLL's do; LhaSetDrives and LhaSetStopCheck are the loader's own: they
// hand the module the program's drive map, through which the module's DOS paths resolve, and the
// question whether the program is ending, each time it is loaded.

#include <cstdint>

extern "C" {

// One drive of the map: a letter, the host folder it stands for, its dos::DriveType, its label
// (CP932; empty for the root folder's name).
struct LhaDrive {
  char letter;
  const char* hostRoot;
  int type;
  const char* label;
};

// Not 0 while the module is busy with an earlier command.
[[gnu::visibility("default")]] std::int16_t LhaGetRunning();

// Runs a command text: " l ARCHIVE " lists the archive, " e -m ARCHIVE FOLDER ENTRY " extracts
// an entry into the folder under its file name; ENTRY is "N:NAME", the Nth entry of the listing,
// which bears that name, or a bare NAME, the first entry of it. Words are separated by blanks; a
// word that is empty or holds blanks or double quotes is put in double quotes, each of its own
// doubled, in the command and in the listing's names alike (lha::Word). The text the command
// prints goes into output, at most outputSize bytes with its terminating zero. 0 when the
// command succeeded.
[[gnu::visibility("default")]] std::int16_t Lha(const char* command, char* output,
                                                std::uint16_t outputSize);

// The drive map the paths of the following commands resolve through.
[[gnu::visibility("default")]] void LhaSetDrives(const LhaDrive* drives, int count);

// The question a command asks before it starts and between the pieces of an entry it extracts:
// not 0 when the program is ending. A command that has not begun then returns kStopped; an
// extraction under way stops, leaves nothing half-written and returns kNotExtracted. nullptr asks
// nothing.
[[gnu::visibility("default")]] void LhaSetStopCheck(int (*stopRequested)());
}

namespace velok::lha {

using LhaGetRunningFunction = decltype(&LhaGetRunning);
using LhaFunction = decltype(&Lha);
using LhaSetDrivesFunction = decltype(&LhaSetDrives);
using LhaSetStopCheckFunction = decltype(&LhaSetStopCheck);

// Lha's results besides 0.
enum : std::int16_t { kBadCommand = 1, kNotAnArchive = 2, kNotExtracted = 3, kStopped = 4 };

}  // namespace velok::lha
