#include "mpris/seeking.h"

namespace velok {
namespace {

constexpr std::int64_t kUsPerMs = 1000;

// Any 32-bit length in milliseconds fits 64 bits in microseconds.
std::int64_t LengthUs(std::int32_t lengthMs) {
  return std::int64_t{lengthMs} * kUsPerMs;
}

}  // namespace

SeekAction SeekBy(std::int64_t positionUs, std::int64_t offsetUs, std::int32_t lengthMs) {
  std::int64_t target = 0;
  // A sum past the range of the numbers lies past either end of any file.
  if (__builtin_add_overflow(positionUs, offsetUs, &target))
    return offsetUs > 0 ? SeekAction{true, 0} : SeekAction{false, 0};
  if (target > LengthUs(lengthMs)) return {true, 0};
  return {false, target < 0 ? 0 : target / kUsPerMs};
}

std::optional<std::int64_t> PositionTarget(std::int64_t positionUs, std::int32_t lengthMs) {
  if (positionUs < 0 || positionUs > LengthUs(lengthMs)) return std::nullopt;
  return positionUs / kUsPerMs;
}

}  // namespace velok
