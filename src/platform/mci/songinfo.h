#pragma once
// What a song file says of itself: an RMI's INFO list (INAM the title, IART the artist), a
// Standard MIDI File's track name (meta event 3 of the first track, the sequence's name). Text is
// returned as stored, CP932 for the files of this program's world.

#include <string>
#include <string_view>

namespace velok::mci {

struct SongInfo {
  std::string title;   // empty when the file names none
  std::string artist;  // the same
};

// For the bytes of an RMI or MIDI file; an RMI without INAM is titled by its SMF's track name.
// Anything else, and broken bytes, give what can be read of them, or nothing.
SongInfo SongInfoOf(std::string_view bytes);

// For the file at a host path, when it is a MIDI or RMI file of a size the sequencer plays.
SongInfo ReadSongInfo(const std::string& hostPath);

}  // namespace velok::mci
