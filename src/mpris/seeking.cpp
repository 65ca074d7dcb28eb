#include "mpris/seeking.h"

#include <limits>

namespace velok {
namespace {

constexpr std::int64_t kUsPerMs = 1000;

// The file's length in microseconds, saturated where it would not fit.
std::int64_t LengthUs(std::int64_t lengthMs) {
  constexpr std::int64_t most = std::numeric_limits<std::int64_t>::max() / kUsPerMs;
  return lengthMs > most ? std::numeric_limits<std::int64_t>::max() : lengthMs * kUsPerMs;
}

}  // namespace

SeekAction SeekBy(std::int64_t positionUs, std::int64_t offsetUs, std::int64_t lengthMs) {
  std::int64_t target = 0;
  // An offset that leaves the range of the numbers leaves the file on its side.
  if (__builtin_add_overflow(positionUs, offsetUs, &target))
    return offsetUs > 0 ? SeekAction{true, 0} : SeekAction{false, 0};
  if (target > LengthUs(lengthMs)) return {true, 0};
  return {false, target < 0 ? 0 : target / kUsPerMs};
}

std::optional<std::int64_t> PositionTarget(std::int64_t positionUs, std::int64_t lengthMs) {
  if (positionUs < 0 || positionUs > LengthUs(lengthMs)) return std::nullopt;
  return positionUs / kUsPerMs;
}

}  // namespace velok
