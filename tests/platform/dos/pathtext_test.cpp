#include "platform/dos/pathtext.h"

#include <gtest/gtest.h>

namespace velok {
namespace {

// Byte strings written in hex where double-byte characters matter.
const std::string kHyo = "\x95\x5C";    // 表
const std::string kNichi = "\x93\xFA";  // 日

TEST(Paths, RemoveAndTrimTrailingBackslash) {
  struct Case {
    std::string in, removed, trimmed;
  } cases[] = {
      {"C:\\", "C:\\", "C:"},
      {"C:\\WINDOWS\\", "C:\\WINDOWS", "C:\\WINDOWS"},
      {"C:\\" + kHyo, "C:\\" + kHyo, "C:\\" + kHyo},
      {"C:\\" + kHyo + "\\", "C:\\" + kHyo, "C:\\" + kHyo},
      {"C:\\" + kNichi + "\\", "C:\\" + kNichi, "C:\\" + kNichi},
      {"C:\\" + kNichi + kHyo, "C:\\" + kNichi + kHyo, "C:\\" + kNichi + kHyo},
      {"ab\\", "ab\\", "ab"},
      {"X\\", "X\\", "X\\"},
      {"C:", "C:", "C:"},
      {"", "", ""},
  };
  // The two functions part at three bytes: "ab\" stays whole under the first and becomes "ab"
  // under the second. Two-byte "X\" is left alone by both.
  for (const auto& c : cases) {
    EXPECT_EQ(dos::RemoveTrailingBackslash(c.in), c.removed) << c.in;
    EXPECT_EQ(dos::TrimTrailingBackslash(c.in), c.trimmed) << c.in;
  }
}

TEST(Paths, AddTrailingBackslash) {
  struct Case {
    std::string in, out;
  } cases[] = {
      {"", "\\"},
      {"C:", "C:\\"},
      {"C:\\", "C:\\"},
      {"C:\\" + kHyo, "C:\\" + kHyo + "\\"},
      {"C:\\" + kHyo + "\\", "C:\\" + kHyo + "\\"},
      {"C:\\WINDOWS", "C:\\WINDOWS\\"},
      {"\x95\\", "\x95\\"},  // three bytes or fewer ending in 0x5C count as ending in a separator
  };
  for (const auto& c : cases) EXPECT_EQ(dos::AddTrailingBackslash(c.in), c.out) << c.in;
  // At 255 bytes there is no room for one more, so the path comes back without a separator.
  const std::string full(255, 'a');
  EXPECT_EQ(dos::AddTrailingBackslash(full), full);
}

TEST(Paths, ConvertLetterCase) {
  const std::string path = "C:\\Windows\\" + kHyo + "ab";
  EXPECT_EQ(dos::UpperCaseName(path), "C:\\WINDOWS\\" + kHyo + "AB");
  EXPECT_EQ(dos::ConvertLetterCase(path, dos::LetterCase::Lower), "c:\\windows\\" + kHyo + "ab");
  // These are single bytes above 0x7F, neither letters to convert nor lead bytes that would hide
  // the next byte.
  const std::string kana = "\xB6\xC0\xB6\xC5";  // ｶﾀｶﾅ
  EXPECT_EQ(dos::UpperCaseName(kana), kana);
  EXPECT_EQ(dos::ConvertLetterCase(kana, dos::LetterCase::Lower), kana);
  // The double quote ends the conversion, so "def" keeps its case.
  EXPECT_EQ(dos::UpperCaseName("abc\"def"), "ABC\"def");
  // A lead byte's second byte is never converted, and a quote after a lead byte still ends the
  // walk.
  EXPECT_EQ(dos::UpperCaseName("\x82"
                               "a"
                               "b"),
            "\x82"
            "a"
            "B");
  EXPECT_EQ(dos::UpperCaseName("\x82\"ab"), "\x82\"ab");
  EXPECT_EQ(dos::DisplayCase("AbC", true), "abc");
  EXPECT_EQ(dos::DisplayCase("AbC", false), "ABC");
}

TEST(Paths, FileNamePart) {
  EXPECT_EQ(dos::FileNamePart("C:\\MUSIC\\A.MID"), "A.MID");
  EXPECT_EQ(dos::FileNamePart("C:A.MID"), "A.MID");
  // Taking the 0x5C inside the character for a separator would leave just ".MID".
  EXPECT_EQ(dos::FileNamePart("C:\\" + kHyo + ".MID"), kHyo + ".MID");
  EXPECT_EQ(dos::FileNamePart("NAME"), "NAME");
}

// The name views' text of an entry: its file name in the window's letter case, split only at a
// separator of its own.
TEST(Paths, DisplayFileName) {
  struct Case {
    std::string path;
    bool lower;
    std::string name;
  } cases[] = {
      {"C:\\Music\\Song.Mid", false, "SONG.MID"},
      {"C:\\Music\\Song.Mid", true, "song.mid"},
      {"C:Song.Mid", false, "SONG.MID"},
      {"C:\\" + kHyo + "a.mid", false, kHyo + "A.MID"},
      {"C:\\" + kNichi + "\\" + kHyo + "A.MID", true, kHyo + "a.mid"},
  };
  for (const auto& c : cases) EXPECT_EQ(dos::DisplayFileName(c.path, c.lower), c.name) << c.path;
}

}  // namespace
}  // namespace velok
