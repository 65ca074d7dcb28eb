// A fresh install gets the demo pieces once; a later start leaves the Windows folder alone.
#include "app/firststart.h"

#include <gtest/gtest.h>

#include "platform/dos/dos.h"
#include "tempdrives.h"

namespace velok::test {
namespace {

TEST(FirstStart, OnlyAStartWithoutSettingsBringsTheDemoPieces) {
  TempDrives drives;
  WelcomeOnFirstStart();
  for (const char* name : {"DEMO.MID", "CHIME.WAV", "WALTZ.RMI"})
    EXPECT_TRUE(dos::FileExists(std::string("C:\\WINDOWS\\") + name)) << name;

  // The user removes them; the settings file exists from the first start on.
  drives.WriteFile("c/WINDOWS/VELOK.INI", "[system]\r\nVersion=16\r\n");
  for (const char* name : {"DEMO.MID", "CHIME.WAV", "WALTZ.RMI"})
    ASSERT_TRUE(dos::DeleteFile(std::string("C:\\WINDOWS\\") + name));
  WelcomeOnFirstStart();
  for (const char* name : {"DEMO.MID", "CHIME.WAV", "WALTZ.RMI"})
    EXPECT_FALSE(dos::FileExists(std::string("C:\\WINDOWS\\") + name)) << name;
}

}  // namespace
}  // namespace velok::test
