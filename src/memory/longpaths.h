#pragma once
// List entries are full paths of at most 255 bytes, as the program's texts hold. A path that
// needs more is passed over rather than stored cut, which would name another file or none; the
// operation that passed paths over says how many.

#include <cstddef>
#include <string>
#include <string_view>

#include "platform/sjis/sjis.h"

namespace velok {

inline bool FitsEntry(std::string_view path) {
  return path.size() <= ShortString::kMax;
}

// What was passed over: files, and folders not searched (a folder search only).
struct PassedOver {
  std::size_t files = 0, folders = 0;
  bool Any() const { return files + folders > 0; }
};

// The message that says so (CP932).
std::string PassedOverMessage(const PassedOver& passed);

}  // namespace velok
