#pragma once
// A dense General MIDI song for the rendering benchmark: every channel busy for a minute.

#include <string>

namespace velok::bench {

// 60 s at 120 beats a minute: fifteen instruments playing three-note chords on every eighth, and
// drums on every sixteenth; some 180 voices sound at once.
std::string DenseSong();

}  // namespace velok::bench
