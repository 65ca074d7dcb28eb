/*
 * Builds MIDI, WAV and RMI files as byte strings in memory. The event calls store finished message
 * bytes under absolute ticks, and Bytes() sorts each track and writes the ticks as deltas.
 * AddTrack() comes first, since its result is the index the other calls take. MIDI numbers go out
 * big-endian, RIFF ones little-endian.
 */
#include "platform/mci/smfwriter.h"

#include <algorithm>

namespace velok::mci {

namespace {

void PutBe(std::string& out, std::uint32_t value, int bytes) {
  for (int i = bytes - 1; i >= 0; --i) out.push_back(static_cast<char>(value >> (8 * i) & 0xFF));
}
void PutLe(std::string& out, std::uint32_t value, int bytes) {
  for (int i = 0; i < bytes; ++i) out.push_back(static_cast<char>(value >> (8 * i) & 0xFF));
}
// Collects seven bits at a time, lowest first, then emits them reversed with the high bit set on
// all but the last byte: 200 becomes 0x81 0x48. ParseSmf reads at most four such bytes, so values
// must stay below 2^28.
void PutVlq(std::string& out, std::uint32_t value) {
  char buf[5];
  int n = 0;
  buf[n++] = static_cast<char>(value & 0x7F);
  while (value >>= 7) buf[n++] = static_cast<char>(0x80 | (value & 0x7F));
  while (n > 0) out.push_back(buf[--n]);
}
char Byte(int value) {
  return static_cast<char>(value & 0xFF);
}

}  // namespace

int SmfWriter::AddTrack() {
  tracks_.emplace_back();
  return static_cast<int>(tracks_.size()) - 1;
}

void SmfWriter::Add(int track, std::uint32_t tick, std::string bytes) {
  // at() throws for an index that AddTrack() never returned.
  tracks_.at(static_cast<std::size_t>(track)).push_back({tick, seq_++, std::move(bytes)});
}

void SmfWriter::Tempo(int track, std::uint32_t tick, std::uint32_t microsPerQuarter) {
  std::string e{Byte(0xFF), Byte(0x51), Byte(3)};
  PutBe(e, microsPerQuarter, 3);
  Add(track, tick, e);
}

void SmfWriter::Program(int track, std::uint32_t tick, int channel, int program) {
  Add(track, tick, {Byte(0xC0 | channel), Byte(program)});
}

void SmfWriter::Control(int track, std::uint32_t tick, int channel, int controller, int value) {
  Add(track, tick, {Byte(0xB0 | channel), Byte(controller), Byte(value)});
}

void SmfWriter::Text(int track, std::uint32_t tick, int type, const std::string& text) {
  std::string e{Byte(0xFF), Byte(type)};
  PutVlq(e, static_cast<std::uint32_t>(text.size()));
  Add(track, tick, e + text);
}

void SmfWriter::Note(int track, std::uint32_t tick, std::uint32_t duration, int channel, int key,
                     int velocity) {
  Add(track, tick, {Byte(0x90 | channel), Byte(key), Byte(velocity)});
  // The sort in Bytes() knows a release by its 0x80 status; a duration of at least 1 keeps it
  // behind its own note-on.
  Add(track, tick + duration, {Byte(0x80 | channel), Byte(key), Byte(0)});
}

std::string SmfWriter::Bytes() const {
  std::string out = "MThd";
  PutBe(out, 6, 4);
  PutBe(out, 1, 2);
  PutBe(out, static_cast<std::uint32_t>(tracks_.size()), 2);
  PutBe(out, static_cast<std::uint32_t>(division_), 2);
  // Sorts a copy, so the stored tracks stay in call order. Other ties keep that order: a Program
  // added before a Note of the same tick stays ahead of it.
  for (std::vector<Event> events : tracks_) {
    // Note-offs first within a tick, so that a repeated key is not cut by its own release.
    std::stable_sort(events.begin(), events.end(), [](const Event& a, const Event& b) {
      bool aOff = (static_cast<unsigned char>(a.bytes[0]) & 0xF0) == 0x80;
      bool bOff = (static_cast<unsigned char>(b.bytes[0]) & 0xF0) == 0x80;
      return a.tick != b.tick ? a.tick < b.tick : aOff && !bOff;
    });
    std::string body;
    std::uint32_t at = 0;
    for (const Event& e : events) {
      PutVlq(body, e.tick - at);
      at = e.tick;
      body += e.bytes;
    }
    // With end_ at 480 and the last event at 400 the delta is 80; with that event at 500, max()
    // gives 0 instead of wrapping.
    PutVlq(body, std::max(end_, at) - at);
    body += {Byte(0xFF), Byte(0x2F), Byte(0)};
    out += "MTrk";
    PutBe(out, static_cast<std::uint32_t>(body.size()), 4);
    out += body;
  }
  return out;
}

std::string WavPcm16(int rate, int channels, const std::vector<std::int16_t>& samples) {
  auto dataBytes = static_cast<std::uint32_t>(samples.size() * 2);
  std::string out = "RIFF";
  // 36 counts WAVE (4), the fmt chunk (24) and the data header (8).
  PutLe(out, 36 + dataBytes, 4);
  out += "WAVEfmt ";
  PutLe(out, 16, 4);
  PutLe(out, 1, 2);
  PutLe(out, static_cast<std::uint32_t>(channels), 2);
  PutLe(out, static_cast<std::uint32_t>(rate), 4);
  PutLe(out, static_cast<std::uint32_t>(rate * channels * 2), 4);
  PutLe(out, static_cast<std::uint32_t>(channels * 2), 2);
  PutLe(out, 16, 2);
  out += "data";
  PutLe(out, dataBytes, 4);
  for (std::int16_t s : samples) PutLe(out, static_cast<std::uint16_t>(s), 2);
  return out;
}

std::string WrapRmi(const std::string& smf) {
  std::string out = "RIFF";
  auto size = static_cast<std::uint32_t>(smf.size());
  // The pad byte counts here but not in the data size: a 5-byte SMF gives 18 and 5.
  PutLe(out, 4 + 8 + size + (size & 1), 4);
  out += "RMIDdata";
  PutLe(out, size, 4);
  out += smf;
  if (size & 1) out.push_back('\0');
  return out;
}

}  // namespace velok::mci
