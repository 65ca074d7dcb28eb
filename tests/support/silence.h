#pragma once
// Silence in rendered sound, as the loop tests and the seam benchmark count it.

#include <cstddef>
#include <cstdint>
#include <vector>

namespace velok::test {

// Frames of interleaved stereo in runs of digital silence: a wave's crossing of zero is not one,
// a gap of a few frames is.
inline std::size_t SilentFrames(const std::vector<std::int16_t>& stereo) {
  constexpr std::size_t kRun = 4;
  std::size_t silent = 0, run = 0;
  for (std::size_t i = 0; i + 1 < stereo.size(); i += 2) {
    run = stereo[i] == 0 && stereo[i + 1] == 0 ? run + 1 : 0;
    if (run == kRun) silent += kRun;
    if (run > kRun) ++silent;
  }
  return silent;
}

}  // namespace velok::test
