/*
 * Checks the DOS-style file and drive calls against real host folders that a TempDrives object
 * maps to drive letters. A test makes files on the host side, asks about them through DOS paths,
 * and in places looks at the host again to see what a call really did. TempDrives comes first in
 * such a test, as the DOS paths resolve through the drives it sets up; the tests count on its C:
 * drive with a WINDOWS folder. The date tests run under a fixture that holds the time zone at UTC,
 * so that their expected calendar dates do not depend on the machine.
 */
#include <fcntl.h>
#include <gtest/gtest.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cstdlib>
#include <ctime>
#include <filesystem>

#include "platform/dos/dos.h"
#include "platform/sjis/sjis.h"
#include "tempdrives.h"

namespace {

using namespace velok::dos;
using velok::sjis::J;
using velok::test::TempDrives;

// Packs a date and time the DOS way: the high 16 bits hold the years since 1980, the month and the
// day, the low 16 bits the hour, the minute and half the seconds. 1995-07-14 21:15:31 gives 0x1EEE
// for the date and 0xA9EF for the time, together 0x1EEEA9EF; the odd second is lost, as 31 / 2 is
// 15.
std::uint32_t Dos(int y, int mo, int d, int h, int mi, int s) {
  return static_cast<std::uint32_t>(((y - 1980) << 9 | mo << 5 | d) << 16 |
                                    (h << 11 | mi << 5 | s / 2));
}

class UtcTime : public ::testing::Test {
 protected:
  void SetUp() override {
    const char* tz = std::getenv("TZ");
    // The value is copied before setenv runs, because the pointer from getenv may not survive a
    // change to the variable. hadTz_ tells an unset TZ from an empty one, which do not mean the
    // same.
    if (tz) saved_ = tz;
    hadTz_ = tz != nullptr;
    setenv("TZ", "UTC", 1);
    tzset();
  }
  void TearDown() override {
    if (hadTz_)
      setenv("TZ", saved_.c_str(), 1);
    else
      unsetenv("TZ");
    // The C library has to be told again, or later tests in this process could go on converting in
    // UTC.
    tzset();
  }

 private:
  std::string saved_;
  bool hadTz_ = false;
};

TEST_F(UtcTime, DosDateTimeIsClampedTo1980Through2107) {
  // Second 0 is in 1970, ahead of the DOS range, and becomes its first day. 315532800 below is
  // exactly 1980-01-01, the first value that needs no clamping.
  EXPECT_EQ(ToDosDateTime(0), Dos(1980, 1, 1, 0, 0, 0));
  EXPECT_EQ(ToDosDateTime(-5000000000LL), Dos(1980, 1, 1, 0, 0, 0));
  EXPECT_EQ(ToDosDateTime(315532800), Dos(1980, 1, 1, 0, 0, 0));
  EXPECT_EQ(ToDosDateTime(805756531), Dos(1995, 7, 14, 21, 15, 31));  // seconds count in twos
  EXPECT_EQ(ToDosDateTime(4354819199LL), Dos(2107, 12, 31, 23, 59, 58));
  // This is the first second of 2108. It yields the last time the format can hold, 23:59:58, the
  // same as the second before it.
  EXPECT_EQ(ToDosDateTime(4354819200LL), Dos(2107, 12, 31, 23, 59, 58));
  // This year is too large for a struct tm, so the clamp must hold even where no calendar date can
  // be computed.
  EXPECT_EQ(ToDosDateTime(INT64_MAX), Dos(2107, 12, 31, 23, 59, 58));
}

TEST_F(UtcTime, FileDateTimeIsTheModificationTime) {
  TempDrives t;
  const std::string f = t.WriteFile("c/a.wav", "x");
  // utimensat takes the access time first and the modification time second; the second is the one
  // under test.
  const timespec times[2] = {{805756531, 0}, {805756531, 0}};
  ASSERT_EQ(utimensat(AT_FDCWD, f.c_str(), times, 0), 0);
  EXPECT_EQ(FileDateTime("C:\\A.WAV"), Dos(1995, 7, 14, 21, 15, 31));
  EXPECT_EQ(FileDateTime("C:\\NONE.WAV"), std::nullopt);
}

TEST(DosFiles, ExistenceAttributesMkDirAndDelete) {
  TempDrives t;
  t.WriteFile("c/Song.MID", "x");
  t.WriteFile("c/.secret", "x");
  EXPECT_TRUE(FileExists("C:\\song.mid"));
  EXPECT_FALSE(FileExists("C:\\WINDOWS"));
  EXPECT_TRUE(DirectoryExists("c:\\windows"));
  EXPECT_TRUE(DirectoryExists("C:\\"));
  EXPECT_FALSE(DirectoryExists("C:\\SONG.MID"));
  EXPECT_EQ(FileAttributes("C:\\SONG.MID"), faArchive);
  // The leading dot of the host name is what adds faHidden.
  EXPECT_EQ(FileAttributes("C:\\.SECRET"), faArchive | faHidden);
  EXPECT_EQ(FileAttributes("C:\\"), faDirectory);
  EXPECT_EQ(FileAttributes("C:\\NONE"), std::nullopt);

  const std::string jp = J("新しい表");
  EXPECT_TRUE(MkDir("C:\\" + jp));
  EXPECT_TRUE(std::filesystem::is_directory(t.Host("c/新しい表")));
  EXPECT_FALSE(MkDir("C:\\" + jp));
  // Only the last folder of a path is made: a missing parent is an error, as is a drive that is
  // not mapped.
  EXPECT_FALSE(MkDir("C:\\NONE\\SUB"));
  EXPECT_FALSE(MkDir("Q:\\X"));

  EXPECT_FALSE(DeleteFile("C:\\WINDOWS"));
  EXPECT_TRUE(DeleteFile("C:\\SONG.MID"));
  EXPECT_FALSE(std::filesystem::exists(t.Host("c/Song.MID")));
  EXPECT_FALSE(DeleteFile("C:\\SONG.MID"));
  // A link is deleted, never what it points to.
  const std::string target = t.WriteFile("c/target.wav", "x");
  symlink(target.c_str(), t.Host("c/link.wav").c_str());
  EXPECT_TRUE(DeleteFile("C:\\LINK.WAV"));
  EXPECT_TRUE(std::filesystem::exists(target));
}

// A link and what it leads to are one folder; two folders, and a folder and its parent, are not.
TEST(DosFiles, IdentityFollowsLinks) {
  TempDrives t;
  t.MakeDir("c/Music/Sub");
  ASSERT_EQ(symlink("Music", t.Host("c/Alias").c_str()), 0);
  // A relative link is resolved from the folder that holds it, so ".." inside Sub leads to Music.
  ASSERT_EQ(symlink("..", t.Host("c/Music/Sub/Up").c_str()), 0);
  const auto music = Identity("C:\\MUSIC");
  // Without this, two failed lookups would both be nullopt and compare as equal below.
  ASSERT_TRUE(music.has_value());
  EXPECT_EQ(Identity("C:\\ALIAS\\"), music);
  EXPECT_EQ(Identity("C:\\MUSIC\\SUB\\UP"), music);
  EXPECT_NE(Identity("C:\\MUSIC\\SUB"), music);
  EXPECT_NE(Identity("C:\\"), music);
  EXPECT_EQ(Identity("C:\\NONE"), std::nullopt);
  EXPECT_EQ(Identity("Q:\\"), std::nullopt);
}

TEST(DosDrives, TypesAndFreeSpace) {
  TempDrives t;
  // A: is added without its host folder, so it has a type but is not ready.
  t.Add('A', "floppy", dtRemovable, {}, false);
  t.Add('N', "net", dtRemote);
  EXPECT_EQ(GetDriveType(0), dtRemovable);  // a missing root still has its type
  EXPECT_EQ(GetDriveType(2), dtFixed);
  EXPECT_EQ(GetDriveType(13), dtRemote);
  EXPECT_EQ(GetDriveType(1), dtNoRootDir);
  EXPECT_EQ(GetDriveType(26), dtNoRootDir);
  EXPECT_EQ(GetDriveType(-1), dtNoRootDir);

  // DiskFree counts from A as 1, whereas GetDriveType above counts from 0: C: is 3 here and 2
  // there. The 0 below answers for C: as well.
  EXPECT_EQ(DiskFree(1), -1);  // A: not ready
  EXPECT_GT(DiskFree(3), 0);   // C:
  EXPECT_EQ(DiskFree(0), DiskFree(3));
  EXPECT_EQ(DiskFree(2), -1);  // B: not mapped
  EXPECT_EQ(DiskFree(27), -1);
  // The drive stays mapped while its folder disappears. Free space then reports -1, and a search
  // reports a missing path, not an empty result.
  std::filesystem::remove(t.Host("net"));
  EXPECT_EQ(DiskFree(14), -1);
  SearchRec r;
  EXPECT_EQ(FindFirst("N:\\*.*", faAnyFile, r), errPathNotFound);
}

TEST(DosPrograms, ProgramFileAndWindowsDirectory) {
  TempDrives t;
  EXPECT_EQ(WindowsDirectory(), "C:\\WINDOWS");
  EXPECT_EQ(ProgramFileName(), "C:\\WINDOWS\\velok");
  EXPECT_EQ(ProgramFolder(), "C:\\WINDOWS\\");
  t.Add('D', "apps");
  SetProgramFileName(t.Host("apps/VELOK/velok"));
  EXPECT_EQ(ProgramFileName(), "D:\\VELOK\\velok");
  EXPECT_EQ(ProgramFolder(), "D:\\VELOK\\");
  // No mapped drive contains this path, so only its file name is kept and placed in the Windows
  // folder.
  SetProgramFileName("/opt/elsewhere/velok");
  EXPECT_EQ(ProgramFileName(), "C:\\WINDOWS\\velok");
  EXPECT_EQ(ProgramFolder(), "C:\\WINDOWS\\");
}

// Started through a link to its executable, the program is the link; through a link to another
// file, a plain path or a bare name looked up in PATH, it is its executable.
TEST(DosPrograms, ALinkToTheExecutableThatStartedTheProgramIsItsFile) {
  TempDrives t;
  std::error_code ec;
  const std::string self = std::filesystem::read_symlink("/proc/self/exe", ec).string();
  ASSERT_FALSE(ec);
  std::filesystem::create_directories(t.Host("c/ZORPAPRG/VELOK"));
  std::filesystem::create_symlink(self, t.Host("c/ZORPAPRG/VELOK/VELOK.EXE"));
  std::filesystem::create_symlink(t.Host("c/WINDOWS"), t.Host("c/OTHER"));
  // The running test binary may or may not lie on a mapped drive. If it does not, its name is
  // expected in the Windows folder, so /build/t would become C:\WINDOWS\t.
  const std::string executable =
      ToDosPath(self).value_or("C:\\WINDOWS\\" + self.substr(self.rfind('/') + 1));
  for (const auto& [command, file] : std::initializer_list<std::pair<std::string, std::string>>{
           {t.Host("c/ZORPAPRG/VELOK/VELOK.EXE"), "C:\\ZORPAPRG\\VELOK\\VELOK.EXE"},
           {t.Host("c/ZORPAPRG/VELOK/../VELOK/VELOK.EXE"), "C:\\ZORPAPRG\\VELOK\\VELOK.EXE"},
           {t.Host("c/OTHER"), executable},
           {self, executable},
           {"VELOK.EXE", executable}}) {
    SCOPED_TRACE(command);
    // Clears the name left by the previous command, so that a case cannot pass on an earlier
    // result.
    SetProgramFileName("");
    SetProgramFileFromCommand(command.c_str());
    EXPECT_EQ(ProgramFileName(), file);
  }
  const std::string cwd = std::filesystem::current_path().string();
  // A relative command is resolved against the current folder, so it must be handed over while
  // this folder is current. The old one is restored before the check, ahead of the removal of the
  // temporary folders.
  std::filesystem::current_path(t.Host("c/ZORPAPRG"));
  SetProgramFileName("");
  SetProgramFileFromCommand("./VELOK/VELOK.EXE");
  std::filesystem::current_path(cwd);
  EXPECT_EQ(ProgramFolder(), "C:\\ZORPAPRG\\VELOK\\");
}

}  // namespace
