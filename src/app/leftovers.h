#pragma once
// What an interrupted save of an earlier run left behind.

namespace velok {

// Removes the temporary files of saves of the settings file and the list files that a process
// which has since ended never put in place (a crash, a kill, a power cut).
void RemoveAbandonedSaves();

}  // namespace velok
