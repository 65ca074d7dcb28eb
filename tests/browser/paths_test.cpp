/*
 * Checks the path helpers on byte strings in which a double-byte character may end in 0x5C, the
 * code of the backslash. Tables pair each input with the results for removing, trimming or adding
 * a closing separator; direct checks cover letter case and the file name part. The helpers take a
 * string and return a new one, so the tests share only two constants and can run in any order.
 */
#include "browser/paths.h"

#include <gtest/gtest.h>

namespace velok {
namespace {

// Byte strings written in hex where double-byte characters matter.
const std::string kHyo = "\x95\x5C";    // 表
// The contrast to 表: a double-byte character whose second byte is no backslash.
const std::string kNichi = "\x93\xFA";  // 日

TEST(Paths, RemoveAndTrimTrailingBackslash) {
  struct Case {
    // The two functions differ on short paths. Removing leaves "C:\" and "ab\" alone at three
    // bytes, while trimming cuts both; at two bytes, as in "X\", neither cuts.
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
  for (const auto& c : cases) {
    EXPECT_EQ(RemoveTrailingBackslash(c.in), c.removed) << c.in;
    EXPECT_EQ(TrimTrailingBackslash(c.in), c.trimmed) << c.in;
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
  for (const auto& c : cases) EXPECT_EQ(AddTrailingBackslash(c.in), c.out) << c.in;
  const std::string full(255, 'a');
  // At 255 bytes there is no room for a separator, so the string comes back unchanged.
  EXPECT_EQ(AddTrailingBackslash(full), full);
}

TEST(Paths, ConvertLetterCase) {
  const std::string path = "C:\\Windows\\" + kHyo + "ab";
  EXPECT_EQ(UpperCaseName(path), "C:\\WINDOWS\\" + kHyo + "AB");
  EXPECT_EQ(ConvertLetterCase(path, LetterCase::Lower), "c:\\windows\\" + kHyo + "ab");
  const std::string kana = "\xB6\xC0\xB6\xC5";  // ｶﾀｶﾅ
  EXPECT_EQ(UpperCaseName(kana), kana);
  EXPECT_EQ(ConvertLetterCase(kana, LetterCase::Lower), kana);
  // The quote ends the conversion, so "def" stays in small letters.
  EXPECT_EQ(UpperCaseName("abc\"def"), "ABC\"def");
  // A lead byte's second byte is never converted, and a quote after a lead byte still ends the
  // walk.
  EXPECT_EQ(UpperCaseName("\x82"
                          "a"
                          "b"),
            "\x82"
            "a"
            "B");
  EXPECT_EQ(UpperCaseName("\x82\"ab"), "\x82\"ab");
  EXPECT_EQ(DisplayCase("AbC", true), "abc");
  EXPECT_EQ(DisplayCase("AbC", false), "ABC");
}

TEST(Paths, FileNamePart) {
  EXPECT_EQ(FileNamePart("C:\\MUSIC\\A.MID"), "A.MID");
  EXPECT_EQ(FileNamePart("C:A.MID"), "A.MID");
  // A cut at the last 0x5C byte would return ".MID" and lose the 表.
  EXPECT_EQ(FileNamePart("C:\\" + kHyo + ".MID"), kHyo + ".MID");
  EXPECT_EQ(FileNamePart("NAME"), "NAME");
}

}  // namespace
}  // namespace velok
