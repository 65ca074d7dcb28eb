#pragma once
// The random order's generator: a 32-bit linear congruential seed, seeded from the time of day
// at each press of the play button.

#include <cstdint>

class QTime;

namespace velok {

class PlayRandom {
 public:
  // Low 16 bits: hour × 256 + minute; high 16 bits: second × 256 + hundredths of a second.
  void SeedFromTimeOfDay(const QTime& time);
  void SetSeed(std::uint32_t seed) { seed_ = seed; }
  std::uint32_t Seed() const { return seed_; }

  // A draw below n: seed ← seed × 134775813 + 1 (mod 2^32), then seed × n div 2^32.
  std::uint32_t Below(std::uint32_t n);

 private:
  std::uint32_t seed_ = 0;
};

}  // namespace velok
