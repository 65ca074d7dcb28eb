// CP932 <-> UTF-8.
//
// The conversion tables come from glibc's iconv ("CP932"), tabulated when the program is built
// (cp932tables.h): every CP932 code iconv decodes, and for each code point the CP932 code it
// encodes to, kept only when that code decodes back to the same code point (so one-way mappings
// such as U+00A5 -> 0x5C and U+301C -> 0x8160 do not count as expressible).
//
// Reversible stand-in for what CP932 cannot express:
//   Each code point without a round-tripping CP932 code, and each byte of the input that is not
//   part of valid UTF-8, gets a value v: the code point itself (0..0x10FFFF) or 0x110000 + byte.
//   v is written as two CP932 user-defined characters, v / 1870 then v % 1870, where index i
//   (0..1869) is lead byte 0xF0 + i / 187 and the (i % 187)-th trail byte of 0x40..0x7E, 0x80..0xFC
//   with 0x5C left out, so a stand-in never holds a backslash byte.
//   The user-defined characters themselves (U+E000..U+E757 in CP932) count as unmappable, so in
//   text made by FromHost two user-defined characters in a row are always a stand-in.
//   In host file names (FromHostName) the ASCII characters a DOS name cannot hold get stand-ins as
//   well: \ : * ? " < > | and the control characters 0x01..0x1F, so that a name never breaks the
//   line of a list file or of the settings file that holds it.
// ToHost turns such pairs back into the code point or the raw byte. Only pairs FromHost and
// FromHostName can write count (so no pair ever decodes to '/', to NUL or to any other ASCII); a
// user-defined character that is not part of such a pair decodes as iconv decodes it, to
// U+E000..U+E757; a byte that is not CP932 becomes U+FFFD.

#include "platform/sjis/sjis.h"

#include <array>
#include <cstdint>
#include <optional>

#include "platform/sjis/cp932tables.h"
#include "platform/sjis/utf8.h"

namespace velok::sjis {
namespace {

constexpr unsigned char kUserLeadFirst = 0xF0;
constexpr unsigned char kUserLeadLast = 0xF9;
constexpr int kTrailsPerLead = 187;
constexpr int kUserCodes = kTrailsPerLead * (kUserLeadLast - kUserLeadFirst + 1);  // 1870
constexpr std::uint32_t kRawByteBase = 0x110000;
constexpr std::uint32_t kStandInLimit = kRawByteBase + 256;

// The ASCII characters a DOS name cannot hold, which host names may (NUL they cannot).
bool ReservedInNames(std::uint32_t c) {
  return (c >= 0x01 && c < 0x20) ||
         (c < 0x80 &&
          std::string_view("\\:*?\"<>|").find(static_cast<char>(c)) != std::string_view::npos);
}

unsigned char StandInTrail(int i) {
  // 0x40..0x5B, 0x5D..0x7E, 0x80..0xFC
  if (i < 0x1C) return static_cast<unsigned char>(0x40 + i);
  if (i < 0x3E) return static_cast<unsigned char>(0x41 + i);
  return static_cast<unsigned char>(0x42 + i);
}

std::optional<int> StandInIndex(unsigned char lead, unsigned char trail) {
  if (lead < kUserLeadFirst || lead > kUserLeadLast) return std::nullopt;
  int t;
  if (trail >= 0x40 && trail <= 0x5B)
    t = trail - 0x40;
  else if (trail >= 0x5D && trail <= 0x7E)
    t = trail - 0x41;
  else if (trail >= 0x80 && trail <= 0xFC)
    t = trail - 0x42;
  else
    return std::nullopt;
  return (lead - kUserLeadFirst) * kTrailsPerLead + t;
}

void AppendStandIn(std::string& out, std::uint32_t v) {
  for (const int i : {static_cast<int>(v / kUserCodes), static_cast<int>(v % kUserCodes)}) {
    out += static_cast<char>(kUserLeadFirst + i / kTrailsPerLead);
    out += static_cast<char>(StandInTrail(i % kTrailsPerLead));
  }
}

// The tables, and what follows from them once per run.
struct Tables {
  std::optional<char32_t> DecodeDbcs(unsigned char lead, unsigned char trail) const {
    if (lead < cp932::kLeadFirst || lead > cp932::kLeadLast || trail < cp932::kTrailFirst ||
        trail > cp932::kTrailLast)
      return std::nullopt;
    const char16_t c = cp932::kDbcs[cp932::DbcsIndex(lead, trail)];
    if (c == 0) return std::nullopt;
    return c;
  }
  std::optional<std::uint16_t> Encode(char32_t c) const {
    if (c >= 0x10000 || cp932::kEncode[c] == cp932::kNoCode) return std::nullopt;
    return cp932::kEncode[c];
  }
  // ASCII bytes that stand for themselves both ways: in any text, and in a host file name.
  std::array<bool, 0x80> sameInText{}, sameInName{};

  void FindSameAscii() {
    for (std::size_t b = 0; b < 0x80; ++b) {
      sameInText[b] = cp932::kSingle[b] == static_cast<std::int32_t>(b) && cp932::kEncode[b] == b;
      sameInName[b] = sameInText[b] && !ReservedInNames(static_cast<std::uint32_t>(b));
    }
  }
  // Whether every byte of s is such a byte: the text is the same in both encodings.
  bool Same(std::string_view s, const std::array<bool, 0x80>& same) const {
    for (const char c : s) {
      const auto b = static_cast<unsigned char>(c);
      if (b >= 0x80 || !same[b]) return false;
    }
    return true;
  }
};

const Tables& GetTables() {
  static const Tables tables = [] {
    Tables t;
    t.FindSameAscii();
    return t;
  }();
  return tables;
}

std::string FromHostText(std::string_view utf8, bool name) {
  const Tables& t = GetTables();
  // Most names are plain ASCII.
  if (t.Same(utf8, name ? t.sameInName : t.sameInText)) return std::string(utf8);
  std::string out;
  out.reserve(utf8.size());
  std::size_t i = 0;
  while (i < utf8.size()) {
    const auto one = utf8::Decode(utf8.substr(i));
    if (!one) {
      AppendStandIn(out, kRawByteBase + static_cast<unsigned char>(utf8[i]));
      ++i;
      continue;
    }
    i += one->second;
    const auto code = t.Encode(one->first);
    if (!code || (name && ReservedInNames(one->first))) {
      AppendStandIn(out, one->first);
    } else if (*code > 0xFF) {
      out += static_cast<char>(*code >> 8);
      out += static_cast<char>(*code & 0xFF);
    } else {
      out += static_cast<char>(*code);
    }
  }
  return out;
}

}  // namespace

std::string FromHost(std::string_view utf8) {
  return FromHostText(utf8, false);
}

std::string FromHostName(std::string_view utf8) {
  return FromHostText(utf8, true);
}

bool IsUtf8(std::string_view text) {
  while (!text.empty()) {
    const auto ch = utf8::Decode(text);
    if (!ch) return false;
    text.remove_prefix(ch->second);
  }
  return true;
}

std::string ToHost(std::string_view cp932) {
  const Tables& t = GetTables();
  if (t.Same(cp932, t.sameInText)) return std::string(cp932);
  std::string out;
  out.reserve(cp932.size() * 3 / 2);
  std::size_t i = 0;
  auto byte = [&](std::size_t k) { return static_cast<unsigned char>(cp932[k]); };
  while (i < cp932.size()) {
    const unsigned char b = byte(i);
    if (!IsLeadByte(b) || i + 1 >= cp932.size()) {
      utf8::Append(out,
                   cp932::kSingle[b] >= 0 ? static_cast<char32_t>(cp932::kSingle[b]) : U'\uFFFD');
      ++i;
      continue;
    }
    if (i + 3 < cp932.size()) {
      const auto hi = StandInIndex(b, byte(i + 1));
      const auto lo = StandInIndex(byte(i + 2), byte(i + 3));
      if (hi && lo) {
        const std::uint32_t v = static_cast<std::uint32_t>(*hi) * kUserCodes + *lo;
        // Only pairs FromHost could have written count: a raw byte that is not ASCII, a code point
        // CP932 cannot express. Anything else (a pair standing for '/', say) is not a stand-in.
        if (v >= kRawByteBase + 0x80 && v < kStandInLimit) {
          out += static_cast<char>(v - kRawByteBase);
          i += 4;
          continue;
        }
        if (ReservedInNames(v) || (v < kRawByteBase && !(v >= 0xD800 && v <= 0xDFFF) &&
                                   !t.Encode(static_cast<char32_t>(v)))) {
          utf8::Append(out, static_cast<char32_t>(v));
          i += 4;
          continue;
        }
      }
    }
    if (const auto c = t.DecodeDbcs(b, byte(i + 1))) {
      utf8::Append(out, *c);
      i += 2;
    } else {
      utf8::Append(out, U'\uFFFD');
      ++i;
    }
  }
  return out;
}

}  // namespace velok::sjis
