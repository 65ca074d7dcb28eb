#pragma once
// Letter case of the 26 ASCII letters only, whatever the locale: drive letters, device words,
// file name extensions and the Shift-JIS text of names and keys compare and show this way.

#include <string>
#include <string_view>

#include "platform/sjis/sjis.h"

namespace velok::dos {

constexpr bool IsAsciiLetter(char c) {
  return (c >= 'A' && c <= 'Z') || (c >= 'a' && c <= 'z');
}

constexpr char AsciiUpper(char c) {
  return c >= 'a' && c <= 'z' ? static_cast<char>(c - 'a' + 'A') : c;
}

constexpr char AsciiLower(char c) {
  return c >= 'A' && c <= 'Z' ? static_cast<char>(c - 'A' + 'a') : c;
}

// Every byte of plain text folded: only for text that holds no double-byte characters, or whose
// second bytes may be folded as well (host names, which are UTF-8).
inline std::string AsciiUpper(std::string_view s) {
  std::string out(s);
  for (char& c : out) c = AsciiUpper(c);
  return out;
}

inline std::string AsciiLower(std::string_view s) {
  std::string out(s);
  for (char& c : out) c = AsciiLower(c);
  return out;
}

// The single-byte letters of Shift-JIS text in upper case; the second byte of a double-byte
// character, which may be 0x61..0x7A, stays as it is.
inline std::string SjisUpper(std::string_view s) {
  std::string out(s);
  for (std::size_t i = 0; i < out.size(); ++i) {
    if (sjis::IsLeadByte(static_cast<unsigned char>(out[i])))
      ++i;
    else
      out[i] = AsciiUpper(out[i]);
  }
  return out;
}

}  // namespace velok::dos
