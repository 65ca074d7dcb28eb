// The archive module as the program calls it: loaded from C:\WINDOWS of a temporary drive map,
// given the two command texts, over real archives from other tools and archives written here.
#include "platform/lha/lha.h"

#include <gtest/gtest.h>
#include <link.h>
#include <sys/resource.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <csignal>
#include <filesystem>
#include <map>

#include "lzhwriter.h"
#include "platform/sjis/sjis.h"
#include "tempdrives.h"

namespace velok::test {
namespace {

namespace fs = std::filesystem;
using sjis::FromHost;

class ArchiveModuleTest : public ::testing::Test {
 protected:
  void SetUp() override {
    InstallArchiveModule(drives.Root());
    drives.MakeDir("c/WORK");
    library = lha::Library::Load("C:\\WORK\\");
    ASSERT_TRUE(library.Loaded());
    Lha = library.Entry<lha::LhaFunction>("Lha");
    ASSERT_NE(Lha, nullptr);
    ASSERT_NE(library.Entry<lha::LhaGetRunningFunction>("LhaGetRunning"), nullptr);
  }

  struct Result {
    int code;
    std::string text;
  };
  Result Run(const std::string& command, std::uint16_t size = 20000) {
    std::string out(size + 2u, '\x7F');
    const int code = Lha(command.c_str(), out.data(), size);
    EXPECT_EQ(out.substr(size), "\x7F\x7F") << "written past the output size";
    if (size == 0) return {code, ""};
    const std::size_t end = out.find('\0');
    EXPECT_NE(end, std::string::npos) << "the output is not terminated";
    return {code, out.substr(0, end)};
  }
  // The names of the entry lines: between the first two rules, from the third character to the
  // first blank, or in double quotes, where a quote of the name stands doubled.
  static std::vector<std::string> Names(const std::string& listing) {
    std::vector<std::string> names;
    for (const std::string& line : EntryLines(listing)) {
      if (line.size() < 3 || line[2] != '"') {
        names.push_back(line.substr(2, line.find(' ', 2) - 2));
        continue;
      }
      std::string name;
      std::size_t i = 3;
      for (; i < line.size(); ++i) {
        if (line[i] != '"') {
          name += line[i];
        } else if (i + 1 < line.size() && line[i + 1] == '"') {
          name += line[++i];
        } else {
          break;
        }
      }
      EXPECT_LT(i, line.size()) << "an open quote: " << line;
      names.push_back(name);
    }
    return names;
  }
  static std::vector<std::string> EntryLines(const std::string& listing) {
    std::vector<std::string> lines;
    int rules = 0;
    std::size_t start = 0;
    while (start < listing.size() && rules < 2) {
      const std::size_t end = listing.find("\r\n", start);
      const std::string line = listing.substr(start, end - start);
      start = end == std::string::npos ? listing.size() : end + 2;
      if (line.rfind("-----", 0) == 0)
        ++rules;
      else if (rules == 1)
        lines.push_back(line);
    }
    return lines;
  }
  std::vector<std::string> List(const std::string& dosArchive) {
    const Result r = Run(" l " + dosArchive + " ");
    EXPECT_EQ(r.code, 0) << dosArchive;
    return Names(r.text);
  }
  int Extract(const std::string& dosArchive, const std::string& entry,
              const std::string& folder = "C:\\WORK\\") {
    return Run(" e -m " + dosArchive + " " + folder + " " + entry + " ", 2000).code;
  }
  // Writes an archive at c/<rel>; its DOS path.
  std::string Archive(const std::string& rel, const std::vector<LzhEntry>& entries) {
    drives.WriteFile("c/" + rel, LzhArchive(entries));
    return "C:\\" + rel;
  }
  std::string Fixture(const std::string& name) {
    const std::string folder = SharedFixtures();
    if (folder.empty()) return {};
    drives.MakeDir("c/FIX");
    const std::string target = drives.Host("c/FIX/" + name);
    if (!fs::exists(target)) fs::copy_file(folder + "/lzh/" + name, target);
    return "C:\\FIX\\" + name;
  }
  // Every file under the drive map's root but the module, by relative path, with its bytes.
  std::map<std::string, std::string> Files() const {
    std::map<std::string, std::string> files;
    for (const auto& e : fs::recursive_directory_iterator(drives.Root()))
      if (e.is_regular_file() && !e.is_symlink())
        files[fs::relative(e.path(), drives.Root()).string()] =
            drives.ReadFile(fs::relative(e.path(), drives.Root()).string());
    return files;
  }
  std::string Work(const std::string& utf8Name) const {
    return drives.ReadFile("c/WORK/" + utf8Name);
  }

  TempDrives drives;
  lha::Library library;
  lha::LhaFunction Lha = nullptr;
};

// Every header level and method of the real archives, listed by the names they store and
// extracted whole (the module checks each entry's length and CRC).
TEST_F(ArchiveModuleTest, ListsAndExtractsTheArchivesOfOtherTools) {
  if (SharedFixtures().empty()) GTEST_SKIP() << "no shared fixtures beside the project";
  const struct {
    const char* file;
    std::vector<std::string> names;  // UTF-8
    std::vector<std::size_t> sizes;
  } cases[] = {
      {"lhasa_dos213_lh0.lzh", {"GPL-2.GZ"}, {6829}},
      {"lhasa_lharc113_lh1.lzh", {"GPL-2"}, {18092}},
      {"lhasa_amiga122_lh4.lzh", {"gpl-2"}, {18092}},
      {"lhasa_unix114i_h0_lh5.lzh", {"gpl-2"}, {18092}},
      {"lhasa_dos213_lh5_long.lzh", {"LONG.TXT"}, {1241658}},
      {"lhasa_explzh_h1_lh6.lzh", {"gpl-2"}, {18092}},
      {"lhasa_explzh_h2_lh7.lzh", {"gpl-2"}, {18092}},
      {"lhasa_os2_h3_lh5.lzh", {"GPL-2"}, {18092}},
      {"lhasa_larc333_lz5.lzs", {"GPL-2"}, {18092}},
      {"lhasa_x68k_h0_subdir.lzh", {"HELLO.TXT"}, {12}},
      {"lhasa_explzh_h2_subdir.lzh", {"hello.txt"}, {12}},
      {"lhasa_regression_multiple.lzh",
       {"file1.txt", "file2-1.txt", "file2-2.txt", "file3.txt", "file4.txt"},
       {11, 15, 15, 11, 12}},
      {"libarchive_lha_filename_cp932.lzh", {"漢字.txt", "表.txt"}, {8, 4}},
      {"jca_lha_test20_sjis.lzh", {"test-tmp-日本語.file"}, {0}},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.file);
    fs::remove_all(drives.Host("c/WORK"));
    drives.MakeDir("c/WORK");
    const std::string archive = Fixture(c.file);
    std::vector<std::string> expected;
    for (const std::string& n : c.names) expected.push_back(FromHost(n));
    ASSERT_EQ(List(archive), expected);
    for (std::size_t i = 0; i < c.names.size(); ++i) {
      EXPECT_EQ(Extract(archive, expected[i]), 0) << c.names[i];
      EXPECT_EQ(Work(c.names[i]).size(), c.sizes[i]) << c.names[i];
    }
  }
}

// 表 (95 5C) and ソ (83 5C) end in the byte of "\": under levels 0 and 1 the name is split only
// at a "\" of its own, and comes out byte for byte, in its letter case.
TEST_F(ArchiveModuleTest, ShiftJisNamesComeOutWholeFromEveryLevel) {
  const std::string wav = "RIFF....WAVEfmt data";
  for (const int level : {0, 1, 2}) {
    SCOPED_TRACE(level);
    const std::string archive = Archive(
        "SJIS" + std::to_string(level) + ".LZH",
        {LzhEntry(FromHost("曲\\表ソ.WAV"), wav, level), LzhEntry(FromHost("ソ"), "b", level),
         LzhEntry(FromHost("abc表.mid"), "c", level)});
    const std::vector<std::string> names = {FromHost("表ソ.WAV"), FromHost("ソ"),
                                            FromHost("abc表.mid")};
    ASSERT_EQ(List(archive), names);
    for (const std::string& n : names) EXPECT_EQ(Extract(archive, n), 0);
    EXPECT_EQ(Work("表ソ.WAV"), wav);
    EXPECT_EQ(Work("ソ"), "b");
    EXPECT_EQ(Work("abc表.mid"), "c");
  }
}

// Folders in names, absolute names, folder headers with "..": the entry lists and extracts by
// its file name, into the work folder and nowhere else. Folders and links are not listed.
TEST_F(ArchiveModuleTest, NothingIsWrittenOutsideTheWorkFolder) {
  drives.MakeDir("c/WORK/SUB");
  const std::string archive =
      Archive("EVIL.LZH",
              {LzhEntry("..\\..\\EVIL0.WAV", "0", 0), LzhEntry("C:\\WINDOWS\\EVIL1.WAV", "1", 1),
               LzhEntry("/etc/EVIL2.WAV", "2", 1).Os('U'),
               LzhEntry("EVIL3.WAV", "3", 2).Folder("..\xFF..\xFF"),
               LzhEntry("EVIL4.WAV", "4", 1)
                   .Folder("\xFF"
                           "tmp\xFF"),
               LzhEntry("DIR\xFF"
                        "EVIL5.WAV",
                        "5", 0),
               LzhEntry("..", "6", 0), LzhEntry("SUB\\", "", 0),
               LzhEntry("", "", 2).Folder("DIR\xFF").Method("-lhd-")});
  ASSERT_EQ(List(archive), (std::vector<std::string>{"EVIL0.WAV", "EVIL1.WAV", "EVIL2.WAV",
                                                     "EVIL3.WAV", "EVIL4.WAV", "EVIL5.WAV"}));
  auto before = Files();
  for (int i = 0; i < 6; ++i) EXPECT_EQ(Extract(archive, "EVIL" + std::to_string(i) + ".WAV"), 0);
  for (const char* name : {"..", ".", "SUB", "..\\EVIL0.WAV", "SUB\\EVIL0.WAV", "C:EVIL0.WAV"})
    EXPECT_NE(Extract(archive, name), 0) << name;
  for (int i = 0; i < 6; ++i)
    before["c/WORK/EVIL" + std::to_string(i) + ".WAV"] = std::to_string(i);
  EXPECT_EQ(Files(), before);

  if (const std::string dotdot = Fixture("lhasa_regression_dotdot.lzh"); !dotdot.empty()) {
    ASSERT_EQ(List(dotdot), (std::vector<std::string>{"evil1.txt", "evil2.txt"}));
    EXPECT_EQ(Extract(dotdot, "evil1.txt"), 0);
    EXPECT_EQ(Extract(dotdot, "evil2.txt"), 0);
    EXPECT_EQ(Work("evil1.txt"), "this is bad.\n");
    const std::string link = Fixture("lhasa_unix114i_h1_symlink.lzh");
    EXPECT_EQ(List(link), std::vector<std::string>{});
    EXPECT_NE(Extract(link, "symlink"), 0);
  }
}

// Entries of one name are told apart by their place in the listing: "N:NAME" extracts the Nth
// listed entry, which must bear that name; a bare name is the first entry of it. OS/2 keeps a
// file's extended attributes in an entry of that file's name under EAS, which is not listed.
TEST_F(ArchiveModuleTest, EntriesOfOneNameExtractByTheirPlaceInTheListing) {
  const std::string archive = Archive(
      "SAME.LZH", {LzhEntry("EAS\\SONG.WAV", "attributes 1", 1).Os('2'),
                   LzhEntry("SONG.WAV", "attributes 2", 2).Folder("eas\xFF").Os('2'),
                   LzhEntry("SONG.WAV", "the song", 1).Os('2'), LzhEntry("______.txt", "one", 2),
                   LzhEntry("______.txt", "two", 2), LzhEntry("______.txt", "three", 2),
                   LzhEntry("EAS\\KEPT.WAV", "a folder of that name elsewhere", 1).Os('M')});
  ASSERT_EQ(List(archive), (std::vector<std::string>{"SONG.WAV", "______.txt", "______.txt",
                                                     "______.txt", "KEPT.WAV"}));
  EXPECT_EQ(Extract(archive, "SONG.WAV"), 0);
  EXPECT_EQ(Work("SONG.WAV"), "the song");
  const struct {
    const char* word;
    const char* file;  // in the work folder
    const char* data;
  } cases[] = {{"1:SONG.WAV", "SONG.WAV", "the song"},
               {"3:______.txt", "______.txt", "two"},
               {"2:______.txt", "______.txt", "one"},
               {"4:______.txt", "______.txt", "three"},
               {"5:KEPT.WAV", "KEPT.WAV", "a folder of that name elsewhere"}};
  for (const auto& c : cases) {
    ASSERT_EQ(Extract(archive, c.word), 0) << c.word;
    EXPECT_EQ(Work(c.file), c.data) << c.word;
  }
  for (const char* word : {"2:SONG.WAV", "0:SONG.WAV", "6:KEPT.WAV", "1:", ":SONG.WAV",
                           "99999999999999999999:SONG.WAV", "-1:SONG.WAV", "1:2:SONG.WAV"})
    EXPECT_NE(Extract(archive, word), 0) << word;
}

// LhA on the Amiga and MorphOS writes a level-0 name, a NUL and the file's comment in the one
// name field: the name ends at the NUL.
TEST_F(ArchiveModuleTest, ALevelZeroNameEndsAtItsNul) {
  const std::string archive =
      Archive("NOTE.LZH", {LzhEntry(std::string("SONG.WAV\0Composed by me", 23), "song", 0),
                           LzhEntry(std::string("DIR\\B.MID\0\0", 12), "midi", 0)});
  ASSERT_EQ(List(archive), (std::vector<std::string>{"SONG.WAV", "B.MID"}));
  EXPECT_EQ(Extract(archive, "1:SONG.WAV"), 0);
  EXPECT_EQ(Extract(archive, "2:B.MID"), 0);
  EXPECT_EQ(Work("SONG.WAV"), "song");
  EXPECT_EQ(Work("B.MID"), "midi");
}

// A name with blanks is listed in double quotes and comes back the same way in the extract
// command, whole. A character a DOS name cannot hold is listed as the DOS layer's stand-in for
// it, the name under which the program finds the extracted file.
TEST_F(ArchiveModuleTest, NamesWithBlanksAndQuotesAreOneWordBothWays) {
  const std::vector<std::string> stored = {"MY SONG.WAV", "SAY \"HI\".WAV", "\"Q\".WAV", "A\"B.WAV",
                                           "A:B*?<>|.WAV"};
  std::vector<LzhEntry> entries;
  for (const std::string& name : stored) entries.emplace_back(name, "data of " + name);
  const std::string archive = Archive("QUOTES.LZH", entries);
  const Result r = Run(" l " + archive + " ");
  ASSERT_EQ(r.code, 0);
  const std::vector<std::string> lines = EntryLines(r.text);
  ASSERT_EQ(lines.size(), stored.size());
  EXPECT_TRUE(lines[0].starts_with("  \"MY SONG.WAV\" ")) << lines[0];
  EXPECT_TRUE(lines[1].starts_with("  \"SAY " + sjis::FromHostName("\"HI\".WAV") + "\" "))
      << lines[1];
  std::vector<std::string> listed;
  for (const std::string& name : stored) listed.push_back(sjis::FromHostName(name));
  ASSERT_EQ(Names(r.text), listed);

  EXPECT_EQ(Run(" e -m " + archive + " C:\\WORK\\ \"1:MY SONG.WAV\" ", 2000).code, 0);
  EXPECT_EQ(
      Run(" e -m " + archive + " C:\\WORK\\ \"2:SAY " + listed[1].substr(4) + "\" ", 2000).code, 0);
  for (std::size_t i = 2; i < listed.size(); ++i)
    EXPECT_EQ(Extract(archive, std::to_string(i + 1) + ":" + listed[i]), 0) << stored[i];
  for (const std::string& name : stored) EXPECT_EQ(Work(name), "data of " + name);
}

// Paths that look like host paths are DOS paths on the current drive: an archive or a folder
// outside every drive is neither read nor written, and the drive's archive of that path is the
// one listed.
TEST_F(ArchiveModuleTest, OnlyDosPathsReachTheFiles) {
  const std::string outside =
      drives.WriteFile("outside/OUT.LZH", LzhArchive({LzhEntry("A.WAV", "a", 1)}));
  drives.MakeDir("outwork");
  const std::string outsideWork = drives.Host("outwork");
  const std::string inside = Archive("IN.LZH", {LzhEntry("B.WAV", "b", 1)});
  const auto before = Files();
  EXPECT_EQ(Run(" l " + outside + " ").code, lha::kNotAnArchive);
  EXPECT_EQ(Run(" l C:\\..\\outside\\OUT.LZH ").code, lha::kNotAnArchive);
  EXPECT_EQ(Extract(outside, "A.WAV"), lha::kNotExtracted);
  EXPECT_EQ(Extract(inside, "B.WAV", outsideWork), lha::kNotExtracted);
  EXPECT_EQ(Extract(inside, "B.WAV", "C:\\..\\outwork\\"), lha::kNotExtracted);
  EXPECT_EQ(Files(), before);

  drives.WriteFile("c" + outside, LzhArchive({LzhEntry("C.WAV", "c", 1)}));
  EXPECT_EQ(List(outside), std::vector<std::string>{"C.WAV"});
}

// A link in the work folder under the entry's name is replaced, and what it names is left alone;
// a file of the name in another letter case is overwritten in place.
TEST_F(ArchiveModuleTest, AnExtractionReplacesWhatTheWorkFolderHeld) {
  drives.WriteFile("c/OUTSIDE.WAV", "outside");
  fs::create_symlink(drives.Host("c/OUTSIDE.WAV"), drives.Host("c/WORK/A.WAV"));
  drives.WriteFile("c/WORK/b.wav", "old");
  const std::string archive =
      Archive("AB.LZH", {LzhEntry("A.WAV", "new a"), LzhEntry("B.WAV", "new b")});
  EXPECT_EQ(Extract(archive, "A.WAV"), 0);
  EXPECT_EQ(Extract(archive, "B.WAV"), 0);
  EXPECT_FALSE(fs::is_symlink(drives.Host("c/WORK/A.WAV")));
  EXPECT_EQ(Work("A.WAV"), "new a");
  EXPECT_EQ(drives.ReadFile("c/OUTSIDE.WAV"), "outside");
  EXPECT_EQ(Work("b.wav"), "new b");
  EXPECT_FALSE(fs::exists(drives.Host("c/WORK/B.WAV")));
}

// An extracted file is data: it never gets the run bit, nor set-user or set-group, even over a
// program of its name that had them (an entry VELOK.EXE over the program).
TEST_F(ArchiveModuleTest, ExtractedFilesNeverCarryTheRunBit) {
  const std::string archive =
      Archive("RUN.LZH", {LzhEntry("VELOK.EXE", "new program"), LzhEntry("TOOL.EXE", "tool"),
                          LzhEntry("NEW.EXE", "new")});
  drives.WriteFile("c/WORK/VELOK.EXE", "old program");
  drives.WriteFile("c/WORK/TOOL.EXE", "old tool");
  ASSERT_EQ(::chmod(drives.Host("c/WORK/VELOK.EXE").c_str(), 0755), 0);
  ASSERT_EQ(::chmod(drives.Host("c/WORK/TOOL.EXE").c_str(), 06775), 0);
  for (const char* name : {"VELOK.EXE", "TOOL.EXE", "NEW.EXE"}) {
    SCOPED_TRACE(name);
    ASSERT_EQ(Extract(archive, name), 0);
    struct stat st {};
    ASSERT_EQ(::stat(drives.Host(std::string("c/WORK/") + name).c_str(), &st), 0);
    EXPECT_EQ(st.st_mode & 07111, 0U) << std::oct << (st.st_mode & 07777);
    EXPECT_EQ(st.st_mode & 0600, 0600U) << std::oct << (st.st_mode & 07777);
  }
  EXPECT_EQ(Work("VELOK.EXE"), "new program");
}

// Damaged, truncated, oversized and unknown entries fail, and leave no file in the work folder;
// what the work folder held by that name stays whole.
TEST_F(ArchiveModuleTest, AnEntryThatCannotBeExtractedLeavesNoFile) {
  drives.WriteFile("c/WORK/OLD.WAV", "old");
  std::string truncated = LzhArchive({LzhEntry("CUT.WAV", std::string(5000, 'c'))});
  truncated.resize(3000);
  drives.WriteFile("c/CUT.LZH", truncated);
  const std::string archive =
      Archive("BAD.LZH",
              {LzhEntry("CRC.WAV", "data").Crc(0x1234), LzhEntry("OLD.WAV", "damaged").Crc(0x4321),
               LzhEntry("HUGE.WAV", "x").LargeSize(5ull << 30),
               LzhEntry("ODD.WAV", "x").Method("-lhz-"), LzhEntry("GOOD.WAV", "good")});
  ASSERT_EQ(List(archive),
            (std::vector<std::string>{"CRC.WAV", "OLD.WAV", "HUGE.WAV", "ODD.WAV", "GOOD.WAV"}));
  for (const char* name : {"CRC.WAV", "OLD.WAV", "HUGE.WAV", "ODD.WAV", "MISSING.WAV"})
    EXPECT_NE(Extract(archive, name), 0) << name;
  EXPECT_EQ(List("C:\\CUT.LZH"), std::vector<std::string>{"CUT.WAV"});
  EXPECT_NE(Extract("C:\\CUT.LZH", "CUT.WAV"), 0);
  if (const std::string cut = Fixture("lhasa_regression_truncated.lzh"); !cut.empty()) {
    EXPECT_NE(Extract(cut, "GPL-2"), 0);
  }
  EXPECT_EQ(Extract(archive, "GOOD.WAV"), 0);

  std::vector<std::string> left;
  for (const auto& e : fs::directory_iterator(drives.Host("c/WORK")))
    left.push_back(e.path().filename().string());
  std::sort(left.begin(), left.end());
  EXPECT_EQ(left, (std::vector<std::string>{"GOOD.WAV", "OLD.WAV"}));
  EXPECT_EQ(Work("OLD.WAV"), "old");
}

// The disk fills up while an entry is written: a file-size limit makes write() fail, for root
// too. In a child, so that the limit does not reach the test's own files.
TEST_F(ArchiveModuleTest, AFullDiskLeavesNoPartialFile) {
  const std::string archive = Archive("BIG.LZH", {LzhEntry("BIG.WAV", std::string(300000, 'b'))});
  const pid_t child = ::fork();
  ASSERT_GE(child, 0);
  if (child == 0) {
    std::signal(SIGXFSZ, SIG_IGN);
    const rlimit limit{100000, 100000};
    ::setrlimit(RLIMIT_FSIZE, &limit);
    _exit(Extract(archive, "BIG.WAV") != 0 ? 0 : 1);
  }
  int status = 0;
  ASSERT_EQ(::waitpid(child, &status, 0), child);
  ASSERT_TRUE(WIFEXITED(status));
  EXPECT_EQ(WEXITSTATUS(status), 0) << "the extraction should have failed";
  EXPECT_TRUE(fs::is_empty(drives.Host("c/WORK")));
}

// The module asks between pieces of an extraction whether the program is ending: asked all
// through a large entry, it stops at the first yes, before the next piece, and leaves the work
// folder as it was.
TEST_F(ArchiveModuleTest, AnExtractionStopsAtTheEndsRequest) {
  using StopCheck = int (*)();
  const auto setStopCheck = library.Entry<void (*)(StopCheck)>("LhaSetStopCheck");
  ASSERT_NE(setStopCheck, nullptr) << "the module takes no stop check";
  constexpr std::size_t kMiB = 1 << 20;
  const std::string archive = Archive("BIG.LZH", {LzhEntry("BIG.WAV", std::string(8 * kMiB, 'b'))});
  static int asked, stopAt;
  setStopCheck([] { return ++asked == stopAt ? 1 : 0; });
  const auto extract = [&](int at) {
    drives.WriteFile("c/WORK/BIG.WAV", "old");
    asked = 0;
    stopAt = at;
    return Extract(archive, "BIG.WAV");
  };

  EXPECT_EQ(extract(0), 0);
  EXPECT_EQ(Work("BIG.WAV").size(), 8 * kMiB);
  EXPECT_GE(asked, 8) << "asked less than once a MiB";
  const int questions = asked;
  for (const int at : {1, 2, questions / 2, questions}) {
    EXPECT_NE(extract(at), 0) << "stopped at question " << at;
    EXPECT_EQ(asked, at) << "went on after the yes at question " << at;
    EXPECT_EQ(Files().count("c/WORK/BIG.WAV"), 1u);
    EXPECT_EQ(Work("BIG.WAV"), "old") << "stopped at question " << at;
    std::vector<std::string> left;
    for (const auto& e : fs::directory_iterator(drives.Host("c/WORK")))
      left.push_back(e.path().filename().string());
    EXPECT_EQ(left, std::vector<std::string>{"BIG.WAV"}) << "stopped at question " << at;
  }
}

// The program's end reaches the module through its loader: once asked, every command fails at
// once and writes nothing. In a child, since the request is not taken back.
TEST_F(ArchiveModuleTest, TheProgramsEndFailsEveryCommand) {
  const std::string archive = Archive("A.LZH", {LzhEntry("A.WAV", "a")});
  const pid_t child = ::fork();
  ASSERT_GE(child, 0);
  if (child == 0) {
    lha::RequestStop();
    _exit(Extract(archive, "A.WAV") != 0 && Run(" l " + archive + " ").code != 0 ? 0 : 1);
  }
  int status = 0;
  ASSERT_EQ(::waitpid(child, &status, 0), child);
  ASSERT_TRUE(WIFEXITED(status));
  EXPECT_EQ(WEXITSTATUS(status), 0) << "a command ran after the end's request";
  EXPECT_TRUE(fs::is_empty(drives.Host("c/WORK")));
}

// What is not an archive is refused; an archive behind a self-extractor's program, or followed
// by junk, lists; a listing holds whole lines only, however small its buffer.
TEST_F(ArchiveModuleTest, ListingsOfOddFiles) {
  const std::string stored = LzhArchive({LzhEntry("A.WAV", "a"), LzhEntry("B.WAV", "b")});
  drives.WriteFile("c/JUNK.LZH", std::string(3000, 'j'));
  drives.WriteFile("c/EMPTY.LZH", "");
  // A level-3 header claiming to be 2 GiB long.
  std::string huge = std::string("\x04\x00-lh0-", 7) + std::string(13, '\0') + "\x03" +
                     std::string(3, '\0') + std::string("\xF0\xFF\xFF\x7F", 4) +
                     std::string(64, 'h');
  drives.WriteFile("c/HUGEHDR.LZH", huge);
  drives.WriteFile("c/SFX.LZH", "MZ" + std::string(1500, '\x90') + stored);
  drives.WriteFile("c/TAIL.LZH", stored + std::string(700, '\xEE'));
  drives.MakeDir("c/FOLDER.LZH");
  ::mkfifo(drives.Host("c/PIPE.LZH").c_str(), 0644);
  // A whole archive followed by more than the 4 GiB an archive can hold (a sparse file).
  drives.WriteFile("c/HUGE.LZH", stored);
  ASSERT_EQ(::truncate(drives.Host("c/HUGE.LZH").c_str(), (off_t{1} << 32) + 1), 0);
  for (const char* name : {"JUNK.LZH", "EMPTY.LZH", "HUGEHDR.LZH", "FOLDER.LZH", "PIPE.LZH",
                           "MISSING.LZH", "HUGE.LZH"})
    EXPECT_NE(Run(std::string(" l C:\\") + name + " ").code, 0) << name;
  for (const char* name : {"SFX.LZH", "TAIL.LZH"})
    EXPECT_EQ(List(std::string("C:\\") + name), (std::vector<std::string>{"A.WAV", "B.WAV"}));

  const std::string names =
      Archive("NAMES.LZH", {LzhEntry("TAB\tBELL\a.WAV", "t"), LzhEntry("MY SONG.WAV", "s")});
  const Result full = Run(" l " + names + " ");
  EXPECT_EQ(Names(full.text), (std::vector<std::string>{"TAB_BELL_.WAV", "MY SONG.WAV"}));
  EXPECT_EQ(Extract(names, "TAB_BELL_.WAV"), 0);
  for (std::uint16_t size = 0; size < full.text.size() + 3; size += 7) {
    const Result cut = Run(" l " + names + " ", size);
    EXPECT_EQ(cut.text, full.text.substr(0, cut.text.size()));
    EXPECT_TRUE(cut.text.empty() || cut.text.ends_with("\r\n")) << size;
    EXPECT_LT(cut.text.size(), std::max<std::size_t>(size, 1));
  }
}

// Only the two command texts are understood; a path with blanks comes in quotes.
// The module is unloaded after every use. One that held thread-local storage would leave the
// thread pointing at storage that is gone, which the leak checker then reads at the end of the
// process (it crashed there when the folder cache kept its buffer per thread).
TEST_F(ArchiveModuleTest, TheModuleHoldsNoThreadLocalStorage) {
  struct Found {
    bool module = false, tls = false;
  } found;
  dl_iterate_phdr(
      [](dl_phdr_info* info, std::size_t, void* data) {
        const std::string_view name = info->dlpi_name ? info->dlpi_name : "";
        if (name.size() < 7 || name.substr(name.size() - 7) != "/LHA.so") return 0;
        auto& f = *static_cast<Found*>(data);
        f.module = true;
        for (int i = 0; i < info->dlpi_phnum; ++i)
          f.tls = f.tls || info->dlpi_phdr[i].p_type == PT_TLS;
        return 0;
      },
      &found);
  ASSERT_TRUE(found.module);
  EXPECT_FALSE(found.tls);
}

TEST_F(ArchiveModuleTest, CommandTexts) {
  drives.MakeDir("c/MY MUSIC");
  drives.MakeDir("c/MY WORK");
  drives.WriteFile("c/MY MUSIC/A.LZH", LzhArchive({LzhEntry("A.WAV", "a")}));
  const std::string a = "\"C:\\MY MUSIC\\A.LZH\"";
  EXPECT_EQ(Run(" l " + a + " ").code, 0);
  EXPECT_EQ(Extract(a, "A.WAV", "\"C:\\MY WORK\\\""), 0);
  EXPECT_EQ(drives.ReadFile("c/MY WORK/A.WAV"), "a");
  for (const std::string& bad : std::vector<std::string>{
           "", " ", " l ", " L " + a + " ", " x " + a + " ", " l " + a + " " + a + " ",
           " e " + a + " C:\\WORK\\ A.WAV ", " e -x " + a + " C:\\WORK\\ A.WAV ",
           " e -m " + a + " C:\\WORK\\ ", " l \"C:\\MY MUSIC\\A.LZH ",
           " l \"C:\\MY MUSIC\\A\".LZH ", " l C:\\MY MUSIC\\A.LZH "})
    EXPECT_NE(Run(bad).code, 0) << bad;
  EXPECT_NE(Extract(a, "A.WAV", "C:\\GONE\\"), 0) << "a work folder that is not there";
}

}  // namespace
}  // namespace velok::test
