#pragma once
// The demo pieces of a fresh install: a short MIDI tune, a WAV chime and an RMI, made by our own
// generator, so that the first press of "再生" in the Windows directory plays something.

#include <string>

namespace velok {

// Writes each demo piece that is missing from the folder (a DOS path); pieces already there, or
// a user's files of the same names, are left alone. A folder that cannot be written is skipped
// without a word: the pieces are a welcome, not a need.
void InstallDemoPieces(const std::string& folder);

}  // namespace velok
