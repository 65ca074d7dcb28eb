// The command texts sent to LHA.DLL and the entry names read back from a listing.
#include "playback/lhacommands.h"

#include <gtest/gtest.h>

#include "platform/sjis/sjis.h"

namespace velok::lhacommands {
namespace {

using sjis::J;
using namespace std::string_literals;

// A path is quoted only when it holds a space, and its backslashes are not doubled, even just
// before the closing quote. A path with a quote of its own gives no command, since it could not
// stay one word.
TEST(LhaCommands, PathsBecomeOneWordEach) {
  EXPECT_EQ(ListCommand("C:\\MUSIC\\A.LZH"), " l C:\\MUSIC\\A.LZH ");
  EXPECT_EQ(ListCommand("C:\\MY MUSIC\\A.LZH"), " l \"C:\\MY MUSIC\\A.LZH\" ");
  EXPECT_EQ(ExtractCommand("C:\\A.LZH", "C:\\MY WORK\\", "B.WAV"),
            " e -m C:\\A.LZH \"C:\\MY WORK\\\" B.WAV ");
  EXPECT_EQ(ListCommand("C:\\MY \"MUSIC\"\\A.LZH"), std::nullopt);
  EXPECT_EQ(ListCommand("\"C:\\A.LZH"), std::nullopt);
  // The path is 3 + 192 = 195 bytes; " l " and the final space bring the command to 199.
  EXPECT_EQ(ListCommand("C:\\" + std::string(192, 'A')), " l C:\\" + std::string(192, 'A') + " ");
  EXPECT_EQ(ListCommand("C:\\" + std::string(193, 'A')), std::nullopt) << "199 bytes at most";
}

TEST(LhaCommands, OnlyPlainNamesGoToTheLibrary) {
  for (const std::string& name :
       {std::string("SONG.WAV"), J("表.WAV"), J("ソ"), std::string("A-B.WAV")})
    EXPECT_TRUE(IsPlainEntryName(name)) << name;
  // The last name has real backslashes after the 0x5C trail byte of "表", so the check must tell
  // the two apart.
  for (const std::string& name : {std::string("-SONG.WAV"), std::string("..\\SONG.WAV"),
                                  std::string("A/B.WAV"), std::string("C:SONG.WAV"), J("表\\\\X")})
    EXPECT_FALSE(IsPlainEntryName(name)) << name;
}

// A name starts after two leading columns and ends at the next space. A run of control bytes is
// one line break, and the closing rule may be absent.
TEST(LhaCommands, EntryNamesStandBetweenTheFirstTwoRules) {
  const struct {
    const char* name;
    std::string listing;
    // Bytes of the listing that are read: with 11, the rule and its newline take 6, leaving "
    // ABC".
    std::size_t limit;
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
  };
  for (const auto& c : cases) EXPECT_EQ(EntryNames(c.listing, c.limit), c.names) << c.name;
}

}  // namespace
}  // namespace velok::lhacommands
