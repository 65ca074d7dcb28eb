#pragma once
// What a song has set up by a point of its schedule, as a hardware sequencer chases it when it
// starts from there: each channel's controllers, program with its bank, pitch bend, channel
// pressure, registered and non-registered parameters and the notes held through the point, and
// the SysEx messages sent since the last system on or reset (which starts everything over).

#include <array>
#include <cstddef>
#include <cstdint>
#include <map>
#include <vector>

#include "platform/mci/smf.h"

namespace velok::mci {

struct ChannelChase {
  ChannelChase() { cc.fill(-1); }
  // -1: not set since the start or the last reset.
  std::array<std::int8_t, 128> cc;
  std::int8_t program = -1;
  std::int8_t programMsb = -1, programLsb = -1;  // the bank select in force at the program
  int bend = -1;
  std::int8_t pressure = -1;
  bool nrpnSelected = false;  // the last parameter selected was a non-registered one
  // The data entry (MSB, LSB; -1 not set) by parameter: 1 << 14 for an NRPN | MSB << 7 | LSB.
  std::map<std::uint16_t, std::array<std::int8_t, 2>> parameters;
  // The velocity each key sounds with, 0 when it is not held.
  std::array<std::uint8_t, 128> held{};
};

struct ChaseState {
  std::array<ChannelChase, 16> channels;
  // The SysEx messages in force: the song's SysEx events from the sysexFrom-th to the one before
  // the sysexSeen-th, in schedule order.
  std::size_t sysexFrom = 0, sysexSeen = 0;

  void Fold(const MidiEvent& e, const std::vector<std::vector<std::uint8_t>>& sysex);
};

// The state before any event of a schedule, found quickly: a snapshot every kEvery events, and
// the events from it folded in.
class ChaseIndex {
 public:
  ChaseIndex(const std::vector<MidiEvent>& events,
             const std::vector<std::vector<std::uint8_t>>& sysex);
  // The state that events [0, next) build.
  ChaseState Before(std::size_t next) const;

 private:
  static constexpr std::size_t kEvery = 2048;
  const std::vector<MidiEvent>& events_;
  const std::vector<std::vector<std::uint8_t>>& sysex_;
  std::vector<ChaseState> snapshots_;  // the i-th before event i * kEvery
};

}  // namespace velok::mci
