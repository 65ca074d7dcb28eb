#include <gtest/gtest.h>

#include <chrono>
#include <filesystem>

#include "platform/dos/dos.h"
#include "platform/sjis/sjis.h"
#include "tempdrives.h"

namespace {

using namespace velok::dos;
using velok::sjis::J;
using velok::test::TempDrives;

TEST(DosPaths, ResolvesWithoutRegardToCaseAndPrefersTheExactName) {
  TempDrives t;
  const std::string mixed = t.WriteFile("c/Music/Song.MID", "x");
  t.WriteFile("c/Music/both.mid", "lower");
  const std::string upper = t.WriteFile("c/Music/BOTH.MID", "upper");

  EXPECT_EQ(ToHostPath("C:\\MUSIC\\SONG.MID"), mixed);
  EXPECT_EQ(ToHostPath("c:\\music\\song.mid"), mixed);
  EXPECT_EQ(ToHostPath("C:\\Music\\BOTH.MID"), upper);
  EXPECT_EQ(ToHostPath("C:\\Music\\both.mid"), t.Host("c/Music/both.mid"));
  // The first case-insensitive match in host byte order: "BOTH.MID" sorts before "both.mid".
  EXPECT_EQ(ToHostPath("C:\\music\\Both.Mid"), upper);
  // A missing last name is kept as given, so that it can be created; a missing folder fails.
  EXPECT_EQ(ToHostPath("C:\\MUSIC\\New.Txt"), t.Host("c/Music/New.Txt"));
  EXPECT_EQ(ToHostPath("C:\\NOWHERE\\New.Txt"), std::nullopt);
  EXPECT_EQ(ToHostPath("C:\\MUSIC\\SONG.MID\\X"), std::nullopt);
  EXPECT_EQ(ToHostPath("Q:\\"), std::nullopt);
}

TEST(DosPaths, SeesFilesMadeAfterTheFolderWasCached) {
  TempDrives t;
  t.MakeDir("c/Box");
  EXPECT_FALSE(FileExists("C:\\BOX\\LATE.WAV"));
  // Give the folder an older time, as a folder that has settled would have, so that the cached
  // listing is trusted; then a change must still be seen through the new modification time.
  const auto old = std::filesystem::file_time_type::clock::now() - std::chrono::hours(1);
  std::filesystem::last_write_time(t.Host("c/Box"), old);
  EXPECT_FALSE(FileExists("C:\\BOX\\LATE.WAV"));
  t.WriteFile("c/Box/Late.wav", "x");
  EXPECT_TRUE(FileExists("C:\\BOX\\LATE.WAV"));
  std::filesystem::rename(t.Host("c/Box/Late.wav"), t.Host("c/Box/Other.wav"));
  EXPECT_FALSE(FileExists("C:\\BOX\\LATE.WAV"));
  EXPECT_TRUE(FileExists("C:\\box\\other.WAV"));
}

TEST(DosPaths, ResolvedFoldersFollowRenamesAndNewExactNames) {
  TempDrives t;
  t.WriteFile("c/Box/Sub/a.mid", "x");
  // Settled folders, so that what was resolved is kept and must be checked again; each change
  // leaves another time, as a real one would.
  auto old = std::filesystem::file_time_type::clock::now() - std::chrono::hours(1);
  const auto settle = [&] {
    old += std::chrono::seconds(1);
    for (const char* f : {"c", "c/Box"}) std::filesystem::last_write_time(t.Host(f), old);
  };
  settle();
  SearchRec r;
  for (int round = 0; round < 2; ++round) {
    EXPECT_EQ(ToHostPath("C:\\box\\sub\\A.MID"), t.Host("c/Box/Sub/a.mid"));
    ASSERT_TRUE(ChDir("C:\\box\\sub"));
    EXPECT_EQ(FindFirst("C:\\box\\sub\\*.MID", 0, r), errNone);
  }
  // The exact name now exists: it wins over the one chosen by letter case.
  std::filesystem::create_directory(t.Host("c/Box/sub"));
  EXPECT_EQ(ToHostPath("C:\\box\\sub\\A.MID"), t.Host("c/Box/sub/A.MID"));
  EXPECT_EQ(FindFirst("C:\\box\\sub\\*.MID", 0, r), errFileNotFound);
  std::filesystem::remove(t.Host("c/Box/sub"));
  settle();
  EXPECT_EQ(ToHostPath("C:\\box\\sub\\A.MID"), t.Host("c/Box/Sub/a.mid"));
  // Renamed: the old spelling goes on to the new name; removed: the folder is gone.
  std::filesystem::rename(t.Host("c/Box/Sub"), t.Host("c/Box/SUB"));
  settle();
  EXPECT_EQ(ToHostPath("C:\\box\\sub\\A.MID"), t.Host("c/Box/SUB/a.mid"));
  std::filesystem::rename(t.Host("c/Box/SUB"), t.Host("c/Box/Other"));
  settle();
  EXPECT_FALSE(ChDir("C:\\box\\sub"));
  EXPECT_EQ(FindFirst("C:\\box\\sub\\*.MID", 0, r), errPathNotFound);
  // A folder made anew under the same name is a new folder.
  t.WriteFile("c/Box/Sub/b.mid", "x");
  settle();
  EXPECT_EQ(FindFirst("C:\\box\\sub\\*.MID", 0, r), errNone);
  EXPECT_EQ(r.name, "b.mid");
  FindClose(r);
  // Going on from a known parent keeps what the parent's names depend on.
  t.MakeDir("c/Box/Deep");
  settle();
  ASSERT_TRUE(ChDir("C:\\box"));
  ASSERT_TRUE(ChDir("C:\\box\\deep"));
  std::filesystem::create_directory(t.Host("c/box"));
  EXPECT_FALSE(ChDir("C:\\box\\deep"));
}

TEST(DosPaths, AKnownParentsListingPrefersTheExactNameToo) {
  TempDrives t;
  for (const char* f : {"c/Box/Sub/a.mid", "c/Box/SUB/b.mid", "c/Box/sUB/c.mid"})
    t.WriteFile(f, "x");
  const auto old = std::filesystem::file_time_type::clock::now() - std::chrono::hours(1);
  for (const char* f : {"c", "c/Box"}) std::filesystem::last_write_time(t.Host(f), old);
  struct Case {
    const char* dos;
    const char* host;
  } cases[] = {
      {"C:\\BOX\\Sub", "c/Box/Sub"},
      {"C:\\BOX\\SUB", "c/Box/SUB"},
      {"C:\\BOX\\sUB", "c/Box/sUB"},
      {"C:\\BOX\\sub", "c/Box/SUB"},  // no exact name: the first in byte order
  };
  // Each child is looked up from its known parent: first by its name, then (with everything
  // forgotten and the parent's names read) in the parent's listing.
  for (const bool listed : {false, true}) {
    SetDriveMap(DriveMap());
    ASSERT_TRUE(ChDir("C:\\BOX"));
    if (listed) {
      SearchRec r;
      ASSERT_EQ(FindFirst("C:\\BOX\\*", faDirectory, r), errNone);
    }
    for (const Case& c : cases) {
      EXPECT_EQ(ToHostPath(c.dos), t.Host(c.host)) << c.dos << listed;
      EXPECT_EQ(ToHostPath(std::string(c.dos) + "\\X"), t.Host(std::string(c.host) + "/X"))
          << c.dos << listed;
    }
  }
}

TEST(DosPaths, NamesOutsideCp932RoundTripThroughTheirDosForm) {
  TempDrives t;
  const std::vector<std::string> names = {"音楽ファイル.mid", "表ソ.wav", "café.mid", "🎵.wav",
                                          std::string("bad\xff\xfe.mid")};
  // Qt cannot remove a name that is not UTF-8; std::filesystem can.
  struct RemoveFolder {
    std::string path;
    ~RemoveFolder() {
      std::error_code ec;
      std::filesystem::remove_all(path, ec);
    }
  } cleanup{t.Host("c/x")};
  for (const std::string& name : names) t.WriteFile("c/x/" + name, name);
  std::vector<std::string> found;
  SearchRec r;
  for (int e = FindFirst("C:\\X\\*.*", 0, r); e == errNone; e = FindNext(r))
    found.push_back(r.name);
  FindClose(r);
  ASSERT_EQ(found.size(), names.size());
  for (const std::string& dos : found) {
    const auto host = ToHostPath("C:\\X\\" + dos);
    ASSERT_TRUE(host);
    EXPECT_EQ(t.ReadFile("c/x/" + velok::sjis::ToHost(dos)), velok::sjis::ToHost(dos));
    EXPECT_EQ(*host, t.Host("c/x/" + velok::sjis::ToHost(dos)));
    EXPECT_EQ(ToDosPath(*host), "C:\\x\\" + dos);
    // The name is one path component: no byte of it counts as a separator.
    EXPECT_EQ(ExpandFileName("C:\\X\\" + dos + "\\.."), "C:\\X");
  }
  EXPECT_TRUE(FileExists("C:\\X\\" + J("表ソ.WAV")));
}

TEST(DosPaths, ToDosPathPicksTheLongestRoot) {
  TempDrives t;
  t.Add('D', "c/music");
  t.WriteFile("c/music/a/B.mid", "x");
  EXPECT_EQ(ToDosPath(t.Host("c/music/a/B.mid")), "D:\\a\\B.mid");
  EXPECT_EQ(ToDosPath(t.Host("c/music")), "D:\\");
  EXPECT_EQ(ToDosPath(t.Host("c/musicbox")), "C:\\musicbox");
  EXPECT_EQ(ToDosPath(t.Host("c/./music/../WINDOWS/")), "C:\\WINDOWS");
  EXPECT_EQ(ToDosPath("/nowhere/at/all"), std::nullopt);
  // A root reached through a link still holds the files of the folder it points to, and the
  // longer root wins over a drive holding the whole temporary folder.
  std::filesystem::create_symlink(t.Host("c/music"), t.Host("musiclink"));
  t.Add('E', "musiclink", dtFixed, {}, false);
  t.Add('Z', "");
  EXPECT_EQ(ToDosPath(t.Host("c/music/a/B.mid")), "D:\\a\\B.mid");
  t.Add('D', "elsewhere");
  EXPECT_EQ(ToDosPath(t.Host("c/music/a/B.mid")), "E:\\a\\B.mid");
}

TEST(DosPaths, ExpandFileNameFillsInDriveAndFolder) {
  TempDrives t;
  t.Add('D', "d");
  t.MakeDir("d/Music/Sub");
  ASSERT_TRUE(ChDir("D:\\Music"));
  ASSERT_TRUE(ChDir("C:\\WINDOWS"));
  const std::vector<std::pair<std::string, std::string>> cases = {
      {"C:", "C:\\WINDOWS"},
      {"VELOK.INI", "C:\\WINDOWS\\VELOK.INI"},
      {"..\\a.txt", "C:\\a.txt"},
      {"\\Temp\\.\\x", "C:\\Temp\\x"},
      {"d:", "d:\\Music"},
      {"D:Sub\\song.mid", "D:\\Music\\Sub\\song.mid"},
      {"D:\\\\Music\\\\Sub\\", "D:\\Music\\Sub\\"},
      {"D:\\..\\..", "D:\\"},
      {"c:/Windows/Velok.Ini", "c:\\Windows\\Velok.Ini"},
      {"C:\\" + J("表\\ソ"), "C:\\" + J("表\\ソ")},
  };
  for (const auto& [in, out] : cases) EXPECT_EQ(ExpandFileName(in), out) << in;
}

TEST(DosPaths, EachDriveKeepsItsOwnCurrentFolder) {
  TempDrives t;
  t.Add('D', "d");
  t.MakeDir("d/Music/Sub");
  EXPECT_EQ(CurrentDrive(), 'C');
  EXPECT_EQ(GetCurrentDir(), "C:\\");
  EXPECT_EQ(GetCurrentDir('D'), "D:\\");

  EXPECT_TRUE(ChDir("WINDOWS"));
  EXPECT_EQ(GetCurrentDir(), "C:\\WINDOWS");
  EXPECT_TRUE(ChDir("d:\\music"));
  EXPECT_EQ(CurrentDrive(), 'D');
  EXPECT_EQ(GetCurrentDir(), "D:\\music");
  EXPECT_TRUE(ChDir("Sub"));
  EXPECT_EQ(GetCurrentDir(), "D:\\music\\Sub");
  EXPECT_EQ(GetCurrentDir('C'), "C:\\WINDOWS");
  EXPECT_TRUE(ChDir(".."));
  EXPECT_EQ(GetCurrentDir(), "D:\\music");
  EXPECT_TRUE(ChDir("C:"));
  EXPECT_EQ(GetCurrentDir(), "C:\\WINDOWS");

  // Failures change nothing.
  EXPECT_FALSE(ChDir("C:\\NOWHERE"));
  EXPECT_FALSE(ChDir("Q:\\"));
  t.WriteFile("c/file.txt", "x");
  EXPECT_FALSE(ChDir("C:\\FILE.TXT"));
  EXPECT_EQ(GetCurrentDir(), "C:\\WINDOWS");
  EXPECT_EQ(GetCurrentDir('D'), "D:\\music");

  // A new map starts over at the roots.
  t.Add('E', "e");
  EXPECT_EQ(CurrentDrive(), 'C');
  EXPECT_EQ(GetCurrentDir('D'), "D:\\");
}

}  // namespace
