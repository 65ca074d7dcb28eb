#pragma once
// The songs of the audio benchmarks: a dense minute to render, and a long one to seek in.

#include <string>

namespace velok::bench {

// 60 s at 120 beats a minute: fifteen instruments playing three-note chords on every eighth, and
// drums on every sixteenth; some 180 voices sound at once.
std::string DenseSong();

// hours at 120 beats a minute: a piano chord struck every ten seconds and held for one, with the
// echo of the room; the chords are where a seek lands.
std::string LongSong(int hours);

}  // namespace velok::bench
