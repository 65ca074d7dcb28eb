// CP932 <-> UTF-8.
//
// The conversion tables come from glibc's iconv ("CP932"), built once on first use: every CP932
// code iconv decodes, and for each code point the CP932 code it encodes to, kept only when that
// code decodes back to the same code point (so one-way mappings such as U+00A5 -> 0x5C and
// U+301C -> 0x8160 do not count as expressible).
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

#include <iconv.h>

#include <array>
#include <cstdint>
#include <optional>
#include <vector>

namespace velok::sjis {
namespace {

constexpr unsigned char kUserLeadFirst = 0xF0;
constexpr unsigned char kUserLeadLast = 0xF9;
constexpr int kTrailsPerLead = 187;
constexpr int kUserCodes = kTrailsPerLead * (kUserLeadLast - kUserLeadFirst + 1);  // 1870
constexpr std::uint32_t kRawByteBase = 0x110000;
constexpr std::uint32_t kStandInLimit = kRawByteBase + 256;
constexpr char32_t kUserAreaFirst = 0xE000;
constexpr char32_t kUserAreaLast = 0xE757;
constexpr std::uint16_t kNoCode = 0xFFFF;  // no CP932 code is FF FF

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

void AppendUtf8(std::string& out, char32_t c) {
  if (c < 0x80) {
    out += static_cast<char>(c);
  } else if (c < 0x800) {
    out += static_cast<char>(0xC0 | (c >> 6));
    out += static_cast<char>(0x80 | (c & 0x3F));
  } else if (c < 0x10000) {
    out += static_cast<char>(0xE0 | (c >> 12));
    out += static_cast<char>(0x80 | ((c >> 6) & 0x3F));
    out += static_cast<char>(0x80 | (c & 0x3F));
  } else {
    out += static_cast<char>(0xF0 | (c >> 18));
    out += static_cast<char>(0x80 | ((c >> 12) & 0x3F));
    out += static_cast<char>(0x80 | ((c >> 6) & 0x3F));
    out += static_cast<char>(0x80 | (c & 0x3F));
  }
}

// One strictly valid UTF-8 sequence at the start of s (no overlongs, surrogates or values past
// U+10FFFF): the code point and its length.
std::optional<std::pair<char32_t, std::size_t>> DecodeUtf8(std::string_view s) {
  const auto b0 = static_cast<unsigned char>(s[0]);
  if (b0 < 0x80) return std::pair<char32_t, std::size_t>{b0, 1};
  std::size_t len;
  char32_t c;
  char32_t min;
  if (b0 >= 0xC2 && b0 <= 0xDF) {
    len = 2, c = b0 & 0x1F, min = 0x80;
  } else if (b0 >= 0xE0 && b0 <= 0xEF) {
    len = 3, c = b0 & 0x0F, min = 0x800;
  } else if (b0 >= 0xF0 && b0 <= 0xF4) {
    len = 4, c = b0 & 0x07, min = 0x10000;
  } else {
    return std::nullopt;
  }
  if (s.size() < len) return std::nullopt;
  for (std::size_t i = 1; i < len; ++i) {
    const auto b = static_cast<unsigned char>(s[i]);
    if ((b & 0xC0) != 0x80) return std::nullopt;
    c = (c << 6) | (b & 0x3F);
  }
  if (c < min || c > 0x10FFFF || (c >= 0xD800 && c <= 0xDFFF)) return std::nullopt;
  return std::pair<char32_t, std::size_t>{c, len};
}

// Decodes one CP932 code (1 or 2 bytes) with iconv; nullopt when iconv rejects it.
std::optional<char32_t> IconvDecode(iconv_t cd, const char* bytes, std::size_t len) {
  char in[2] = {bytes[0], len > 1 ? bytes[1] : '\0'};
  char out[16];
  char* inp = in;
  char* outp = out;
  std::size_t inLeft = len;
  std::size_t outLeft = sizeof out;
  iconv(cd, nullptr, nullptr, nullptr, nullptr);
  if (iconv(cd, &inp, &inLeft, &outp, &outLeft) == static_cast<std::size_t>(-1) || inLeft != 0)
    return std::nullopt;
  const std::string_view got(out, sizeof out - outLeft);
  if (got.empty()) return std::nullopt;
  const auto one = DecodeUtf8(got);
  if (!one || one->second != got.size()) return std::nullopt;
  return one->first;
}

// Encodes one code point with iconv; the CP932 code as 1 or 2 bytes, or nullopt.
std::optional<std::string> IconvEncode(iconv_t cd, char32_t c) {
  std::string utf8;
  AppendUtf8(utf8, c);
  char out[8];
  char* inp = utf8.data();
  char* outp = out;
  std::size_t inLeft = utf8.size();
  std::size_t outLeft = sizeof out;
  iconv(cd, nullptr, nullptr, nullptr, nullptr);
  if (iconv(cd, &inp, &inLeft, &outp, &outLeft) == static_cast<std::size_t>(-1) || inLeft != 0)
    return std::nullopt;
  const std::size_t n = sizeof out - outLeft;
  if (n < 1 || n > 2) return std::nullopt;
  return std::string(out, n);
}

struct Tables {
  // CP932 code (byte, or lead << 8 | trail) -> code point; -1 or 0 when not CP932. The double-byte
  // codes are a flat table of every lead and trail byte there can be (CP932 decodes to the BMP
  // only, and never a double-byte code to U+0000): 46 KB where a hash map takes 280.
  static constexpr int kLeadFirst = 0x81, kTrailFirst = 0x40, kTrailLast = 0xFC;
  static constexpr int kTrails = kTrailLast - kTrailFirst + 1;
  std::array<std::int32_t, 256> single{};
  std::vector<char16_t> dbcs = std::vector<char16_t>((0xFC - kLeadFirst + 1) * kTrails, 0);

  static std::size_t DbcsIndex(int lead, int trail) {
    return static_cast<std::size_t>((lead - kLeadFirst) * kTrails + (trail - kTrailFirst));
  }
  std::optional<char32_t> DecodeDbcs(unsigned char lead, unsigned char trail) const {
    if (lead < kLeadFirst || lead > 0xFC || trail < kTrailFirst || trail > kTrailLast)
      return std::nullopt;
    const char16_t c = dbcs[DbcsIndex(lead, trail)];
    if (c == 0) return std::nullopt;
    return c;
  }
  // Code point (CP932 has only BMP ones) -> CP932 code, only where the code decodes back to the
  // same code point; kNoCode elsewhere.
  std::vector<std::uint16_t> encode = std::vector<std::uint16_t>(0x10000, kNoCode);
  // ASCII bytes that stand for themselves both ways: in any text, and in a host file name.
  std::array<bool, 0x80> sameInText{}, sameInName{};

  void FindSameAscii() {
    for (std::size_t b = 0; b < 0x80; ++b) {
      sameInText[b] = single[b] == static_cast<std::int32_t>(b) && encode[b] == b;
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

  std::optional<std::uint16_t> Encode(char32_t c) const {
    if (c >= encode.size() || encode[c] == kNoCode) return std::nullopt;
    return encode[c];
  }
};

const Tables& GetTables() {
  static const Tables tables = [] {
    Tables t;
    t.single.fill(-1);
    iconv_t dec = iconv_open("UTF-8", "CP932");
    iconv_t enc = iconv_open("CP932", "UTF-8");
    if (dec == reinterpret_cast<iconv_t>(-1) || enc == reinterpret_cast<iconv_t>(-1)) {
      // Without glibc's converter, ASCII is still ASCII; everything else uses stand-ins.
      if (dec != reinterpret_cast<iconv_t>(-1)) iconv_close(dec);
      if (enc != reinterpret_cast<iconv_t>(-1)) iconv_close(enc);
      for (int b = 0; b < 0x80; ++b) t.single[b] = b, t.encode[b] = static_cast<std::uint16_t>(b);
      t.FindSameAscii();
      return t;
    }
    std::vector<bool> decoded(t.encode.size());
    auto consider = [&](char32_t c) {
      if (c >= t.encode.size() || (c >= kUserAreaFirst && c <= kUserAreaLast)) return;
      if (decoded[c]) return;
      decoded[c] = true;
      const auto code = IconvEncode(enc, c);
      if (!code) return;
      const auto back = IconvDecode(dec, code->data(), code->size());
      if (!back || *back != c) return;
      const auto b0 = static_cast<unsigned char>((*code)[0]);
      t.encode[c] =
          code->size() == 1
              ? b0
              : static_cast<std::uint16_t>(b0 << 8 | static_cast<unsigned char>((*code)[1]));
    };
    for (int b = 0; b < 256; ++b) {
      if (IsLeadByte(static_cast<unsigned char>(b))) continue;
      const char byte = static_cast<char>(b);
      if (const auto c = IconvDecode(dec, &byte, 1)) t.single[b] = static_cast<std::int32_t>(*c);
    }
    for (int lead = 0x81; lead <= 0xFC; ++lead) {
      if (!IsLeadByte(static_cast<unsigned char>(lead))) continue;
      for (int trail = 0x40; trail <= 0xFC; ++trail) {
        if (trail == 0x7F) continue;
        const char bytes[2] = {static_cast<char>(lead), static_cast<char>(trail)};
        if (const auto c = IconvDecode(dec, bytes, 2); c && *c > 0 && *c <= 0xFFFF)
          t.dbcs[Tables::DbcsIndex(lead, trail)] = static_cast<char16_t>(*c);
      }
    }
    for (int b = 0; b < 256; ++b)
      if (t.single[b] >= 0) consider(static_cast<char32_t>(t.single[b]));
    for (const char16_t c : t.dbcs)
      if (c != 0) consider(c);
    iconv_close(dec);
    iconv_close(enc);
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
    const auto one = DecodeUtf8(utf8.substr(i));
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
    const auto ch = DecodeUtf8(text);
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
      AppendUtf8(out, t.single[b] >= 0 ? static_cast<char32_t>(t.single[b]) : U'\uFFFD');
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
          AppendUtf8(out, static_cast<char32_t>(v));
          i += 4;
          continue;
        }
      }
    }
    if (const auto c = t.DecodeDbcs(b, byte(i + 1))) {
      AppendUtf8(out, *c);
      i += 2;
    } else {
      AppendUtf8(out, U'\uFFFD');
      ++i;
    }
  }
  return out;
}

}  // namespace velok::sjis
