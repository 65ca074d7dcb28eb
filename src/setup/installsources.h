#pragma once
// Where the set-up takes the files it installs: the running program file, its usage text and the
// archive module, each from where the running program itself finds it. DOS paths.

#include <optional>
#include <string>

namespace velok::setup {

// The running program file, whatever its name here; it is installed as VELOK.EXE.
std::string ProgramSource();

// An installed program: the package's /usr/bin/velok, or P/bin/velok of `cmake --install` with
// its usage text in P/share/velok. Such a program is updated and removed by its install, so the
// set-up links to its files rather than copying them. Every link on the way is resolved.
struct InstalledFiles {
  std::string program;    // DOS path
  std::string usageText;  // DOS path; where the install keeps it, even when it is missing
};
// The installed program this run comes from; nullopt for a program in a build folder or a copy
// of one, which keep the usage text beside the program.
std::optional<InstalledFiles> InstalledProgram();
// VELOK.TXT beside the program, else the one an install put into its data folder (share/velok,
// found from the program's folder, else where the build meant it to go); the name beside the
// program when neither is there (the copy then reports it).
std::string UsageTextSource();
// Where the installed copy finds the archive module: C:\WINDOWS\SYSTEM, as for LHA.DLL.
std::string ArchiveModuleFolder();
// The archive module the running program loads (beside the program, in C:\WINDOWS\SYSTEM, in
// C:\WINDOWS, else the install's library folder), when it is not in ArchiveModuleFolder already;
// nullopt when there is nothing to copy.
std::optional<std::string> ArchiveModuleToInstall();

}  // namespace velok::setup
