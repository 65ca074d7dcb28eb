#include "platform/sjis/sjis.h"

#include <gtest/gtest.h>

#include <QString>
#include <random>
#include <string>

namespace {

using velok::sjis::FromHost;
using velok::sjis::IsUtf8;
using velok::sjis::J;
using velok::sjis::ToHost;

struct RoundTripCase {
  const char* what;
  // Raw bytes, not necessarily valid UTF-8; a std::string with an explicit length keeps the case
  // with an embedded NUL whole.
  std::string host;
};

// GoogleTest finds this by argument-dependent lookup and prints the label instead of the struct's
// contents.
void PrintTo(const RoundTripCase& c, std::ostream* os) {
  *os << c.what;
}

class SjisRoundTrip : public ::testing::TestWithParam<RoundTripCase> {};

TEST_P(SjisRoundTrip, HostToDosToHostIsIdentity) {
  const std::string& host = GetParam().host;
  const std::string dos = FromHost(host);
  EXPECT_EQ(ToHost(dos), host);
  // A stand-in never holds a backslash byte: the only 0x5C bytes are real backslashes, which
  // are single-byte characters.
  for (std::size_t i = 0; i < dos.size(); ++i) {
    const auto b = static_cast<unsigned char>(dos[i]);
    // The trail byte is skipped because it may itself be 0x5C, as in "表" (95 5C); a lead byte with
    // nothing after it would be a cut character.
    if (velok::sjis::IsLeadByte(b)) {
      ASSERT_LT(i + 1, dos.size());
      ++i;
    } else if (b == 0x5C) {
      EXPECT_NE(host.find('\\'), std::string::npos);
    }
  }
}

INSTANTIATE_TEST_SUITE_P(
    Table, SjisRoundTrip,
    ::testing::Values(RoundTripCase{"ascii", "SONG01.MID"}, RoundTripCase{"empty", ""},
                      RoundTripCase{"nul and controls", std::string("a\0b\x01\x7f", 5)},
                      RoundTripCase{"backslash", "C:\\WINDOWS\\VELOK.INI"},
                      RoundTripCase{"japanese", "音楽ファイル.mid"},
                      RoundTripCase{"half-width kana", "ｵﾝｶﾞｸ"},
                      RoundTripCase{"trail 0x5c", "表ソ能十"}, RoundTripCase{"latin", "café.mid"},
                      RoundTripCase{"emoji", "🎵 song"}, RoundTripCase{"one-way mappings", "¥〜‖－"},
                      RoundTripCase{"invalid utf-8", "a\xff\xfe\x80z\xc3"},
                      RoundTripCase{"overlong and surrogate", "\xc0\xaf\xed\xa0\x80"},
                      RoundTripCase{"truncated sequence", "\xe3\x81"},
                      RoundTripCase{"private use", "\xee\x80\x80\xee\x9d\x97\xef\xa3\xbf"},
                      RoundTripCase{"mixed", "曲\xff🎵表é"}),
    [](const auto& p) {
      // GoogleTest allows only letters, digits and underscores here, so "trail 0x5c" becomes
      // "trail_0x5c". A label with other punctuation needs its own replacement, and labels must
      // stay distinct after it.
      std::string n = p.param.what;
      for (char& c : n)
        if (c == ' ' || c == '-') c = '_';
      return n;
    });

TEST(Sjis, HostNamesKeepTheCharactersDosNamesCannotHoldAsStandIns) {
  using velok::sjis::FromHostName;
  for (const std::string host :
       {"back\\slash.mid", "a:b*c?d\"e<f>g|h", "表\\ソ?", "line\r\nbreak\t\x1f.mid", "plain.mid"}) {
    const std::string dos = FromHostName(host);
    EXPECT_EQ(ToHost(dos), host);
    // No separator, drive colon, wildcard or control character of its own is left in the name.
    for (std::size_t i = 0; i < dos.size(); ++i) {
      // A trail byte may equal a backslash or '|' without being one, so only single-byte
      // characters are checked.
      if (velok::sjis::IsLeadByte(static_cast<unsigned char>(dos[i]))) {
        ++i;
        continue;
      }
      EXPECT_EQ(std::string_view("\\:*?\"<>|").find(dos[i]), std::string_view::npos) << host;
      EXPECT_GE(static_cast<unsigned char>(dos[i]), 0x20) << host;
    }
  }
  // Text other than names keeps them as the characters they are.
  EXPECT_EQ(FromHost("C:\\WINDOWS\\*.*"), "C:\\WINDOWS\\*.*");
  EXPECT_EQ(FromHostName("plain.mid"), "plain.mid");
}

TEST(Sjis, EveryCodePointAndRandomBytesRoundTrip) {
  std::string all;
  // Covers the whole BMP, then every 97th code point above it to keep the run short.
  for (char32_t c = 0; c < 0x110000; c += (c < 0x10000 ? 1 : 97)) {
    // Surrogates have no valid UTF-8 form; the table covers their raw bytes.
    if (c >= 0xD800 && c <= 0xDFFF) continue;
    QString::fromUcs4(&c, 1).toStdString().swap(all);
    ASSERT_EQ(ToHost(FromHost(all)), all) << std::hex << static_cast<unsigned>(c);
  }
  // The fixed seed makes a failing string reproducible.
  std::mt19937 rng(932);
  for (int n = 0; n < 2000; ++n) {
    std::string bytes(rng() % 12, '\0');
    for (char& b : bytes) b = static_cast<char>(rng());
    ASSERT_EQ(ToHost(FromHost(bytes)), bytes);
  }
}

TEST(Sjis, ExpressibleTextIsPlainCp932) {
  EXPECT_EQ(J("ABC"), "ABC");
  EXPECT_EQ(J("表"), "\x95\x5c");
  EXPECT_EQ(J("ソ"), "\x83\x5c");
  EXPECT_EQ(J("ｱ"), "\xb1");
  EXPECT_EQ(J("音楽"), "\x89\xb9\x8a\x79");
  EXPECT_EQ(ToHost("\x89\xb9\x8a\x79"), "音楽");
}

TEST(Sjis, UnexpressibleTextBecomesUserDefinedPairs) {
  for (const std::string host : {"é", "🎵", "\xff", "\xee\x80\x80"}) {
    const std::string dos = FromHost(host);
    ASSERT_EQ(dos.size(), 4u) << host;
    // Offsets 0 and 2 are the lead bytes of the two pairs.
    for (const std::size_t i : {0u, 2u}) {
      EXPECT_GE(static_cast<unsigned char>(dos[i]), 0xF0);
      EXPECT_LE(static_cast<unsigned char>(dos[i]), 0xF9);
    }
  }
}

TEST(Sjis, WidgetsShowTheRealCharacter) {
  EXPECT_EQ(QString::fromStdString(ToHost(FromHost("café.mid"))), QStringLiteral("café.mid"));
}

TEST(Sjis, BrokenCp932NeverFails) {
  // Lead byte at the end, bad trail, bytes CP932 does not define, a lone user-defined character.
  EXPECT_EQ(ToHost("A\x81"), "A\xef\xbf\xbd");
  EXPECT_EQ(ToHost("\x81\x20"), "\xef\xbf\xbd ");
  EXPECT_EQ(ToHost("\x80"), "\xef\xbf\xbd");
  EXPECT_EQ(ToHost("\xf0\x40"), "\xee\x80\x80");
  // A pair FromHost never writes (it would stand for '/') is two user-defined characters, so a
  // DOS name cannot smuggle a host separator.
  EXPECT_EQ(ToHost("\xf0\x40\xf0\x70"), "\xee\x80\x80\xee\x80\xb0");
  // Nor does a pair that would stand for the raw byte '/' (F3 63 F8 4D): only raw bytes that are
  // not ASCII have stand-ins.
  EXPECT_EQ(ToHost("\xf3\x63\xf8\x4d"), ToHost("\xf3\x63") + ToHost("\xf8\x4d"));
  EXPECT_EQ(ToHost("\xf3\x63\xf8\x4d").find('/'), std::string::npos);
}

TEST(Sjis, IsUtf8TakesOnlyStrictlyValidUtf8) {
  const struct {
    std::string bytes;
    bool utf8;
  } cases[] = {{"", true},
               {"ascii\r\n", true},
               {"使い方 \U0001F3B5", true},
               {"\x8E\x67\x82\xA2\x95\xFB", false},  // 使い方 in Shift-JIS
               {"\xC0\xAF", false},                  // an overlong '/'
               {"\xED\xA0\x80", false},              // a surrogate
               {"\xF4\x90\x80\x80", false},          // past U+10FFFF
               {"\xE3\x81", false}};                 // cut short
  for (const auto& c : cases) EXPECT_EQ(IsUtf8(c.bytes), c.utf8) << c.bytes;
}

}  // namespace
