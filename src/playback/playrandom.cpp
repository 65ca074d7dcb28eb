/*
 * Each draw advances one 32-bit seed, so equal seeds give equal sequences.
 */
#include "playback/playrandom.h"

#include <QTime>

namespace velok {

void PlayRandom::SeedFromTimeOfDay(const QTime& time) {
  const auto low = static_cast<std::uint32_t>(time.hour() * 256 + time.minute());
  const auto high = static_cast<std::uint32_t>(time.second() * 256 + time.msec() / 10);
  seed_ = high << 16 | low;
}

std::uint32_t PlayRandom::Below(std::uint32_t n) {
  seed_ = seed_ * 134775813u + 1u;
  // Taking the high half scales the seed to the range: 0x80000000 with n = 10 gives 5.
  return static_cast<std::uint32_t>(static_cast<std::uint64_t>(seed_) * n >> 32);
}

}  // namespace velok
