#pragma once
// How many entries the program's lists may hold.

#include <cstddef>

namespace velok {

// A memory list ends at this many entries.
inline constexpr int kListLimit = 32700;
// The folder and file histories hold at most this many entries, whatever their setting.
inline constexpr std::size_t kHistoryLimit = 16000;

}  // namespace velok
