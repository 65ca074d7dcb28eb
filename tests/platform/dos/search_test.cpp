/*
 * Runs the DOS-style file search over real files in temporary folders mapped to drive letters, and
 * checks the names, attributes, sizes and error codes it gives. A test first builds a folder of
 * files, links, pipes and permission bits, then searches it by a DOS path, with C: standing for
 * the host folder "c". FindFirst and FindNext fill one SearchRec until they return something other
 * than errNone, and FindClose ends the search. Host names are UTF-8 but results are CP932 bytes,
 * so expected names outside ASCII go through J or FromHostName. Pattern matching is also tested
 * alone, without files.
 */
#include <gtest/gtest.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <filesystem>
#include <random>

#include "platform/dos/dos.h"
#include "platform/sjis/sjis.h"
#include "tempdrives.h"

namespace {

using namespace velok::dos;
using velok::sjis::J;
using velok::test::TempDrives;

TEST(DosNames, HostNamesWithBackslashesOrWildcardsAreOneNameThatLeadsBack) {
  TempDrives drives;
  // One file has a backslash in its own name and the next is b.wav inside folder "a". Both would
  // read as a\b.wav in a DOS path, so the converted name must differ from the plain path.
  drives.WriteFile("c/M/a\\b.wav", "twelve bytes");
  drives.WriteFile("c/M/a/b.wav", "x");
  drives.WriteFile("c/M/back\\dir/in.mid", "x");
  drives.WriteFile("c/M/what?.mid", "x");
  std::vector<std::string> names;
  SearchRec rec;
  for (int r = FindFirst("C:\\M\\*.*", faAnyFile, rec); r == errNone; r = FindNext(rec))
    names.push_back(rec.name);
  FindClose(rec);
  // Each host name must appear in the listing in its converted form, and that form must map back
  // to the very same host path.
  for (const char* host : {"a\\b.wav", "back\\dir", "what?.mid"}) {
    const std::string dos = velok::sjis::FromHostName(host);
    EXPECT_NE(std::find(names.begin(), names.end(), dos), names.end()) << host;
    EXPECT_EQ(ToHostPath("C:\\M\\" + dos), drives.Host(std::string("c/M/") + host)) << host;
  }
  const std::string file = "C:\\M\\" + velok::sjis::FromHostName("a\\b.wav");
  ASSERT_EQ(FindFirst(file, faAnyFile, rec), errNone);
  // The size tells the two files apart: "twelve bytes" has 12, while a/b.wav has 1.
  EXPECT_EQ(rec.size, 12);
  FindClose(rec);
  EXPECT_TRUE(ChDir("C:\\M\\" + velok::sjis::FromHostName("back\\dir")));
  // The folder's converted name also works in the middle of a path, and IN.MID finds in.mid
  // because letter case is ignored.
  EXPECT_TRUE(FileExists("C:\\M\\" + velok::sjis::FromHostName("back\\dir") + "\\IN.MID"));
}

TEST(Wildcards, MatchAsWindowsDoesForLongNames) {
  struct Case {
    const char* pattern;
    const char* name;
    bool match;
  };
  // A "?" may match nothing before a dot or at the end of the name, so "A?.MID" takes "A.MID" but
  // not "ABC.MID". A dot in the pattern may likewise match the end of the name, which is why
  // "SONG.*" takes "song" and "?.?" takes "a". "*." takes names without an extension.
  const Case cases[] = {
      {"*", "a", true},
      {"*", "a.b.c", true},
      {"*.*", "noext", true},
      {"*.*", "a.mid", true},
      {"*.MID", "a.mid", true},
      {"*.MID", "a.midi", false},
      {"*.MID", "a.b.mid", true},
      {"*.MID", "mid", false},
      {"*.mid", "A.MID", true},
      {"*.MID", ".mid", true},
      {"*.MID", "a.mid.", false},
      {"*.MID", "\x83\x41.mid", true},  // ア.mid
      {"*.MID", "a\x83.MID", false},    // the dot is the second byte of a character
      {"*.MID", "a.\x83MID", false},
      {"*.*", "\x83\x41", true},
      {"*.", "noext", true},
      {"*.", "a.mid", false},
      {"?", "a", true},
      {"?", "ab", false},
      {"A?.MID", "A.MID", true},
      {"A?.MID", "AB.MID", true},
      {"A?.MID", "ABC.MID", false},
      {"*.MI?", "a.mi", true},
      {"*.MI?", "a.mid", true},
      {"*.MI?", "a.midi", false},
      {"SONG.*", "song", true},
      {"SONG.*", "song.mid", true},
      {"SONG.*", "songs", false},
      {"?.?", "a", true},
      {"?.?", "a.b", true},
      {"?.?", "ab.c", false},
      {"S*G", "song", true},
      {"S*G", "sonG.x", false},
      {"ABC", "abc", true},
      {"ABC", "abcd", false},
      {"A*.WAV", "a.b.wav", true},
  };
  for (const Case& c : cases)
    EXPECT_EQ(MatchesPattern(c.name, c.pattern), c.match) << c.pattern << " / " << c.name;

  // A double-byte character is one character and its trail byte is no letter: 0x83 0x61 (ャ) is
  // not 0x83 0x41 (ア) although 0x61 and 0x41 differ only in case.
  EXPECT_TRUE(MatchesPattern(J("ャ.MID"), "?.MID"));
  EXPECT_FALSE(MatchesPattern(J("ャ.MID"), J("ア.MID")));
  // After a double-byte character the walk is back in step, so the plain letter "a" still matches
  // "A".
  EXPECT_TRUE(MatchesPattern(J("表a.mid"), J("表A.MID")));
  // A stand-in is one character too.
  EXPECT_TRUE(MatchesPattern(J("é.mid"), "?.MID"));

  // "*" and "*.EXT" have a quick path; "**" and "**.EXT" mean the same and take the general one.
  std::mt19937 random(7);
  // The lone 0x83 swallows the first byte of the piece after it: 0x83 followed by ".mid" has no
  // dot left to match. Such joins are where a quick comparison of the last bytes could differ from
  // the full walk.
  const char* pieces[] = {"a", ".", "mid", "MId", ".mid", ".MID", "\x83", "\x83\x41", "\xF0"};
  for (int n = 0; n < 3000; ++n) {
    std::string name;
    // Zero to four pieces are joined, so the empty name is tried too. The fixed seed gives the
    // same names on each run, which makes a failure repeatable.
    for (std::size_t k = random() % 5; k > 0; --k) name += pieces[random() % std::size(pieces)];
    EXPECT_EQ(MatchesPattern(name, "*.MID"), MatchesPattern(name, "**.MID")) << name;
    EXPECT_EQ(MatchesPattern(name, "*.*"), MatchesPattern(name, "**")) << name;
  }
}

// Names a search returns, sorted.
std::vector<std::string> Found(const std::string& pattern, int attr) {
  std::vector<std::string> names;
  SearchRec r;
  // Any code but errNone ends the loop, so a missing folder and a folder without matches both give
  // an empty list. Tests that care about the difference call FindFirst themselves.
  for (int e = FindFirst(pattern, attr, r); e == errNone; e = FindNext(r)) names.push_back(r.name);
  FindClose(r);
  // The folder's own order is not fixed, so names are sorted by byte: "." comes before capitals
  // and capitals before small letters, as in "Sub.mid" before "plain.mid".
  std::sort(names.begin(), names.end());
  return names;
}

using Names = std::vector<std::string>;

TEST(FindFirst, AttributeRuleAsDos) {
  TempDrives t;
  // One entry of each kind: plain, read-only, hidden by its leading dot, a folder, a pipe and a
  // link to nothing. All match *.MID, so the attribute argument alone decides which are returned.
  t.WriteFile("c/d/plain.mid", "12345");
  chmod(t.WriteFile("c/d/ro.mid", "x").c_str(), 0444);
  t.WriteFile("c/d/.hidden.mid", "x");
  t.MakeDir("c/d/Sub.mid");
  mkfifo(t.Host("c/d/pipe.mid").c_str(), 0644);
  symlink("nowhere", t.Host("c/d/dangling.mid").c_str());

  // Plain and read-only files come whatever is asked for. The hidden, system and folder bits each
  // add their own kind to these and never take any away.
  EXPECT_EQ(Found("C:\\D\\*.MID", 0), (Names{"plain.mid", "ro.mid"}));
  EXPECT_EQ(Found("C:\\D\\*.MID", faReadOnly | faArchive), (Names{"plain.mid", "ro.mid"}));
  EXPECT_EQ(Found("C:\\D\\*.MID", faHidden), (Names{".hidden.mid", "plain.mid", "ro.mid"}));
  EXPECT_EQ(Found("C:\\D\\*.MID", faSysFile),
            (Names{"dangling.mid", "pipe.mid", "plain.mid", "ro.mid"}));
  EXPECT_EQ(Found("C:\\D\\*.MID", faDirectory), (Names{"Sub.mid", "plain.mid", "ro.mid"}));
  // "." and ".." need a pattern that matches them, so they are missing from the *.MID search
  // above.
  EXPECT_EQ(Found("C:\\D\\*.*", faDirectory), (Names{".", "..", "Sub.mid", "plain.mid", "ro.mid"}));
  // Eight is the six entries made above plus "." and "..".
  EXPECT_EQ(Found("C:\\D\\*.*", faAnyFile).size(), 8u);
  // The folder search of a drive root has no "." and "..".
  EXPECT_EQ(Found("C:\\*.*", faDirectory), (Names{"WINDOWS", "d"}));

  SearchRec r;
  ASSERT_EQ(FindFirst("C:\\D\\PLAIN.MID", 0x27, r), errNone);
  // The search ignores letter case but returns the name as the host spells it.
  EXPECT_EQ(r.name, "plain.mid");
  EXPECT_EQ(r.attr, faArchive);
  EXPECT_EQ(r.size, 5);
  EXPECT_EQ(FindNext(r), errNoMoreFiles);
  ASSERT_EQ(FindFirst("C:\\D\\RO.MID", 0x27, r), errNone);
  // Root may write anything; read-only then means no write bit at all.
  EXPECT_EQ(r.attr, faArchive | faReadOnly);
  ASSERT_EQ(FindFirst("C:\\D\\sub.MID", faDirectory, r), errNone);
  EXPECT_EQ(r.attr, faDirectory);
  EXPECT_EQ(r.size, 0);
  ASSERT_EQ(FindFirst("C:\\D\\PIPE.MID", faSysFile, r), errNone);
  // A pipe carries the system bit alone, without the archive bit that files have.
  EXPECT_EQ(r.attr, faSysFile);
  FindClose(r);

  // A folder that exists but holds no match gives errFileNotFound. A missing folder or an unmapped
  // drive gives errPathNotFound.
  EXPECT_EQ(FindFirst("C:\\D\\*.WAV", faAnyFile, r), errFileNotFound);
  EXPECT_EQ(FindFirst("C:\\NONE\\*.*", faAnyFile, r), errPathNotFound);
  EXPECT_EQ(FindFirst("Q:\\*.*", faAnyFile, r), errPathNotFound);
}

TEST(FindFirst, NormalFilesForTheNorRule) {
  // The file list searches with the checked attribute boxes (here rd only) and, with "nor"
  // checked, lists every file the search returns.
  TempDrives t;
  t.WriteFile("c/m/A.MID", "x");
  chmod(t.WriteFile("c/m/B.MID", "x").c_str(), 0444);
  t.WriteFile("c/m/.C.MID", "x");
  std::vector<std::pair<std::string, int>> got;
  SearchRec r;
  // Asking for read-only files does not narrow the search: A.MID comes as well, with no read-only
  // bit in its attributes. The hidden .C.MID stays out because faHidden is not asked for.
  for (int e = FindFirst("C:\\M\\*.MID", faReadOnly, r); e == errNone; e = FindNext(r))
    got.emplace_back(r.name, r.attr);
  std::sort(got.begin(), got.end());
  EXPECT_EQ(got, (std::vector<std::pair<std::string, int>>{{"A.MID", faArchive},
                                                           {"B.MID", faArchive | faReadOnly}}));
}

TEST(FindFirst, VolumeLabelAloneIsOneEntry) {
  TempDrives t;
  // With no label given, the folder's name serves as the label.
  t.Add('D', "Music Box");
  t.Add('E', "e", dtRemote, "ARCHIVE2024");
  t.Add('F', "f", dtFixed, "my.disc");
  // The last argument makes the drive one with no medium in it: its volume search fails below,
  // while VolumeLabel still answers.
  t.Add('G', "gone", dtRemovable, "FLOPPY", false);
  SearchRec r;
  ASSERT_EQ(FindFirst("D:\\*.*", faVolumeID, r), errNone);
  // A label is returned in the form of a file name, with a stop put in after eight characters:
  // "Music Box" has nine, so "x" lands behind the stop.
  EXPECT_EQ(r.name, "Music Bo.x");
  EXPECT_EQ(r.attr, faVolumeID);
  EXPECT_EQ(FindNext(r), errNoMoreFiles);
  ASSERT_EQ(FindFirst("E:\\*.*", faVolumeID, r), errNone);
  EXPECT_EQ(r.name, "ARCHIVE2.024");
  ASSERT_EQ(FindFirst("F:\\*.*", faVolumeID, r), errNone);
  // The split stop comes first, so that removing the first stop gives "my.disc" back.
  EXPECT_EQ(r.name, "my..disc");
  EXPECT_EQ(FindFirst("G:\\*.*", faVolumeID, r), errPathNotFound);
  EXPECT_EQ(VolumeLabel('D'), "Music Box");
  EXPECT_EQ(VolumeLabel('G'), "FLOPPY");
  EXPECT_EQ(VolumeLabel('Q'), std::nullopt);
  // The label is no file of a normal search.
  t.WriteFile("Music Box/a.mid", "x");
  EXPECT_EQ(Found("D:\\*.*", faAnyFile), (Names{"a.mid"}));
}

TEST(FindFirst, LinkLoopsAndLongNamesDoNotStopTheSearch) {
  TempDrives t;
  t.WriteFile("c/l/real.mid", "abc");
  // Each of these two links names the other, so neither can be resolved. They are listed as system
  // entries, like a link to nothing.
  symlink("loop1", t.Host("c/l/loop2").c_str());
  symlink("loop2", t.Host("c/l/loop1").c_str());
  symlink(".", t.Host("c/l/self").c_str());
  symlink("real.mid", t.Host("c/l/link.mid").c_str());
  EXPECT_EQ(Found("C:\\L\\*", faAnyFile),
            (Names{".", "..", "link.mid", "loop1", "loop2", "real.mid", "self"}));
  SearchRec r;
  ASSERT_EQ(FindFirst("C:\\L\\LINK.MID", 0, r), errNone);
  // A link that resolves reports its target: the 3 bytes of "abc", and the attributes of a plain
  // file.
  EXPECT_EQ(r.size, 3);
  EXPECT_EQ(r.attr, faArchive);
  ASSERT_EQ(FindFirst("C:\\L\\LOOP1", faSysFile, r), errNone);
  EXPECT_EQ(r.attr, faSysFile);
  ASSERT_EQ(FindFirst("C:\\L\\SELF", faDirectory, r), errNone);
  EXPECT_EQ(r.attr, faDirectory);
  FindClose(r);
  EXPECT_FALSE(ChDir("C:\\L\\LOOP1"));
  // Each SELF leads back to the same folder, so a repeated link is no loop and the path resolves.
  EXPECT_TRUE(ChDir("C:\\L\\SELF\\SELF\\SELF"));
}

TEST(FindFirst, FoldersOnlySearchKeepsEveryFolderAndItsAttributes) {
  TempDrives t;
  t.WriteFile("c/f/song.mid", "x");
  t.MakeDir("c/f/Sub");
  t.MakeDir("c/f/.dot");
  symlink("Sub", t.Host("c/f/to-sub").c_str());
  symlink("song.mid", t.Host("c/f/to-song").c_str());
  symlink("nowhere", t.Host("c/f/dangling").c_str());
  mkfifo(t.Host("c/f/pipe").c_str(), 0644);
  // Without write bits the folder must report faReadOnly, which shows that this search still reads
  // a folder's attributes.
  chmod(t.Host("c/f/Sub").c_str(), 0555);
  const int folders = faDirectory | faHidden | searchFoldersOnly;
  // What the folder shows as plain files is passed over; links still come and are looked at.
  EXPECT_EQ(Found("C:\\F\\*.*", folders), (Names{".", "..", ".dot", "Sub", "to-song", "to-sub"}));
  // Without faHidden, ".dot" drops out. "to-song" stays although its target is a file, so a caller
  // that wants real folders must still test faDirectory in the result.
  EXPECT_EQ(Found("C:\\F\\*.*", faDirectory | searchFoldersOnly),
            (Names{".", "..", "Sub", "to-song", "to-sub"}));
  SearchRec r;
  // The pattern also matches song.mid, which is passed over, so Sub is the sole result.
  ASSERT_EQ(FindFirst("C:\\F\\S*", folders, r), errNone);
  EXPECT_EQ(r.name, "Sub");
  EXPECT_EQ(r.attr, faDirectory | faReadOnly);
  EXPECT_EQ(FindNext(r), errNoMoreFiles);
  EXPECT_EQ(FindFirst("C:\\F\\*.MID", folders, r), errFileNotFound);
  FindClose(r);
}

TEST(FindFirst, NamesOnlySearchTakesPlainFilesAndFoldersUnreadAndLooksAtTheRest) {
  TempDrives t;
  t.WriteFile("c/n/plain.mid", "12345");
  // This file and sub.mid below lose their write bits so that the checks can show the read-only
  // bit is not reported in this kind of search.
  chmod(t.WriteFile("c/n/ro.mid", "x").c_str(), 0444);
  t.WriteFile("c/n/.hidden.mid", "x");
  symlink("plain.mid", t.Host("c/n/link.mid").c_str());
  symlink("nowhere", t.Host("c/n/dangling.mid").c_str());
  symlink("sub.mid", t.Host("c/n/tosub.mid").c_str());
  t.MakeDir("c/n/sub.mid");
  t.MakeDir("c/n/.dot.mid");
  chmod(t.Host("c/n/sub.mid").c_str(), 0555);
  // The same names as a full search, by the same attribute rule.
  for (const int attr : {0, int{faHidden}, faSysFile | faDirectory, faDirectory | faHidden,
                         faDirectory | searchFoldersOnly})
    EXPECT_EQ(Found("C:\\N\\*.MID", attr | searchNamesOnly), Found("C:\\N\\*.MID", attr)) << attr;
  SearchRec r;
  ASSERT_EQ(FindFirst("C:\\N\\RO.*", searchNamesOnly, r), errNone);
  // The file is read-only and one byte long, yet it shows neither, and its time is zero. A caller
  // that needs these values must search without searchNamesOnly.
  EXPECT_EQ(r.attr, faArchive);
  EXPECT_EQ(r.size, 0);
  EXPECT_EQ(r.time, 0u);
  // A folder comes as the folder shows it: a folder, hidden by its name, nothing more.
  ASSERT_EQ(FindFirst("C:\\N\\SUB.*", faDirectory | searchNamesOnly, r), errNone);
  EXPECT_EQ(r.attr, faDirectory);
  ASSERT_EQ(FindFirst("C:\\N\\.DOT.*", faDirectory | faHidden | searchNamesOnly, r), errNone);
  EXPECT_EQ(r.attr, faDirectory | faHidden);
  ASSERT_EQ(FindFirst("C:\\N\\*.*", faDirectory | searchNamesOnly, r), errNone);
  EXPECT_EQ(r.name, ".");
  EXPECT_EQ(r.attr, faDirectory);
  // A link is still looked at, and the volume search is still the label's.
  ASSERT_EQ(FindFirst("C:\\N\\LINK.*", searchNamesOnly, r), errNone);
  // Five is the size of plain.mid, the file the link names.
  EXPECT_EQ(r.size, 5);
  EXPECT_EQ(FindFirst("C:\\*.*", faVolumeID | searchNamesOnly, r),
            FindFirst("C:\\*.*", faVolumeID, r));
  FindClose(r);
}

TEST(NamePatterns, MatchAsFindFirstDoesAndKnowWhatASearchWithThemMatches) {
  struct Case {
    const char* pattern;
    bool folderNames;  // a search matches the folder's names against it
  };
  // MatchesFolderNames is true for a pattern with a wildcard and no drive or folder part.
  // "SONG.MID" has no wildcard, and the "SUB\" and "D:" patterns point to another place.
  const Case cases[] = {
      {"*.MID", true},    {"A?.MID", true},        {"*.", true},
      {"*", true},        {"SONG.MID", false},     {"SUB\\*.MID", false},
      {"D:*.MID", false}, {"\x83\x5C*.MID", true},  // the second byte of ソ is no separator
  };
  const std::vector<std::string> names = {"a.mid", "AB.MID", "song.mid",
                                          "noext", "x.midi", "\x83\x5Cx.mid"};
  for (const Case& c : cases) {
    const NamePattern pattern(c.pattern);
    EXPECT_EQ(pattern.MatchesFolderNames(), c.folderNames) << c.pattern;
    // Matches must agree with MatchesPattern for every pattern here, even those for which
    // MatchesFolderNames is false.
    for (const std::string& name : names)
      EXPECT_EQ(pattern.Matches(name), MatchesPattern(name, c.pattern)) << c.pattern << " " << name;
  }
}

TEST(FolderVisits, AFolderIsTakenAsFirstFoundUntilTheOutermostVisitEnds) {
  TempDrives t;
  t.WriteFile("c/V/a.mid", "x");
  const Names first{"a.mid"};
  {
    // While this object lives, a folder that was searched once is answered from what was found
    // then.
    const FolderVisit visit;
    EXPECT_EQ(Found("C:\\V\\*.MID", 0), first);
    // The new file is on the disk but must not show until the visit ends.
    t.WriteFile("c/V/b.mid", "x");
    { const FolderVisit inner; }
    // The inner visit has ended by now, but the outer one still holds, so the first result stands.
    EXPECT_EQ(Found("C:\\V\\*.MID", 0), first);
    EXPECT_TRUE(ChDir("C:\\v"));
  }
  // After the visit the folder is looked at again, whatever it did meanwhile.
  EXPECT_EQ(Found("C:\\V\\*.MID", 0), (Names{"a.mid", "b.mid"}));
  {
    // This visit finds the folder and ends before it is deleted. The failures below prove that
    // nothing learned in a visit outlives it.
    const FolderVisit visit;
    EXPECT_TRUE(ChDir("C:\\V"));
  }
  std::filesystem::remove_all(t.Host("c/V"));
  EXPECT_FALSE(ChDir("C:\\V"));
  SearchRec r;
  EXPECT_EQ(FindFirst("C:\\V\\*.MID", 0, r), errPathNotFound);
}

TEST(FindFirst, NamesTooLongForTheProgramAreSkipped) {
  // The host allows 255 UTF-8 bytes; a stand-in makes a name longer in CP932.
  TempDrives t;
  t.WriteFile("c/n/" + std::string(240, 'z') + "ア.mid", "x");  // 240 + 2 + 4 = 246 bytes: kept
  t.WriteFile("c/n/" + std::string(248, 'w') + "é.m", "x");     // 248 + 4 + 2 = 254: kept
  t.WriteFile("c/n/" + std::string(248, 'v') + "éé.", "x");     // 248 + 8 + 1 = 257: skipped
  const Names found = Found("C:\\N\\*", 0);
  ASSERT_EQ(found.size(), 2u);
  // "w" sorts before "z", so the file written second comes first.
  EXPECT_EQ(found[0], std::string(248, 'w') + J("é.m"));
  EXPECT_EQ(found[1], std::string(240, 'z') + J("ア.mid"));
}

}  // namespace
