#pragma once

namespace velok {

// Program entry: the main window when the settings record version 16, else the set-up window
// (unless one is open already).
int RunProgram(int argc, char** argv);

}  // namespace velok
