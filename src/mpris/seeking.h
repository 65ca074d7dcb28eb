#pragma once
// What the player's Seek and SetPosition calls ask of the play bar, as the MPRIS 2 interface
// defines them, for any numbers a caller sends: positions in microseconds, the file's length in
// milliseconds.

#include <cstdint>
#include <optional>

namespace velok {

struct SeekAction {
  bool next;        // past the end: as "Skip"
  std::int64_t ms;  // else where the bar goes, 0 to the length
};

// For a file of some length (lengthMs > 0). A seek by offsetUs from positionUs: before the start is
// the start, past the end the next file.
SeekAction SeekBy(std::int64_t positionUs, std::int64_t offsetUs, std::int32_t lengthMs);

// Where SetPosition moves to; nullopt for a position before the start or past the end, which
// the call leaves alone.
std::optional<std::int64_t> PositionTarget(std::int64_t positionUs, std::int32_t lengthMs);

}  // namespace velok
