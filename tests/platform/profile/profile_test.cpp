// The profile calls as the program makes them: file names resolved through the drive map.
#include "platform/profile/profile.h"

#include <gtest/gtest.h>
#include <sys/stat.h>

#include <chrono>
#include <climits>
#include <filesystem>

#include "platform/dos/atomicfile.h"
#include "platform/sjis/sjis.h"
#include "tempdrives.h"

namespace velok::profile {
namespace {

using sjis::J;

// Reads, writes, deletes and updates keys of INI files on temporary drives, and checks the outcome
// both through the read calls and byte for byte in the host file. A DOS name such as VELOK.INI and
// the host path c/WINDOWS/VELOK.INI reach the same file, so a test can plant text on one side and
// look at it from the other. Each test has a fixture object of its own, but the steps inside a
// test build on one another and must keep their order.
class ProfileTest : public ::testing::Test {
 protected:
  test::TempDrives drives;
};

TEST_F(ProfileTest, ABareNameLiesInTheWindowsDirectoryAndTheFirstWriteCreatesIt) {
  // Both reads come before the first write, while no file exists, so the defaults come back.
  EXPECT_EQ(GetPrivateProfileString("system", "DirNo", "1", 998, "VELOK.INI"), "1");
  EXPECT_EQ(GetPrivateProfileInt("SYSTEM", "Version", 255, "VELOK.INI"), 255);
  ASSERT_TRUE(WritePrivateProfileString("system", "CPATH", J("C:\\音楽"), "VELOK.INI"));
  EXPECT_EQ(drives.ReadFile("c/WINDOWS/VELOK.INI"), "[system]\r\nCPATH=" + J("C:\\音楽") + "\r\n");
  // Section, key and file name are spelled in another case than when written, and must still
  // match.
  EXPECT_EQ(GetPrivateProfileString("SYSTEM", "cpath", "", 998, "velok.ini"), J("C:\\音楽"));
  EXPECT_EQ(ProfileHostPath("VELOK.INI"), drives.Host("c/WINDOWS/VELOK.INI"));
}

TEST_F(ProfileTest, ADosPathWithADriveIsResolvedThroughTheDriveMap) {
  drives.Add('D', "d");
  drives.MakeDir("d/Conf");
  // The existing folder keeps its spelling Conf though the path says CONF, while the new file
  // takes the name as given.
  ASSERT_TRUE(WritePrivateProfileString("a", "k", "v", "D:\\CONF\\X.INI"));
  EXPECT_EQ(drives.ReadFile("d/Conf/X.INI"), "[a]\r\nk=v\r\n");
  EXPECT_EQ(GetPrivateProfileString("a", "k", "", 10, "d:\\conf\\x.ini"), "v");
}

TEST_F(ProfileTest, AnUnreachableFileGivesTheDefaultAndRefusesWrites) {
  // An unmapped drive, a missing folder and an empty name.
  for (const char* name : {"Q:\\X.INI", "C:\\NOFOLDER\\X.INI", ""}) {
    EXPECT_EQ(GetPrivateProfileString("a", "k", "dflt", 998, name), "dflt") << name;
    EXPECT_FALSE(WritePrivateProfileString("a", "k", "v", name)) << name;
  }
}

// A settings file that is there but cannot be read (a FIFO, one larger than any settings file)
// reads as missing and is never written over: a write from nothing would lose what it holds.
TEST_F(ProfileTest, AFileThatCannotBeReadIsNeverWrittenOver) {
  drives.MakeDir("c/CONF");
  const std::string fifo = drives.Host("c/CONF/FIFO.INI");
  // Opening a FIFO for reading normally blocks until a writer comes, so a plain open would hang
  // the test.
  ASSERT_EQ(::mkfifo(fifo.c_str(), 0600), 0);
  // The key stands at the very front with the value 2, so getting the default 1 shows that no part
  // of the file was used.
  const std::string large =
      "[system]\r\nDirNo=2\r\n;" + std::string(dos::kTextFileBytes, 'x') + "\r\n";
  drives.WriteFile("c/CONF/LARGE.INI", large);
  for (const char* name : {"C:\\CONF\\FIFO.INI", "C:\\CONF\\LARGE.INI"}) {
    EXPECT_EQ(GetPrivateProfileString("system", "DirNo", "1", 998, name), "1") << name;
    EXPECT_FALSE(WritePrivateProfileString("system", "DirNo", "3", name)) << name;
    EXPECT_FALSE(WritePrivateProfileStrings("system", {{"DirNo", "3"}}, name)) << name;
    // The callback always supplies a value, so a false result comes from the file and not from the
    // callback.
    EXPECT_FALSE(UpdatePrivateProfileString(
        "system", "DirNo", [](const auto&) { return std::optional<std::string>("3"); }, name))
        << name;
  }
  EXPECT_TRUE(std::filesystem::is_fifo(fifo));
  EXPECT_EQ(drives.ReadFile("c/CONF/LARGE.INI"), large);
}

TEST_F(ProfileTest, DeletingAKeyKeepsEverythingElse) {
  drives.WriteFile("c/WINDOWS/VELOK.INI", "; mine\r\n[system]\r\nWN=1,2\r\nFP=3,4\r\n");
  ASSERT_TRUE(WritePrivateProfileString("system", "wn", std::nullopt, "VELOK.INI"));
  EXPECT_EQ(drives.ReadFile("c/WINDOWS/VELOK.INI"), "; mine\r\n[system]\r\nFP=3,4\r\n");
  EXPECT_EQ(GetPrivateProfileString("system", "WN", "", 998, "VELOK.INI"), "");
  // Deleting from a file that does not exist succeeds, as there is nothing to remove, and must not
  // create the file.
  EXPECT_TRUE(WritePrivateProfileString("system", "WN", std::nullopt, "NEW.INI"));
  EXPECT_FALSE(std::filesystem::exists(drives.Host("c/WINDOWS/NEW.INI")));
}

// Several keys in one replacement: written and deleted in order, the rest of the file kept, and
// no write at all when the file holds the values already or comes out as it was; an entry that
// cannot be held writes none of them.
TEST_F(ProfileTest, SeveralKeysAreWrittenTogetherOrNotAtAll) {
  const std::string path = "c/WINDOWS/VELOK.INI";
  drives.WriteFile(path, "; mine\r\n[system]\r\nWN=1,2\r\nFP=3,4\r\n[other]\r\nFP=5\r\n");
  // FP goes from 3,4 to 7,8 to 9,9 in its old place, WN disappears, and CPATH is new and lands at
  // the end of its section, before [other], whose own FP stays 5.
  const ProfileEdits edits = {
      {"FP", "7,8"}, {"WN", std::nullopt}, {"CPATH", "C:\\"}, {"FP", "9,9"}};
  ASSERT_TRUE(WritePrivateProfileStrings("system", edits, "VELOK.INI"));
  const std::string written = "; mine\r\n[system]\r\nFP=9,9\r\nCPATH=C:\\\r\n[other]\r\nFP=5\r\n";
  EXPECT_EQ(drives.ReadFile(path), written);
  const auto stamp = std::filesystem::last_write_time(drives.Host(path));
  // Setting the time back an hour exposes a rewrite with identical bytes, which comparing the
  // contents would miss.
  std::filesystem::last_write_time(drives.Host(path), stamp - std::chrono::hours(1));
  ASSERT_TRUE(
      WritePrivateProfileStrings("system", {{"FP", "9,9"}, {"WN", std::nullopt}}, "VELOK.INI"));
  EXPECT_EQ(std::filesystem::last_write_time(drives.Host(path)), stamp - std::chrono::hours(1));
  // FP alone would be valid and comes first, so the unchanged file shows that one bad entry holds
  // back those before it.
  EXPECT_FALSE(
      WritePrivateProfileStrings("system", {{"FP", "1,1"}, {"CPATH", "a\nb"}}, "VELOK.INI"));
  EXPECT_EQ(drives.ReadFile(path), written);
  // Edits that end where the file stands (a key deleted and written back last, as it was) write
  // nothing either.
  drives.WriteFile(path, "[system]\r\nFP=3,4\r\nWN=1\r\n");
  // WN is the last key of its section, so deleting and appending it restores the same order.
  std::filesystem::last_write_time(drives.Host(path), stamp - std::chrono::hours(2));
  ASSERT_TRUE(
      WritePrivateProfileStrings("system", {{"WN", std::nullopt}, {"WN", "1"}}, "VELOK.INI"));
  EXPECT_EQ(drives.ReadFile(path), "[system]\r\nFP=3,4\r\nWN=1\r\n");
  EXPECT_EQ(std::filesystem::last_write_time(drives.Host(path)), stamp - std::chrono::hours(2));
}

TEST_F(ProfileTest, ValuesAreCutToTheBufferWithoutSplittingACharacter) {
  drives.WriteFile("c/WINDOWS/VELOK.INI", "[a]\r\nk=AB" + J("音楽") + "\r\n");
  EXPECT_EQ(GetPrivateProfileString("a", "k", "", 998, "VELOK.INI"), "AB" + J("音楽"));
  // Each kanji takes two bytes, so size 4 holds AB and one kanji with no room set aside for a
  // terminator. Size 5 would split the second kanji, so its first byte is dropped too.
  EXPECT_EQ(GetPrivateProfileString("a", "k", "", 4, "VELOK.INI"), "AB" + J("音"));
  EXPECT_EQ(GetPrivateProfileString("a", "k", "", 5, "VELOK.INI"), "AB" + J("音"));
  EXPECT_EQ(GetPrivateProfileString("a", "k", "", 0, "VELOK.INI"), "");
  EXPECT_EQ(GetPrivateProfileString("a", "x", "default", 3, "VELOK.INI"), "def");
}

TEST_F(ProfileTest, IntegersReadTheLeadingDigits) {
  struct Case {
    std::string value;
    int expected;
  };
  // A minus sign counts but a plus does not, text without leading digits gives the default 77, and
  // values out of range stop at the limits of int.
  const Case cases[] = {{"16", 16},
                        {"-3", -3},
                        {"12abc", 12},
                        {"abc", 77},
                        {"", 77},
                        {"-", 77},
                        {"1,2", 1},
                        {"+5", 77},
                        {"99999999999", INT_MAX},
                        {"007", 7},
                        {"-99999999999", INT_MIN}};
  for (const Case& c : cases) {
    ASSERT_TRUE(WritePrivateProfileString("a", "n", c.value, "VELOK.INI"));
    EXPECT_EQ(GetPrivateProfileInt("a", "n", 77, "VELOK.INI"), c.expected) << c.value;
  }
  EXPECT_EQ(GetPrivateProfileInt("a", "missing", 77, "VELOK.INI"), 77);
}

TEST_F(ProfileTest, UpdateSeesTheCurrentValueAndCanDelete) {
  std::vector<std::optional<std::string>> seen;
  // Records what it is handed: first nothing, which yields 1, then 1, which yields 1,2.
  const auto append = [&](const std::optional<std::string>& old) -> std::optional<std::string> {
    seen.push_back(old);
    return old ? *old + ",2" : "1";
  };
  ASSERT_TRUE(UpdatePrivateProfileString("system", "WN", append, "VELOK.INI"));
  ASSERT_TRUE(UpdatePrivateProfileString("system", "WN", append, "VELOK.INI"));
  EXPECT_EQ(GetPrivateProfileString("system", "WN", "", 998, "VELOK.INI"), "1,2");
  // One call per update; the assertion also guards the indexing below.
  ASSERT_EQ(seen.size(), 2u);
  EXPECT_EQ(seen[0], std::nullopt);
  EXPECT_EQ(seen[1], "1");
  // An empty optional deletes the key, but its section header stays.
  ASSERT_TRUE(UpdatePrivateProfileString(
      "system", "WN", [](const auto&) { return std::optional<std::string>(); }, "VELOK.INI"));
  EXPECT_EQ(drives.ReadFile("c/WINDOWS/VELOK.INI"), "[system]\r\n");
}

TEST_F(ProfileTest, TheLockNestsWithinOneProcess) {
  bool ran = false;
  // Both calls inside work on the file whose lock is already held.
  WithProfileLock("VELOK.INI", [&] {
    ASSERT_TRUE(UpdatePrivateProfileString(
        "system", "WN", [](const auto&) { return std::optional<std::string>("1"); }, "VELOK.INI"));
    ASSERT_TRUE(WritePrivateProfileString("system", "FP", "1,1", "VELOK.INI"));
    // A failed ASSERT leaves only the lambda, so this flag tells the test body that the end was
    // reached.
    ran = true;
  });
  EXPECT_TRUE(ran);
  EXPECT_EQ(drives.ReadFile("c/WINDOWS/VELOK.INI"), "[system]\r\nWN=1\r\nFP=1,1\r\n");
}

}  // namespace
}  // namespace velok::profile
