// The demo pieces of a fresh install: written when missing, playable, and played at the first
// press of "再生" in the Windows directory.
#include "playback/demopieces.h"

#include <gtest/gtest.h>

#include "platform/dos/dos.h"
#include "platform/mci/mci.h"
#include "playfixture.h"
#include "ui/listbox.h"

namespace velok::test {
namespace {

class DemoPiecesTest : public PlayFixture {};

TEST_F(DemoPiecesTest, MissingPiecesAreWrittenAndAUsersFileIsKept) {
  drives.WriteFile("c/WINDOWS/chime.wav", "mine");
  InstallDemoPieces("C:\\WINDOWS");
  EXPECT_EQ(drives.ReadFile("c/WINDOWS/chime.wav"), "mine");
  for (const char* name : {"DEMO.MID", "WALTZ.RMI"}) {
    SCOPED_TRACE(name);
    const std::string path = std::string("C:\\WINDOWS\\") + name;
    ASSERT_TRUE(dos::FileExists(path));
    std::string length;
    ASSERT_EQ(mci::mciSendString("open \"" + path + "\" alias d wait", nullptr, 0, 0), 0u);
    ASSERT_EQ(mci::mciSendString("status d length", &length, 30, 0), 0u);
    mci::mciSendString("close d", nullptr, 0, 0);
    EXPECT_GT(std::stoi(length), 5000);
  }
  EXPECT_FALSE(dos::FileExists("C:\\WINDOWS\\CHIME.WAV.tmp"));
  // A folder that is not there is left alone.
  InstallDemoPieces("C:\\NOWHERE");
  EXPECT_FALSE(dos::DirectoryExists("C:\\NOWHERE"));
}

TEST_F(DemoPiecesTest, FirstPressOfPlayOnAFreshInstallPlaysADemoPiece) {
  InstallDemoPieces("C:\\WINDOWS");
  drives.WriteFile("c/WINDOWS/VELOK.INI", "[system]\r\nVersion=16\r\nTEMPLZH=C:\\WINDOWS\r\n");
  Start();
  EXPECT_EQ(ui().ListBox4->Count(), 3) << "the Windows directory lists the three pieces";
  onStart_ = [&](int) { ui().Button5->click(); };
  ui().Button2->click();
  ASSERT_TRUE(WaitIdle());
  ASSERT_EQ(started_.size(), 1u);
  EXPECT_TRUE(started_[0] == "DEMO.MID" || started_[0] == "CHIME.WAV" || started_[0] == "WALTZ.RMI")
      << started_[0];
}

}  // namespace
}  // namespace velok::test
