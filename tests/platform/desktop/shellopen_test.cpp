// Opening files and programs: real processes, with a stand-in desktop viewer on PATH.
#include <gtest/gtest.h>

#include <QElapsedTimer>
#include <QTest>
#include <QThread>
#include <cstdlib>
#include <filesystem>
#include <fstream>

#include "platform/desktop/desktop.h"
#include "platform/sjis/sjis.h"
#include "tempdrives.h"

namespace velok::desktop {
namespace {

namespace fs = std::filesystem;
using sjis::J;

// Waits for a file that a detached child writes.
std::string WaitForFile(const std::string& path) {
  QElapsedTimer clock;
  clock.start();
  while (!fs::exists(path) && clock.elapsed() < 10000) QThread::msleep(10);
  // Leaves a program that writes straight to this path a moment to finish. If the file never came,
  // the read below yields an empty text.
  QThread::msleep(20);
  std::ifstream in(path, std::ios::binary);
  return std::string(std::istreambuf_iterator<char>(in), {});
}

class ShellOpenTest : public ::testing::Test {
 protected:
  void SetUp() override {
    oldPath_ = std::getenv("PATH") ? std::getenv("PATH") : "";
    drives.MakeDir("bin");
    // The script records the number of arguments and the first one as "count|argument", so a path
    // wrongly split at a blank would show a count above 1. The rename from ".part" means that a
    // reader never meets a half-written record.
    const std::string viewer = drives.WriteFile(
        "bin/xdg-open", "#!/bin/sh\nprintf '%s|%s' \"$#\" \"$1\" > \"" + drives.Host("opened") +
                            ".part\" && mv \"" + drives.Host("opened") + ".part\" \"" +
                            drives.Host("opened") + "\"\nexit \"${VELOK_TEST_OPEN_STATUS:-0}\"\n");
    // The script has to be executable to be started from PATH.
    fs::permissions(viewer, fs::perms::owner_all);
    ::setenv("PATH", (drives.Host("bin") + ":" + oldPath_).c_str(), 1);
  }
  void TearDown() override {
    ::setenv("PATH", oldPath_.c_str(), 1);
    ::unsetenv("VELOK_TEST_OPEN_STATUS");
  }

  test::TempDrives drives;
  std::string oldPath_;
};

TEST_F(ShellOpenTest, NotepadOpensTheNamedFileInTheDesktopViewer) {
  drives.WriteFile("c/WINDOWS/使い方 1.TXT", "text");
  // The outer blanks are dropped, but the one inside the name stays part of it. The lower-case
  // path finds the file on disk, whose name ends in upper-case TXT.
  EXPECT_TRUE(ShellOpen("notepad.exe", J("  c:\\windows\\使い方 1.txt "), J("C:\\WINDOWS")));
  EXPECT_EQ(WaitForFile(drives.Host("opened")), "1|" + drives.Host("c/WINDOWS/使い方 1.TXT"));
}

TEST_F(ShellOpenTest, AViewerThatFindsNoApplicationIsReportedLater) {
  drives.WriteFile("c/WINDOWS/VELOK.TXT", "text");
  // xdg-open: 0 opened, 3 no application for the file, 4 the application failed.
  const struct {
    const char* status;
    bool reported;
  } cases[] = {{"0", false}, {"3", true}, {"4", true}};
  for (const auto& c : cases) {
    // Otherwise the wait below would be met by the record of the previous row.
    fs::remove(drives.Host("opened"));
    ::setenv("VELOK_TEST_OPEN_STATUS", c.status, 1);
    QObject context;
    bool reported = false;
    // True means only that the opener was started; how it ended is learned later through the
    // callback, so all three rows expect true here.
    ASSERT_TRUE(ShellOpen("notepad.exe", " C:\\WINDOWS\\VELOK.TXT", "C:\\WINDOWS", &context,
                          [&reported] { reported = true; }));
    EXPECT_EQ(WaitForFile(drives.Host("opened")), "1|" + drives.Host("c/WINDOWS/VELOK.TXT"));
    // The report of a failure comes as soon as the opener has ended.
    QElapsedTimer clock;
    // A report that is due gets up to 10 seconds and ends the loop early, while its absence is
    // taken as shown after 300 ms. Waiting with qWait lets Qt deliver events.
    clock.start();
    while (!reported && clock.elapsed() < (c.reported ? 10000 : 300)) QTest::qWait(5);
    EXPECT_EQ(reported, c.reported) << "status " << c.status;
  }
}

TEST_F(ShellOpenTest, NoReportReachesAContextThatHasGone) {
  drives.WriteFile("c/WINDOWS/VELOK.TXT", "text");
  ::setenv("VELOK_TEST_OPEN_STATUS", "3", 1);
  bool reported = false;
  {
    // Destroyed at the end of this block, while the flag that the callback would set lives on for
    // the check.
    QObject context;
    ASSERT_TRUE(ShellOpen("notepad.exe", "C:\\WINDOWS\\VELOK.TXT", "", &context,
                          [&reported] { reported = true; }));
  }
  WaitForFile(drives.Host("opened"));
  // WaitForFile only sleeps, so this is where Qt's events run and a late report would have its
  // chance to arrive.
  QTest::qWait(300);
  EXPECT_FALSE(reported);
}

// Each of these is refused by the return value itself, unlike a viewer that starts and fails
// later. The cases are a missing file, a path on Q:, an unknown program and an empty program name.
TEST_F(ShellOpenTest, NothingStartsForAMissingFileOrProgram) {
  EXPECT_FALSE(ShellOpen("NOTEPAD.EXE", "C:\\WINDOWS\\NONE.TXT", ""));
  EXPECT_FALSE(ShellOpen("notepad.exe", "Q:\\VELOK.TXT", ""));
  EXPECT_FALSE(ShellOpen("velok-no-such-program", "x", ""));
  EXPECT_FALSE(ShellOpen("", "x", ""));
}

TEST_F(ShellOpenTest, OtherProgramsGetTheirArgumentsWithoutAShell) {
  // The arguments are split at blanks outside quotes, so touch gets two paths, each turned into a
  // host path. A shell would end the command at ";" and run "$(id)"; here both stay part of the
  // file name.
  EXPECT_TRUE(
      ShellOpen("touch", "C:\\WINDOWS\\a;b$(id).txt \"C:\\WINDOWS\\with blank.txt\"", "C:\\"));
  // touch handles its arguments in order, so once this second file exists the first one does too.
  WaitForFile(drives.Host("c/WINDOWS/with blank.txt"));
  EXPECT_TRUE(fs::exists(drives.Host("c/WINDOWS/a;b$(id).txt")));
  EXPECT_TRUE(fs::exists(drives.Host("c/WINDOWS/with blank.txt")));
}

}  // namespace
}  // namespace velok::desktop
