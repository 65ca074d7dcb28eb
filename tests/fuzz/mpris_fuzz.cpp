// The media player's Seek and SetPosition requests over any numbers a caller on the bus sends:
// the answer is what the MPRIS 2 interface defines, worked out here in wider numbers. A seek
// lands within the file or is the next file; a position is taken exactly when it lies in the
// file.
#include <algorithm>
#include <cstdint>
#include <cstring>
#include <optional>

#include "fuzzsupport.h"
#include "mpris/seeking.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  // The position and offset in microseconds and the length in milliseconds, as the call and the
  // play state hold them.
  std::int64_t numbers[2] = {};
  std::int32_t lengthMs = 0;
  std::memcpy(numbers, data, std::min(size, sizeof numbers));
  if (size > sizeof numbers)
    std::memcpy(&lengthMs, data + sizeof numbers, std::min(size - sizeof numbers, sizeof lengthMs));
  const auto [positionUs, offsetUs] = numbers;
  const __int128 lengthUs = static_cast<__int128>(lengthMs) * 1000;

  const velok::SeekAction seek = velok::SeekBy(positionUs, offsetUs, lengthMs);
  const std::optional<std::int64_t> to = velok::PositionTarget(positionUs, lengthMs);
  if (lengthMs <= 0) return 0;  // no seeking in a file of no length
  const __int128 target = static_cast<__int128>(positionUs) + offsetUs;
  FUZZ_CHECK(seek.next == (target > lengthUs));
  if (!seek.next) {
    FUZZ_CHECK(seek.ms == (target < 0 ? 0 : static_cast<std::int64_t>(target / 1000)));
    FUZZ_CHECK(seek.ms >= 0 && seek.ms <= lengthMs);
  }

  FUZZ_CHECK(to.has_value() == (positionUs >= 0 && positionUs <= lengthUs));
  if (to) FUZZ_CHECK(*to == positionUs / 1000 && *to <= lengthMs);
  return 0;
}
