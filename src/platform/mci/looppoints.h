#pragma once
// The loop a file marks for itself, checked against the content it loops over.

#include <cstdint>
#include <optional>

#include "platform/mci/source.h"

namespace velok::mci {

// [start, end) when it lies inside total frames and is not empty: a loop point past the end, or
// an end at or before the start, marks no loop.
inline std::optional<Source::LoopPoints> CheckedLoop(std::uint64_t start, std::uint64_t end,
                                                     std::uint64_t total) {
  if (start >= end || end > total) return std::nullopt;
  return Source::LoopPoints{start, end};
}

}  // namespace velok::mci
