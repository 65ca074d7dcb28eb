/*
 * Checks the text of a settings file in memory, with no drives or files involved: a ProfileText is
 * made from bytes, asked for values with Get, changed with Set and given back with Bytes. Lookups
 * and edits run from tables whose rows are a whole file and what should come of it. The edits are
 * also parsed again, so that what Set writes is what Get finds. IsValidEntry is checked apart, for
 * the names and values that could not be held as one line.
 */
#include "platform/profile/profiletext.h"

#include <gtest/gtest.h>

#include "platform/sjis/sjis.h"

namespace velok::profile {
namespace {

// An expected nullopt means that the key is not found, which differs from an empty string, a key
// that is there with nothing after its equals sign.
struct GetCase {
  const char* name;
  std::string file, section, key;
  std::optional<std::string> expected;
};

TEST(ProfileText, Lookups) {
  const std::string kA = sjis::J("ア");   // 83 41: its trail byte is 'A'
  const std::string kBi = sjis::J("ビ");  // 83 72: its trail byte is 'r'
  // Case is folded for whole characters, not bytes: 83 41 must not match 83 61, though A and a
  // match on their own. That key is written as two literals because \x83a would be read as one hex
  // escape. A section name that occurs twice is searched through to its later part, while of two
  // equal keys in a section the first wins.
  const GetCase cases[] = {
      {"exact", "[system]\r\nDirNo=1\r\n", "system", "DirNo", "1"},
      {"section and key case", "[System]\r\ndirno=0\r\n", "SYSTEM", "DIRNO", "0"},
      {"LF only", "[a]\nk=v\n", "a", "k", "v"},
      {"no final line break", "[a]\r\nk=v", "a", "k", "v"},
      {"blanks trimmed", "  [ a ]  \r\n  k \t=  v w \t\r\n", "a", "k", "v w"},
      {"empty value", "[a]\r\nk=\r\n", "a", "k", ""},
      {"value keeps '='", "[a]\r\nk=x=y\r\n", "a", "k", "x=y"},
      {"first key wins", "[a]\r\nk=1\r\nk=2\r\n", "a", "k", "1"},
      {"other section", "[a]\r\nk=1\r\n[b]\r\n", "b", "k", std::nullopt},
      {"second section of the name", "[a]\r\n[b]\r\nk=2\r\n[A]\r\nk=3\r\n", "a", "k", "3"},
      {"no section", "k=1\r\n", "a", "k", std::nullopt},
      {"comment is no key", "[a]\r\n;k=1\r\n", "a", "k", std::nullopt},
      {"line without '='", "[a]\r\nk\r\n", "a", "k", std::nullopt},
      {"missing key", "[a]\r\nx=1\r\n", "a", "k", std::nullopt},
      {"CP932 key", "[a]\r\n" + kA + "=1\r\n", "a", kA, "1"},
      {"trail byte not folded", "[a]\r\n" + sjis::J("ア") + "=1\r\n", "a",
       "\x83"
       "a",
       std::nullopt},
      {"trail byte r", "[a]\r\n" + kBi + "=2\r\n", "A", kBi, "2"},
      {"UTF-8 byte-order mark", "\xEF\xBB\xBF[system]\r\nVersion=16\r\n", "SYSTEM", "Version",
       "16"},
  };
  for (const GetCase& c : cases) {
    EXPECT_EQ(ProfileText(c.file).Get(c.section, c.key), c.expected) << c.name;
  }
}

// The mark must neither hide the first section header from Set nor be lost or moved when the bytes
// are put together again.
TEST(ProfileText, AByteOrderMarkStaysInFront) {
  ProfileText text("\xEF\xBB\xBF[a]\r\nk=1\r\n");
  text.Set("a", "k", "2");
  EXPECT_EQ(text.Bytes(), "\xEF\xBB\xBF[a]\r\nk=2\r\n");
}

// A value of nullopt deletes the key; expected is the whole file afterwards, so that changes to
// other lines show too.
struct SetCase {
  const char* name;
  std::string file, section, key;
  std::optional<std::string> value;
  std::string expected;
};

TEST(ProfileText, Edits) {
  // A replaced line keeps everything up to its equals sign and loses the blanks after it: wn = 3
  // becomes wn =4. A new key goes after the last line with content in its section, so that the
  // blank line and the comment above the next header stay with that header.
  const SetCase cases[] = {
      {"new file", "", "system", "WN", "1", "[system]\r\nWN=1\r\n"},
      {"replace keeps spelling and other lines",
       "; head\r\n[System]\r\nFP=1,2\r\n\r\nwn = 3\r\nX=9\r\n", "SYSTEM", "WN", "4",
       "; head\r\n[System]\r\nFP=1,2\r\n\r\nwn =4\r\nX=9\r\n"},
      {"append at end of section, before the blank line and the next section's comment",
       "[a]\r\nx=1\r\n\r\n; about b\r\n[b]\r\ny=2\r\n", "A", "k", "v",
       "[a]\r\nx=1\r\nk=v\r\n\r\n; about b\r\n[b]\r\ny=2\r\n"},
      {"append to an empty section", "[a]\r\n[b]\r\n", "a", "k", "v", "[a]\r\nk=v\r\n[b]\r\n"},
      {"new section at the end, after a blank line", "[a]\r\nx=1", "b", "k", "v",
       "[a]\r\nx=1\r\n\r\n[b]\r\nk=v\r\n"},
      {"LF file comes back CR LF", "[a]\nx=1\n", "a", "x", "2", "[a]\r\nx=2\r\n"},
      {"delete", "[a]\r\nx=1\r\nk=2\r\ny=3\r\n", "a", "K", std::nullopt, "[a]\r\nx=1\r\ny=3\r\n"},
      {"delete every copy", "[a]\r\nk=1\r\nk=2\r\n", "a", "k", std::nullopt, "[a]\r\n"},
      {"delete leaves other sections", "[a]\r\n[b]\r\nk=1\r\n", "a", "k", std::nullopt,
       "[a]\r\n[b]\r\nk=1\r\n"},
      {"delete missing", "[a]\r\nx=1\r\n", "b", "k", std::nullopt, "[a]\r\nx=1\r\n"},
  };
  for (const SetCase& c : cases) {
    ProfileText text(c.file);
    text.Set(c.section, c.key, c.value);
    EXPECT_EQ(text.Bytes(), c.expected) << c.name;
    // Reading the result back must give the value set, or nullopt after a deletion; the latter
    // would fail if a second copy of the key were left.
    EXPECT_EQ(ProfileText(text.Bytes()).Get(c.section, c.key), c.value) << c.name;
  }
}

// Refused is what would read back as something else: a bracket that ends the header early, a key
// that is blank, holds an equals sign or starts like a comment, and a line break, which would let
// a value add a section of its own.
TEST(ProfileText, EntriesThatWouldBreakTheFileAreRefused) {
  EXPECT_TRUE(IsValidEntry("system", "WN", "1,2"));
  EXPECT_TRUE(IsValidEntry("system", "WN", std::nullopt));
  EXPECT_FALSE(IsValidEntry("", "k", "v"));
  EXPECT_FALSE(IsValidEntry("a]b", "k", "v"));
  EXPECT_FALSE(IsValidEntry("a", " ", "v"));
  EXPECT_FALSE(IsValidEntry("a", "k=x", "v"));
  EXPECT_FALSE(IsValidEntry("a", ";k", "v"));
  EXPECT_FALSE(IsValidEntry("a", "k", "v\r\n[evil]"));
  EXPECT_FALSE(IsValidEntry("a\n", "k", "v"));
}

}  // namespace
}  // namespace velok::profile
