#pragma once
// Standard MIDI File reading: types 0, 1 and 2 (played one track after another), running status,
// the tempo map, SysEx and meta events (tempo, track name, loop words), SMPTE time division. Broken
// files are read as far as they make sense: a track that overruns the file ends there, a missing
// end-of-track ends the track at its last event, absurd tempos and lengths are clamped.

#include <cstdint>
#include <optional>
#include <string>
#include <vector>

namespace velok::mci {

struct MidiEvent {
  double seconds = 0;       // from the start of the song
  std::uint8_t status = 0;  // channel message status byte, or 0xF0 for SysEx
  std::uint8_t data1 = 0;
  std::uint8_t data2 = 0;
  std::uint32_t sysex = 0;  // SysEx: index into Song::sysex
};

// A text or marker event that says "loopStart" or "loopEnd" (any letter case).
struct LoopMark {
  double seconds = 0;
  bool start = false;  // loopStart, else loopEnd
};

struct Song {
  std::vector<MidiEvent> events;                 // in time order
  std::vector<std::vector<std::uint8_t>> sysex;  // bodies without F0 and the closing F7
  double lengthSeconds = 0;                      // time of the last event, end-of-track included
  std::string name;  // meta event 3 of the first track, the sequence's name, as stored
  std::vector<LoopMark> loopMarks;  // in time order
};

// nullopt when the bytes hold no MThd header or no track.
std::optional<Song> ParseSmf(const std::string& bytes);

}  // namespace velok::mci
