#include "platform/mci/smf.h"

#include <algorithm>
#include <cstring>
#include <string_view>

namespace velok::mci {

namespace {

// MCI lengths are 32-bit milliseconds; events past that are dropped.
constexpr double kMaxSeconds = 0x7FFFFFFF / 1000.0;
constexpr std::uint32_t kDefaultTempo = 500000;  // microseconds per quarter note
constexpr std::uint32_t kMinTempo = 1000;
// The status a loop word takes among the events of a track; no MIDI status byte is this low.
constexpr std::uint8_t kLoopMarkStatus = 0x06;

// 1 for a loopStart, 0 for a loopEnd, -1 for any other text; blanks around the word are allowed.
int LoopWord(const unsigned char* text, std::uint32_t length) {
  std::string_view word(reinterpret_cast<const char*>(text), length);
  while (!word.empty() && (word.front() == ' ' || word.front() == '\0')) word.remove_prefix(1);
  while (!word.empty() && (word.back() == ' ' || word.back() == '\0')) word.remove_suffix(1);
  const auto is = [&word](std::string_view lower) {
    return word.size() == lower.size() &&
           std::equal(word.begin(), word.end(), lower.begin(), [](char a, char b) {
             return (a >= 'A' && a <= 'Z' ? static_cast<char>(a - 'A' + 'a') : a) == b;
           });
  };
  return is("loopstart") ? 1 : is("loopend") ? 0 : -1;
}

std::uint32_t Be32(const unsigned char* p) {
  return static_cast<std::uint32_t>(p[0]) << 24 | static_cast<std::uint32_t>(p[1]) << 16 |
         static_cast<std::uint32_t>(p[2]) << 8 | static_cast<std::uint32_t>(p[3]);
}

// One event of a track before the tempo map turns ticks into seconds.
struct TickEvent {
  std::uint64_t tick = 0;
  std::uint32_t order = 0;  // track, then place in the track: ties keep file order
  std::uint8_t status = 0;  // 0xFF tempo, 0x2F end marker, kLoopMarkStatus, else as MidiEvent
  std::uint8_t data1 = 0;
  std::uint8_t data2 = 0;
  std::uint32_t value = 0;  // tempo, SysEx index, or 1 for a loop start
};

class TrackReader {
 public:
  TrackReader(const unsigned char* p, const unsigned char* end) : p_(p), end_(end) {}

  // Appends the track's events from startTick; returns the tick where the track ends. The first
  // track name met goes to *name when it is given.
  std::uint64_t Read(std::uint64_t startTick, std::uint32_t track, std::vector<TickEvent>* out,
                     std::vector<std::vector<std::uint8_t>>* sysex, std::string* name) {
    std::uint64_t tick = startTick;
    std::uint8_t running = 0;
    std::uint32_t seq = 0;
    auto push = [&](TickEvent e) {
      e.tick = tick;
      e.order = track << 24 | std::min<std::uint32_t>(seq++, 0xFFFFFF);
      out->push_back(e);
    };
    while (p_ < end_) {
      std::optional<std::uint32_t> delta = Vlq();
      if (!delta || p_ >= end_) break;
      tick += *delta;
      std::uint8_t b = *p_;
      if (!(b & 0x80) && !running) {
        // Data with no status in force (running status at the start of a track): pass over it
        // to the next status byte, which takes effect at this time.
        while (p_ < end_ && !(*p_ & 0x80)) ++p_;
        if (p_ >= end_) break;
        b = *p_;
      }
      if (b & 0x80) {
        ++p_;
      } else {
        b = running;
      }
      if (b < 0xF0) {
        running = b;
        int need = (b & 0xF0) == 0xC0 || (b & 0xF0) == 0xD0 ? 1 : 2;
        if (end_ - p_ < need) break;
        TickEvent e;
        e.status = b;
        e.data1 = p_[0] & 0x7F;
        e.data2 = need == 2 ? p_[1] & 0x7F : 0;
        p_ += need;
        push(e);
      } else if (b == 0xF0 || b == 0xF7) {
        std::optional<std::uint32_t> len = Vlq();
        if (!len || static_cast<std::uint64_t>(end_ - p_) < *len) break;
        if (b == 0xF0) {
          std::vector<std::uint8_t> body(p_, p_ + *len);
          if (!body.empty() && body.back() == 0xF7) body.pop_back();
          TickEvent e;
          e.status = 0xF0;
          e.value = static_cast<std::uint32_t>(sysex->size());
          sysex->push_back(std::move(body));
          push(e);
        }
        p_ += *len;
      } else if (b == 0xFF) {
        if (p_ >= end_) break;
        std::uint8_t type = *p_++;
        std::optional<std::uint32_t> len = Vlq();
        if (!len || static_cast<std::uint64_t>(end_ - p_) < *len) break;
        if (type == 0x51 && *len >= 3) {
          TickEvent e;
          e.status = 0xFF;
          e.value = static_cast<std::uint32_t>(p_[0]) << 16 |
                    static_cast<std::uint32_t>(p_[1]) << 8 | p_[2];
          push(e);
        }
        if (type == 0x03 && name && name->empty()) name->assign(p_, p_ + *len);
        if (type == 0x01 || type == 0x06) {
          if (int word = LoopWord(p_, *len); word >= 0) {
            TickEvent e;
            e.status = kLoopMarkStatus;
            e.value = static_cast<std::uint32_t>(word);
            push(e);
          }
        }
        p_ += *len;
        if (type == 0x2F) {
          TickEvent e;
          e.status = 0x2F;
          push(e);
          return tick;
        }
      } else {
        // System common and real-time bytes do not belong in a file; step over their data.
        int skip = b == 0xF2 ? 2 : (b == 0xF1 || b == 0xF3) ? 1 : 0;
        if (end_ - p_ < skip) break;
        p_ += skip;
      }
    }
    TickEvent e;
    e.status = 0x2F;
    push(e);
    return tick;
  }

 private:
  // Seven bits per byte, high ones first, while the top bit is set: 81 48 gives 1 * 128 + 72 =
  // 200. A fourth byte that still continues is an error, which ends the track.
  std::optional<std::uint32_t> Vlq() {
    std::uint32_t value = 0;
    for (int i = 0; i < 4; ++i) {
      if (p_ >= end_) return std::nullopt;
      std::uint8_t b = *p_++;
      value = value << 7 | (b & 0x7F);
      if (!(b & 0x80)) return value;
    }
    return std::nullopt;
  }

  const unsigned char* p_;
  const unsigned char* end_;
};

}  // namespace

std::optional<Song> ParseSmf(const std::string& bytes) {
  const auto* p = reinterpret_cast<const unsigned char*>(bytes.data());
  const unsigned char* end = p + bytes.size();
  if (bytes.size() < 14 || std::memcmp(p, "MThd", 4) != 0) return std::nullopt;
  std::uint32_t headerLen = Be32(p + 4);
  int format = p[8] << 8 | p[9];
  std::uint16_t division = static_cast<std::uint16_t>(p[12] << 8 | p[13]);
  double smpteTicksPerSecond = 0;
  if (division & 0x8000) {
    int fps = -static_cast<int>(static_cast<std::int8_t>(division >> 8));
    double rate = fps == 29 ? 29.97 : fps;
    smpteTicksPerSecond = std::max(1.0, rate * std::max(1, division & 0xFF));
  }
  int ticksPerQuarter = std::max<int>(1, division & 0x7FFF);

  std::vector<TickEvent> ticks;
  Song song;
  const unsigned char* at = p + 8 + std::min<std::uint64_t>(headerLen, bytes.size() - 8);
  std::uint64_t nextStart = 0;
  std::uint32_t track = 0;
  while (end - at >= 8 && track < 0xFF) {
    std::uint64_t len = Be32(at + 4);
    const unsigned char* body = at + 8;
    const unsigned char* bodyEnd = body + std::min<std::uint64_t>(len, end - body);
    if (std::memcmp(at, "MTrk", 4) == 0) {
      TrackReader reader(body, bodyEnd);
      std::uint64_t endTick = reader.Read(format == 2 ? nextStart : 0, track, &ticks, &song.sysex,
                                          track == 0 ? &song.name : nullptr);
      ++track;
      nextStart = endTick;
    }
    at = bodyEnd;
  }
  if (track == 0) return std::nullopt;

  std::stable_sort(ticks.begin(), ticks.end(), [](const TickEvent& a, const TickEvent& b) {
    return a.tick != b.tick ? a.tick < b.tick : a.order < b.order;
  });
  std::uint64_t lastTick = 0;
  double lastSeconds = 0;
  std::uint32_t tempo = kDefaultTempo;
  for (const TickEvent& e : ticks) {
    double seconds;
    if (smpteTicksPerSecond > 0) {
      seconds = static_cast<double>(e.tick) / smpteTicksPerSecond;
    } else {
      seconds =
          lastSeconds + static_cast<double>(e.tick - lastTick) * tempo / 1e6 / ticksPerQuarter;
    }
    if (seconds > kMaxSeconds) break;
    lastTick = e.tick;
    lastSeconds = seconds;
    song.lengthSeconds = seconds;
    if (e.status == 0xFF) {
      tempo = std::max(kMinTempo, e.value);
    } else if (e.status == kLoopMarkStatus) {
      song.loopMarks.push_back(LoopMark{seconds, e.value == 1});
    } else if (e.status != 0x2F) {
      song.events.push_back(MidiEvent{seconds, e.status, e.data1, e.data2, e.value});
    }
  }
  return song;
}

}  // namespace velok::mci
