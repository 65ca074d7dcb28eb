// The command texts sent to LHA.DLL and the entry names read back from a listing.
#include "playback/lhacommands.h"

#include <gtest/gtest.h>

#include "platform/sjis/sjis.h"

namespace velok::lhacommands {
namespace {

using sjis::J;
using namespace std::string_literals;

TEST(LhaCommands, PathsBecomeOneWordEach) {
  EXPECT_EQ(ListCommand("C:\\MUSIC\\A.LZH"), " l C:\\MUSIC\\A.LZH ");
  // A blank in the path is what brings the quotes on; the path without one above goes bare.
  EXPECT_EQ(ListCommand("C:\\MY MUSIC\\A.LZH"), " l \"C:\\MY MUSIC\\A.LZH\" ");
  // The backslash that ends the folder stays single before the closing quote, and index 0 is sent
  // as 1.
  EXPECT_EQ(ExtractCommand("C:\\A.LZH", "C:\\MY WORK\\", 0, "B.WAV"),
            " e -m C:\\A.LZH \"C:\\MY WORK\\\" 1:B.WAV ");
  // A quote of the path or the name stands doubled inside the quotes.
  EXPECT_EQ(ListCommand("C:\\MY \"MUSIC\"\\A.LZH"), " l \"C:\\MY \"\"MUSIC\"\"\\A.LZH\" ");
  // A quote alone, with no blank, also forces quoting: the opening quote and the doubled one make
  // three in a row.
  EXPECT_EQ(ListCommand("\"C:\\A.LZH"), " l \"\"\"C:\\A.LZH\" ");
  // The limit counts the whole command: 3 bytes of " l ", 195 of path and the closing blank make
  // 199.
  EXPECT_EQ(ListCommand("C:\\" + std::string(192, 'A')), " l C:\\" + std::string(192, 'A') + " ");
  EXPECT_EQ(ListCommand("C:\\" + std::string(193, 'A')), std::nullopt) << "199 bytes at most";
}

// The entry goes by its place in the listing, counted from 1, and its name, as one word.
TEST(LhaCommands, TheEntryGoesByItsPlaceAndName) {
  const struct {
    std::size_t index;
    // The quotes go around number and name together, so the place stays inside the one word.
    std::string name, word;
  } cases[] = {
      {0, "SONG.WAV", "1:SONG.WAV"},           {41, "______.txt", "42:______.txt"},
      {2, "MY SONG.WAV", "\"3:MY SONG.WAV\""}, {3, "SAY \"HI\".WAV", "\"4:SAY \"\"HI\"\".WAV\""},
      {4, "\"Q\"", "\"5:\"\"Q\"\"\""},         {5, J("表 ソ.WAV"), "\"6:" + J("表 ソ.WAV") + "\""},
  };
  for (const auto& c : cases)
    EXPECT_EQ(ExtractCommand("C:\\A.LZH", "C:\\WORK", c.index, c.name),
              " e -m C:\\A.LZH C:\\WORK " + c.word + " ")
        << c.name;
  // " e -m C:\A.LZH C:\WORK " takes 23 bytes, "1:" 2, the name 173 and the last blank 1: 199.
  EXPECT_EQ(ExtractCommand("C:\\A.LZH", "C:\\WORK", 0, std::string(173, 'X')).value().size(), 199u);
  EXPECT_EQ(ExtractCommand("C:\\A.LZH", "C:\\WORK", 0, std::string(174, 'X')), std::nullopt)
      << "199 bytes at most";
}

TEST(LhaCommands, OnlyPlainNamesGoToTheLibrary) {
  // In Shift-JIS the second byte of 表 and of ソ equals a backslash, so a search by bytes would
  // refuse these names. A hyphen counts only at the front.
  for (const std::string& name :
       {std::string("SONG.WAV"), J("表.WAV"), J("ソ"), std::string("A-B.WAV")})
    EXPECT_TRUE(IsPlainEntryName(name)) << name;
  for (const std::string& name : {std::string("-SONG.WAV"), std::string("..\\SONG.WAV"),
                                  std::string("A/B.WAV"), std::string("C:SONG.WAV"), J("表\\\\X")})
    EXPECT_FALSE(IsPlainEntryName(name)) << name;
}

TEST(LhaCommands, EntryNamesStandBetweenTheFirstTwoRules) {
  const struct {
    const char* name;
    std::string listing;
    // Counted in bytes of the listing, not of a name: of 11, the rule and its line end take 6 and
    // the indent 2, which leaves "ABC".
    std::size_t limit;
    // A short line gives an empty name instead of being dropped, because extraction goes by place
    // and a lost line would shift every later entry. A run of control bytes adds no entry.
    std::vector<std::string> names;
  } cases[] = {
      {"classic",
       " Name  Size\r\n------ ----\r\n  A.WAV  10\r\n  B.MID 20\r\n------ ----\r\n  2 files\r\n",
       1000,
       {"A.WAV", "B.MID"}},
      {"after the second rule nothing counts", "-----\n  A\n-----\n  B\n-----\n  C\n", 1000, {"A"}},
      {"control bytes separate lines",
       "-----\x01\x02  A B\x1f  C\0\0  D\0-----"s,
       1000,
       {"A", "C", "D"}},
      {"short lines", "-----\n  \nX\n", 1000, {"", ""}},
      {"cut at the limit", "-----\n  ABCDEF\n-----\n", 11, {"ABC"}},
      {"no rule", "  A\n  B\n", 1000, {}},
      {"names in quotes",
       "-----\n  \"MY SONG.WAV\"  10\n  \"SAY \"\"HI\"\".WAV\" 20\n  \"\"\"Q\"\"\" 3\n  A\"B "
       "4\n-----\n",
       1000,
       {"MY SONG.WAV", "SAY \"HI\".WAV", "\"Q\"", "A\"B"}},
      {"a quote left open still holds the entry's place",
       "-----\n  \"OPEN 1\n  B.WAV 2\n-----\n",
       1000,
       {"\"OPEN", "B.WAV"}},
  };
  for (const auto& c : cases) EXPECT_EQ(EntryNames(c.listing, c.limit), c.names) << c.name;
}

}  // namespace
}  // namespace velok::lhacommands
