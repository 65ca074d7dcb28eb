#pragma once
// Shift-JIS (CP932) text as the program keeps it, and its conversion to and from the host's UTF-8.

#include <cstddef>
#include <string>
#include <string_view>

namespace velok::sjis {

// Lead byte of a double-byte character: 0x81..0x9F, 0xE0..0xFC.
constexpr bool IsLeadByte(unsigned char b) {
  return (b >= 0x81 && b <= 0x9F) || (b >= 0xE0 && b <= 0xFC);
}

// Host text (UTF-8, possibly invalid) -> CP932 bytes. Every code point CP932 cannot express, and
// every byte that is not valid UTF-8, becomes a reversible stand-in pair of user-defined
// characters.
std::string FromHost(std::string_view utf8);

// The same for one name of the host's file system: the ASCII characters a DOS name cannot hold
// (\ : * ? " < > | and the control characters, a line break among them) get stand-ins too, so
// that the name stays one name in a DOS path, never reads as a wildcard and never breaks a line.
std::string FromHostName(std::string_view utf8);

// Whether the bytes are strictly valid UTF-8 (no overlongs, surrogates or values past U+10FFFF).
bool IsUtf8(std::string_view text);

// CP932 bytes -> host text (UTF-8). Stand-in pairs turn back into what they stand for, so that
// ToHost(FromHost(x)) == x and ToHost(FromHostName(x)) == x for every byte string x.
std::string ToHost(std::string_view cp932);

}  // namespace velok::sjis

namespace velok {

// Text of at most 255 bytes, as the program's length-prefixed strings are: anything appended
// past 255 bytes is dropped.
class ShortString {
 public:
  static constexpr std::size_t kMax = 255;

  ShortString() = default;
  ShortString(std::string_view s) : bytes_(s.substr(0, kMax)) {}    // NOLINT: implicit on purpose
  ShortString(const char* s) : ShortString(std::string_view(s)) {}  // NOLINT
  ShortString(const std::string& s) : ShortString(std::string_view(s)) {}  // NOLINT

  const std::string& str() const { return bytes_; }
  operator std::string_view() const { return bytes_; }  // NOLINT
  std::size_t size() const { return bytes_.size(); }
  bool empty() const { return bytes_.empty(); }
  unsigned char operator[](std::size_t i) const { return static_cast<unsigned char>(bytes_[i]); }

  ShortString& operator+=(std::string_view s) {
    bytes_.append(s.substr(0, kMax - bytes_.size()));
    return *this;
  }
  friend ShortString operator+(ShortString a, std::string_view b) { return a += b; }
  friend bool operator==(const ShortString&, const ShortString&) = default;

 private:
  std::string bytes_;
};

}  // namespace velok

namespace velok::sjis {
// A text literal of the program (UTF-8 in the source) as the CP932 bytes the program works with.
inline std::string J(std::string_view utf8) {
  return FromHost(utf8);
}
}  // namespace velok::sjis
