// The random order's generator: the seed from the time of day and the draws.
#include "playback/playrandom.h"

#include <gtest/gtest.h>

#include <QTime>

namespace velok {
namespace {

TEST(PlayRandom, SeedFromTheTimeOfDay) {
  PlayRandom r;
  r.SeedFromTimeOfDay(QTime(12, 34, 56, 789));
  // Low half 12 × 256 + 34, high half 56 × 256 + 78 hundredths.
  EXPECT_EQ(r.Seed(), (56u * 256 + 78) << 16 | (12u * 256 + 34));
  r.SeedFromTimeOfDay(QTime(23, 59, 59, 999));
  EXPECT_EQ(r.Seed(), (59u * 256 + 99) << 16 | (23u * 256 + 59));
}

TEST(PlayRandom, DrawsAreTheClassicLinearCongruentialSequence) {
  // From seed 0 the classic generator gives 0 3 86 20 27 67 31 16 37 42 below 100.
  PlayRandom r;
  r.SetSeed(0);
  std::vector<std::uint32_t> draws;
  for (int i = 0; i < 10; ++i) draws.push_back(r.Below(100));
  EXPECT_EQ(draws, std::vector<std::uint32_t>({0, 3, 86, 20, 27, 67, 31, 16, 37, 42}));
  // Every draw stays below n, also for the largest lists.
  for (std::uint32_t n : {1u, 2u, 3u, 32700u, 65535u}) {
    for (int i = 0; i < 1000; ++i) ASSERT_LT(r.Below(n), n);
  }
}

}  // namespace
}  // namespace velok
