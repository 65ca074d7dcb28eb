#pragma once
// The loop a Standard MIDI File marks for games that play it endlessly, by the conventions of
// their tools: "loopStart" and "loopEnd" text or marker events; controllers 116 and 117 (start
// and end); controller 111 (RPG Maker: the loop runs from it to the end of the song). A start
// without its end loops to the end of the song.

#include <optional>

#include "platform/mci/smf.h"

namespace velok::mci {

// In seconds from the start of the song: [start, end).
struct SongLoop {
  double start = 0;
  double end = 0;
};

// The first loop of the conventions above, in that order, whose end comes after its start (each
// takes the first start and the first end of its kind); nullopt when the song marks none.
std::optional<SongLoop> SongLoopOf(const Song& song);

}  // namespace velok::mci
