#pragma once
// CP932 as glibc's iconv ("CP932") converts it, tabulated when the program is built
// (cp932tablegen.cpp writes cp932tables.cpp), so that no start pays for asking iconv code by code.

#include <cstdint>

namespace velok::sjis::cp932 {

inline constexpr int kLeadFirst = 0x81, kLeadLast = 0xFC, kTrailFirst = 0x40, kTrailLast = 0xFC;
inline constexpr int kTrails = kTrailLast - kTrailFirst + 1;
inline constexpr std::uint16_t kNoCode = 0xFFFF;  // no CP932 code is FF FF
// The user-defined characters, which never count as expressible.
inline constexpr char32_t kUserAreaFirst = 0xE000;
inline constexpr char32_t kUserAreaLast = 0xE757;

// A single byte -> its code point; -1 where it is none (a lead byte never is one alone).
extern const std::int32_t kSingle[256];
// A double-byte code, at DbcsIndex -> its code point (CP932 decodes to the BMP only, and never a
// double-byte code to U+0000); 0 where it is none. 46 KB where a hash map takes 280.
extern const char16_t kDbcs[(kLeadLast - kLeadFirst + 1) * kTrails];
// A code point -> the CP932 code (byte, or lead << 8 | trail) it encodes to, only where that code
// decodes back to the same code point (so one-way mappings such as U+00A5 -> 0x5C and
// U+301C -> 0x8160 do not count as expressible); kNoCode elsewhere.
extern const std::uint16_t kEncode[0x10000];

constexpr int DbcsIndex(int lead, int trail) {
  return (lead - kLeadFirst) * kTrails + (trail - kTrailFirst);
}

}  // namespace velok::sjis::cp932
