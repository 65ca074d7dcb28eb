#pragma once
// A count as the window shows it: the number and "ｺ" (the half-width katakana byte 0xBA); "---ｺ"
// while it is being counted.

#include <string>

namespace velok {

inline constexpr const char* kCountMark = "\xBA";

inline std::string CountText(long long count) {
  return std::to_string(count) + kCountMark;
}

inline std::string CountingText() {
  return std::string("---") + kCountMark;
}

}  // namespace velok
