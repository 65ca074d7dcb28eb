#pragma once
// Hand-written Standard MIDI File bytes for the tests, so that each test shows the very bytes
// whose reading it checks.

#include <cstdint>
#include <initializer_list>
#include <string>

namespace velok::test {

inline std::string Bytes(std::initializer_list<int> values) {
  std::string out;
  for (int v : values) out.push_back(static_cast<char>(v));
  return out;
}

inline std::string Vlq(std::uint32_t value) {
  std::string out(1, static_cast<char>(value & 0x7F));
  while (value >>= 7) out.insert(out.begin(), static_cast<char>(0x80 | (value & 0x7F)));
  return out;
}

inline std::string Be(std::uint32_t value, int bytes) {
  std::string out;
  for (int i = bytes - 1; i >= 0; --i) out.push_back(static_cast<char>(value >> (8 * i) & 0xFF));
  return out;
}

// "MThd" with the given format, track count and division.
inline std::string Header(int format, int tracks, int division) {
  return "MThd" + Be(6, 4) + Be(static_cast<std::uint32_t>(format), 2) +
         Be(static_cast<std::uint32_t>(tracks), 2) + Be(static_cast<std::uint32_t>(division), 2);
}

// An MTrk chunk around body (delta-time/event pairs), with its true length.
inline std::string Track(const std::string& body) {
  return "MTrk" + Be(static_cast<std::uint32_t>(body.size()), 4) + body;
}

inline std::string Tempo(std::uint32_t delta, std::uint32_t micros) {
  return Vlq(delta) + Bytes({0xFF, 0x51, 3}) + Be(micros, 3);
}

inline std::string EndOfTrack(std::uint32_t delta) {
  return Vlq(delta) + Bytes({0xFF, 0x2F, 0});
}

}  // namespace velok::test
