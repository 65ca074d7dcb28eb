// Opening files and programs: real processes, and the real xdg-utils and GIO on a desktop with
// stand-in applications.
#include <gtest/gtest.h>

#include <QElapsedTimer>
#include <QTest>
#include <QThread>
#include <cstdlib>
#include <filesystem>
#include <fstream>

#include "platform/desktop/desktop.h"
#include "platform/sjis/sjis.h"
#include "scopedenv.h"
#include "standindesktop.h"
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
  ShellOpenTest() {
    fs::create_directories(drives.Host("run"));
    env.Set("XDG_RUNTIME_DIR", drives.Host("run").c_str());
  }
  test::TempDrives drives;
  test::StandInDesktop desktop{drives};
  test::ScopedEnv env;  // texts handed over go to the test's own runtime folder
};

TEST_F(ShellOpenTest, NotepadOpensTheNamedFileInTheDesktopsTextEditor) {
  drives.WriteFile("c/WINDOWS/使い方 1.TXT", "text");
  EXPECT_TRUE(ShellOpen("notepad.exe", J("  c:\\windows\\使い方 1.txt "), J("C:\\WINDOWS")));
  EXPECT_EQ(WaitForFile(desktop.EditorRecord()), drives.Host("c/WINDOWS/使い方 1.TXT") + "\n");
}

// The text goes to the application for plain text whatever it holds: one that reads as a page
// or a script is not given to the browser or to the scripts' handler. A text that is not UTF-8
// goes as its rendering, which the browser is not given either.
TEST_F(ShellOpenTest, NotepadOpensAnyContentAsPlainText) {
  const struct {
    const char* content;
    bool rendered;
  } cases[] = {{"<!DOCTYPE html>\n<html><body><p>usage</p></body></html>\n", false},
               {"#!/bin/sh\necho usage\n", false},
               {"\x89PNG\r\n\x1a\n", true}};
  for (const auto& c : cases) {
    SCOPED_TRACE(c.content);
    fs::remove(desktop.EditorRecord());
    fs::remove(desktop.BrowserRecord());
    drives.WriteFile("c/WINDOWS/VELOK.TXT", c.content);
    ASSERT_TRUE(ShellOpen("notepad.exe", "C:\\WINDOWS\\VELOK.TXT", "C:\\WINDOWS"));
    EXPECT_EQ(WaitForFile(desktop.EditorRecord()),
              drives.Host(c.rendered ? "run/velok/VELOK.TXT" : "c/WINDOWS/VELOK.TXT") + "\n");
    EXPECT_FALSE(fs::exists(desktop.BrowserRecord())) << WaitForFile(desktop.BrowserRecord());
  }
}

TEST_F(ShellOpenTest, AnEditorThatCannotBeLaunchedIsReportedLaterAndNoneAtOnce) {
  drives.WriteFile("c/WINDOWS/VELOK.TXT", "text");
  QObject context;
  bool reported = false;
  ASSERT_TRUE(ShellOpen("notepad.exe", " C:\\WINDOWS\\VELOK.TXT", "C:\\WINDOWS", &context,
                        [&reported] { reported = true; }));
  WaitForFile(desktop.EditorRecord());
  QTest::qWait(300);
  EXPECT_FALSE(reported);

  desktop.BreakEditor();
  ASSERT_TRUE(ShellOpen("notepad.exe", " C:\\WINDOWS\\VELOK.TXT", "C:\\WINDOWS", &context,
                        [&reported] { reported = true; }));
  EXPECT_TRUE(QTest::qWaitFor([&] { return reported; }, 10000));

  desktop.RemoveEditor();
  EXPECT_FALSE(ShellOpen("notepad.exe", " C:\\WINDOWS\\VELOK.TXT", "C:\\WINDOWS"));
}

TEST_F(ShellOpenTest, NoReportReachesAContextThatHasGone) {
  drives.WriteFile("c/WINDOWS/VELOK.TXT", "text");
  desktop.BreakEditor();
  bool reported = false;
  {
    QObject context;
    ASSERT_TRUE(ShellOpen("notepad.exe", "C:\\WINDOWS\\VELOK.TXT", "", &context,
                          [&reported] { reported = true; }));
  }
  QTest::qWait(1000);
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
