#pragma once
// Writing small Standard MIDI Files (type 1), WAV files (16-bit PCM) and RMI wrappers: the demo
// pieces are made with it, and the benchmarks make their test songs with it.

#include <cstdint>
#include <string>
#include <vector>

namespace velok::mci {

class SmfWriter {
 public:
  explicit SmfWriter(int ticksPerQuarter) : division_(ticksPerQuarter) {}

  int AddTrack();
  void Tempo(int track, std::uint32_t tick, std::uint32_t microsPerQuarter);
  void Program(int track, std::uint32_t tick, int channel, int program);
  void Control(int track, std::uint32_t tick, int channel, int controller, int value);
  void Note(int track, std::uint32_t tick, std::uint32_t duration, int channel, int key,
            int velocity);
  // A meta event of text: 1 a text event, 6 a marker.
  void Text(int track, std::uint32_t tick, int type, const std::string& text);
  // Every track's end-of-track marker goes here (or at its last event when later).
  void EndAt(std::uint32_t tick) { end_ = tick; }
  std::string Bytes() const;

 private:
  struct Event {
    std::uint32_t tick;
    std::uint32_t seq;
    std::string bytes;
  };
  void Add(int track, std::uint32_t tick, std::string bytes);

  int division_;
  std::uint32_t end_ = 0;
  std::uint32_t seq_ = 0;
  std::vector<std::vector<Event>> tracks_;
};

// A canonical 44-byte-header PCM WAV of interleaved 16-bit samples.
std::string WavPcm16(int rate, int channels, const std::vector<std::int16_t>& samples);
// An RMI file: the SMF inside a RIFF RMID 'data' chunk.
std::string WrapRmi(const std::string& smf);

}  // namespace velok::mci
