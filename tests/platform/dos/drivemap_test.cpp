/*
 * Checks how the text of a drive map becomes drive letters with host folders, how a mount table is
 * searched for network file systems and removable media, and how the map in use is loaded. The
 * parser and mount-table tests hand in text and compare what comes back. The loading tests first
 * point environment variables at a temporary folder, then call LoadDriveMap, and only then ask
 * FindDrive, GetDriveType or VolumeLabel, which answer from the map that was loaded. That map
 * outlives a single test, so the environment helper resets it when it is destroyed.
 */
#include <gtest/gtest.h>
#include <sys/stat.h>

#include <QTemporaryDir>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <sstream>

#include "platform/dos/dos.h"
#include "platform/dos/mounts.h"
#include "platform/sjis/sjis.h"
#include "scopedenv.h"

namespace {

using namespace velok::dos;
namespace fs = std::filesystem;

// The expected entries stand in letter order, because the test sorts what was parsed before it
// compares by index.
struct ParseCase {
  const char* text;
  std::vector<DriveEntry> expected;
};

bool Same(const DriveEntry& a, const DriveEntry& b) {
  return a.letter == b.letter && a.hostRoot == b.hostRoot && a.type == b.type && a.label == b.label;
}

TEST(DriveMap, ParsesEntriesAndSkipsMalformedOnes) {
  const std::string music = velok::sjis::J("音楽");
  // Semicolons and newlines both separate entries. In the second case the lower-case c comes out
  // as C, "/a/" loses its last slash and "/b//x/" becomes "/b/x", while the carriage return, the
  // comment and the blank line yield nothing. The blanks around "F = /n , remote" are dropped, and
  // the label takes the rest of the entry, so "A,B" keeps its comma.
  const std::vector<ParseCase> cases = {
      {"C=/tmp/t/c;D=/tmp/t/music,label=MUSIC",
       {{'C', "/tmp/t/c", dtFixed, ""}, {'D', "/tmp/t/music", dtFixed, "MUSIC"}}},
      {"c=/a/\nE=/b//x/,removable\r\n# comment\n\n  F = /n , remote , label=A,B ",
       {{'C', "/a", dtFixed, ""}, {'E', "/b/x", dtRemovable, ""}, {'F', "/n", dtRemote, "A,B"}}},
      {"Z=/;Y=/y,fixed,label=音楽", {{'Y', "/y", dtFixed, music}, {'Z', "/", dtFixed, ""}}},
      {"C=/first;c=/second", {{'C', "/first", dtFixed, ""}}},
      {"C:=/x", {{'C', "/x", dtFixed, ""}}},
      // malformed: no '=', no letter, two letters, a digit, relative or empty folder, unknown or
      // doubled option
      {"C/x;=/x;CD=/x;1=/x;E=relative;F=;G=/g,floppy;H=/h,fixed,remote;I=/i",
       {{'I', "/i", dtFixed, ""}}},
  };
  for (const ParseCase& c : cases) {
    std::vector<DriveEntry> got = ParseDriveMap(c.text);
    // The order of the parser's result is not under test here: the third case names Z before Y,
    // and comparing by index needs one fixed order.
    std::sort(got.begin(), got.end(),
              [](const DriveEntry& a, const DriveEntry& b) { return a.letter < b.letter; });
    // This has to stop the test on a mismatch, since the loop below runs to got.size() and would
    // read past the end of a shorter expected list.
    ASSERT_EQ(got.size(), c.expected.size()) << c.text;
    for (std::size_t i = 0; i < got.size(); ++i)
      EXPECT_TRUE(Same(got[i], c.expected[i]))
          << c.text << " entry " << i << ": " << got[i].letter << "=" << got[i].hostRoot
          << " label " << got[i].label;
  }
}

TEST(DriveMap, ALetterGivenTwiceKeepsItsFirstFolderAndSaysWhichEntryWasIgnored) {
  testing::internal::CaptureStderr();
  // The lower-case c is the same drive as the C before it, so the third entry is dropped along
  // with its label and two drives remain.
  const auto drives = ParseDriveMap("C=/first\nD=/d\nc=/second,label=X");
  const std::string said = testing::internal::GetCapturedStderr();
  ASSERT_EQ(drives.size(), 2u);
  EXPECT_EQ(drives[0].hostRoot, "/first");
  EXPECT_NE(said.find("\"c=/second,label=X\" is ignored"), std::string::npos) << said;
}

// Every entry the map does not take is named on standard error with why, once, and an entry it
// takes is not named.
TEST(DriveMap, EveryEntryNotTakenIsReportedWithTheReason) {
  struct Case {
    const char* entry;
    const char* reason;
  };
  // A comma ends the folder, even where it was meant as part of the name: "N=/srv/c,d" is read as
  // the folder /srv/c with an option "d", and that unknown option costs the whole entry.
  const Case cases[] = {{"C/x", "no \"=\""},
                        {"=/x", "no drive letter"},
                        {"CD=/x", "no drive letter"},
                        {"1=/x", "no drive letter"},
                        {"Q=relative", "no absolute folder"},
                        {"F=", "no absolute folder"},
                        {"N=/srv/c,d", "\"d\" is no drive type"},
                        {"G=/g,floppy", "\"floppy\" is no drive type"},
                        {"H=/h,fixed,remote", "more than one drive type"}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.entry);
    testing::internal::CaptureStderr();
    const auto drives = ParseDriveMap(std::string(c.entry) + "\nI=/i");
    const std::string said = testing::internal::GetCapturedStderr();
    ASSERT_EQ(drives.size(), 1u);
    EXPECT_EQ(said,
              std::string("velok: drive map: \"") + c.entry + "\" is ignored: " + c.reason + "\n");
  }
}

TEST(DriveMap, TildeIsTheHomeFolder) {
  const auto drives = ParseDriveMap("M=~/music");
  ASSERT_EQ(drives.size(), 1u);
  EXPECT_EQ(drives[0].hostRoot, std::string(std::getenv("HOME")) + "/music");
}

// Each row gives a device, a mount point, a file system type and options. The doubled backslash
// puts the four characters \040 into the text, which is how a mount table writes a space inside a
// path.
const char* const kMountTable =
    "/dev/sda1 / ext4 rw 0 0\n"
    "server:/export /mnt/nfs nfs4 rw 0 0\n"
    "/dev/sdb1 /mnt/nfs/local ext4 rw 0 0\n"
    "//nas/music /srv/My\\040Music cifs rw 0 0\n"
    "me@host:/x /home/me/remote fuse.sshfs rw 0 0\n"
    "/dev/sdc1 /media/me/USB\\040STICK vfat rw 0 0\n"
    "/dev/sdd1 /run/media/me/CARD exfat rw 0 0\n"
    "/dev/sde1 /media/other/THEIRS vfat rw 0 0\n"
    "/dev/sdf1 /media/me/deep/er vfat rw 0 0\n";

TEST(Mounts, NetworkFileSystemsAndMediaFromTheMountTable) {
  using velok::dos::detail::MountedMedia;
  using velok::dos::detail::OnNetworkFileSystem;
  EXPECT_TRUE(OnNetworkFileSystem("/mnt/nfs", kMountTable));
  EXPECT_TRUE(OnNetworkFileSystem("/mnt/nfs/a/b", kMountTable));
  // Two mount points contain this path, /mnt/nfs on nfs4 and /mnt/nfs/local on ext4. The deeper
  // one decides, so the path is local.
  EXPECT_FALSE(OnNetworkFileSystem("/mnt/nfs/local/x", kMountTable));
  // A mount point matches whole path components only: /mnt/nfsx merely begins with the same
  // letters and belongs to the ext4 root.
  EXPECT_FALSE(OnNetworkFileSystem("/mnt/nfsx", kMountTable));
  EXPECT_TRUE(OnNetworkFileSystem("/srv/My Music/jazz", kMountTable));
  EXPECT_TRUE(OnNetworkFileSystem("/home/me/remote", kMountTable));
  EXPECT_FALSE(OnNetworkFileSystem("/home/me", kMountTable));
  // Only folders directly below /media/me and /run/media/me count for this user. The medium of
  // "other" and the mount at /media/me/deep/er are left out, and \040 comes back as a space.
  EXPECT_EQ(MountedMedia("me", kMountTable),
            (std::vector<std::string>{"/media/me/USB STICK", "/run/media/me/CARD"}));
}

// Environment variables for one test, and a drive map read afresh after it.
struct ScopedEnv : velok::test::ScopedEnv {
  ~ScopedEnv() { SetDriveMap({}); }
};

// A home where VELOK has not run yet: no VELOK_DRIVES, and HOME and the XDG folders in a
// temporary folder.
struct FreshHome {
  FreshHome() {
    // A map in this variable would stand in for the one in drives.conf, which the tests using this
    // home are about.
    env.Set("VELOK_DRIVES", nullptr);
    env.Set("XDG_CONFIG_HOME", (root + "/config").c_str());
    env.Set("XDG_DATA_HOME", (root + "/data").c_str());
    env.Set("HOME", (root + "/home").c_str());
  }
  // The order of these members matters: root is built from tmp and conf from root. Destruction
  // runs backwards, so env resets the drive map before tmp removes the folders it points to.
  QTemporaryDir tmp;
  const std::string root = tmp.path().toStdString();
  const std::string conf = root + "/config/velok/drives.conf";
  ScopedEnv env;
};

TEST(DriveMap, EnvironmentVariableIsTheWholeMap) {
  QTemporaryDir tmp;
  const std::string root = tmp.path().toStdString();
  fs::create_directories(root + "/c/windows");
  ScopedEnv env;
  env.Set("VELOK_DRIVES",
          (std::string("C=") + root + "/c;Q=" + root + "/q,remote,label=NET").c_str());
  LoadDriveMap();
  ASSERT_EQ(DriveMap().size(), 2u);
  EXPECT_EQ(FindDrive('c')->hostRoot, root + "/c");
  // GetDriveType counts from A as 0, so 16 is Q and 3 is D, which this map does not have.
  EXPECT_EQ(GetDriveType(16), dtRemote);
  EXPECT_EQ(GetDriveType(3), dtNoRootDir);
  // "windows" already stands for C:\WINDOWS; no second folder is made.
  EXPECT_FALSE(fs::exists(root + "/c/WINDOWS"));
  EXPECT_TRUE(DirectoryExists("C:\\WINDOWS"));
  // The private drive is made when it is missing.
  env.Set("VELOK_DRIVES", ("C=" + root + "/new/c").c_str());
  // Neither new nor new/c exists yet, so this load has to make the missing parents as well as the
  // WINDOWS folder.
  LoadDriveMap();
  EXPECT_TRUE(fs::is_directory(root + "/new/c/WINDOWS"));
}

TEST(DriveMap, FirstRunWritesTheDefaultsAndMakesTheWindowsFolder) {
  const FreshHome home;
  const std::string& root = home.root;
  const std::string& conf = home.conf;
  LoadDriveMap();
  ASSERT_TRUE(fs::exists(conf));
  // FindDrive returns null for a letter that is not mapped, so each letter is asserted before its
  // folder is read.
  ASSERT_NE(FindDrive('C'), nullptr);
  EXPECT_EQ(FindDrive('C')->hostRoot, root + "/data/velok/drive_c");
  EXPECT_TRUE(fs::is_directory(root + "/data/velok/drive_c/WINDOWS"));
  ASSERT_NE(FindDrive('D'), nullptr);
  EXPECT_EQ(FindDrive('D')->hostRoot, root + "/home");
  ASSERT_NE(FindDrive('Z'), nullptr);
  EXPECT_EQ(FindDrive('Z')->hostRoot, "/");

  // The file is the map from then on: an edit is read back, and it is not overwritten.
  std::ofstream(conf) << "C=" << root << "/data/velok/drive_c\nM=" << root << "/home,label=HOME\n";
  // The temporary stream above is closed at the end of its statement, so the edited text is in the
  // file before this load reads it.
  LoadDriveMap();
  ASSERT_NE(FindDrive('M'), nullptr);
  // The edited file lists only C and M. Z is gone because the defaults are not mixed into a map
  // that already exists.
  EXPECT_EQ(FindDrive('Z'), nullptr);
  EXPECT_EQ(VolumeLabel('M'), "HOME");
  std::ifstream in(conf);
  std::stringstream text;
  text << in.rdbuf();
  EXPECT_NE(text.str().find("label=HOME"), std::string::npos);
}

// A drive map that is a FIFO is not waited on: the defaults hold for this run, and the FIFO
// stays.
TEST(DriveMap, AMapThatIsAFifoGivesTheDefaults) {
  const FreshHome home;
  const std::string& root = home.root;
  const std::string& conf = home.conf;
  // The folder must be there first, because mkfifo does not make missing parents.
  fs::create_directories(root + "/config/velok");
  ASSERT_EQ(::mkfifo(conf.c_str(), 0600), 0);
  LoadDriveMap();
  ASSERT_NE(FindDrive('C'), nullptr);
  EXPECT_EQ(FindDrive('C')->hostRoot, root + "/data/velok/drive_c");
  EXPECT_TRUE(fs::is_fifo(conf));
}

}  // namespace
