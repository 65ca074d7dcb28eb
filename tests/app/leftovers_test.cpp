// What a killed copy of the program left half-written, wherever it wrote: gone at the next start.
#include "app/leftovers.h"

#include <gtest/gtest.h>
#include <sys/wait.h>
#include <unistd.h>

#include <filesystem>
#include <functional>
#include <string>
#include <vector>

#include "platform/dos/atomicfile.h"
#include "setup/copyrecord.h"
#include "tempdrives.h"

namespace velok::test {
namespace {

namespace fs = std::filesystem;
using dos::FileReplacement;

// Begins the writes in a child that then ends without putting any file in place, as a kill ends
// it; the child is gone when this returns.
void BeginAndDie(const std::function<void()>& begin) {
  const pid_t child = ::fork();
  if (child == 0) {
    begin();
    _exit(0);
  }
  int status = 0;
  ASSERT_EQ(::waitpid(child, &status, 0), child);
}

void BeginReplacing(const std::string& hostPath, FileReplacement::Links links) {
  auto* file = new FileReplacement(hostPath, links);
  file->Write("half a file");
}

std::vector<std::string> TemporaryFiles(const std::string& root) {
  std::vector<std::string> found;
  for (const auto& entry : fs::recursive_directory_iterator(root)) {
    const std::string name = entry.path().filename().string();
    if (name.starts_with(".") && name.find(".tmp") != std::string::npos)
      found.push_back(entry.path().string());
  }
  return found;
}

// The settings and a list file, the set-up's copies into its folder and into C:\WINDOWS\SYSTEM,
// and an extraction into the work folder, each killed before it was put in place.
TEST(Leftovers, TheStartRemovesWhatAKilledCopyLeftWhereverItWrote) {
  TempDrives drives;
  drives.WriteFile("c/WINDOWS/VELOK.INI", "[system]\r\nVersion=16\r\nTEMPLZH=C:\\WORK\\\r\n");
  drives.MakeDir("c/WORK");
  drives.MakeDir("c/BGM");
  drives.MakeDir("c/WINDOWS/SYSTEM");
  const std::string other = drives.WriteFile("c/WORK/.notes.tmp", "another program's");
  BeginAndDie([&] {
    BeginReplacing(drives.Host("c/WINDOWS/VELOK.INI"), FileReplacement::Links::Follow);
    setup::CopyRecord copying("C:\\BGM\\");
    for (const char* file : {"c/BGM/VELOK.EXE", "c/BGM/VELOK.TXT", "c/WINDOWS/SYSTEM/LHA.so"})
      BeginReplacing(drives.Host(file), FileReplacement::Links::Replace);
    BeginReplacing(drives.Host("c/WORK/BIG.WAV"), FileReplacement::Links::Replace);
    _exit(0);
  });
  ASSERT_EQ(TemporaryFiles(drives.Root()).size(), 6u) << "five begun writes and another file";

  RemoveAbandonedSaves();
  EXPECT_EQ(TemporaryFiles(drives.Root()), std::vector<std::string>{other});
  EXPECT_EQ(drives.ReadFile("c/WINDOWS/VELOK.INI"),
            "[system]\r\nVersion=16\r\nTEMPLZH=C:\\WORK\\\r\n");
}

}  // namespace
}  // namespace velok::test
