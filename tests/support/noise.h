#pragma once
// Noise with no zero sample, so that a file's samples are found in a capture by themselves.

#include <cstddef>
#include <cstdint>
#include <vector>

namespace velok::test {

// count 16-bit samples (interleave them as the caller's channels), different for each seed.
inline std::vector<std::int16_t> NoiseSamples(std::size_t count, std::uint32_t seed) {
  std::vector<std::int16_t> samples(count);
  for (auto& s : samples) {
    seed = seed * 1103515245u + 12345u;
    s = static_cast<std::int16_t>((seed >> 16) | 1);
  }
  return samples;
}

}  // namespace velok::test
