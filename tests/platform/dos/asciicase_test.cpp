#include "platform/dos/asciicase.h"

#include <gtest/gtest.h>

#include <string>

namespace velok {
namespace {

// Plain text folds every byte; Shift-JIS text keeps the second byte of a double-byte character,
// which can be a letter's byte (Ｂ is 82 61), and no byte above 0x7F changes in either.
TEST(AsciiCase, PlainAndShiftJisText) {
  struct Case {
    std::string in, upper, lower, sjisUpper;
  } cases[] = {
      {"Zorpa.Mid", "ZORPA.MID", "zorpa.mid", "ZORPA.MID"},
      {"@[`{", "@[`{", "@[`{", "@[`{"},
      {"\x82\x61"
       "b",
       "\x82\x41"
       "B",
       "\x82\x61"
       "b",
       "\x82\x61"
       "B"},
      {"\xE0\x7A\xE0\x5A", "\xE0\x5A\xE0\x5A", "\xE0\x7A\xE0\x7A", "\xE0\x7A\xE0\x5A"},
      {"\xF0\x61\xF0\x62", "\xF0\x41\xF0\x42", "\xF0\x61\xF0\x62", "\xF0\x61\xF0\x62"},
      {"\xB6\xE9t", "\xB6\xE9T", "\xB6\xE9t", "\xB6\xE9t"},
      {"a\x82", "A\x82", "a\x82", "A\x82"},
      {"", "", "", ""},
  };
  for (const auto& c : cases) {
    EXPECT_EQ(dos::AsciiUpper(c.in), c.upper) << c.in;
    EXPECT_EQ(dos::AsciiLower(c.in), c.lower) << c.in;
    EXPECT_EQ(dos::SjisUpper(c.in), c.sjisUpper) << c.in;
  }
}

TEST(AsciiCase, OnlyTheTwentySixLettersAreLetters) {
  for (int b = 0; b < 256; ++b) {
    const char c = static_cast<char>(b);
    const bool letter = (b >= 'A' && b <= 'Z') || (b >= 'a' && b <= 'z');
    EXPECT_EQ(dos::IsAsciiLetter(c), letter) << b;
    EXPECT_EQ(dos::AsciiUpper(c), letter ? static_cast<char>(b & ~0x20) : c) << b;
    EXPECT_EQ(dos::AsciiLower(c), letter ? static_cast<char>(b | 0x20) : c) << b;
  }
}

}  // namespace
}  // namespace velok
