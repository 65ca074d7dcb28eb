/*
 * Folds MIDI events one by one into the state they leave behind, so that playback can start in the
 * middle of a song. ChaseState::Fold sends controllers through Controller, and data entry on to
 * DataEntry, while the other events change the channel directly. ChaseIndex runs the whole
 * schedule once, keeping snapshots, and Before replays the short rest from the nearest one.
 */
#include "platform/mci/chase.h"

#include "platform/mci/banks.h"

namespace velok::mci {

namespace {

constexpr int kDataEntryMsb = 6, kDataEntryLsb = 38;
constexpr int kNrpnLsb = 98, kNrpnMsb = 99, kRpnLsb = 100, kRpnMsb = 101;
constexpr int kResetAllControllers = 121;
constexpr std::int8_t kNullParameter = 127;

// What "reset all controllers" leaves as it was: the bank, volume, pan, the effect sends and the
// parameter selected (as FluidSynth keeps them).
bool KeptByReset(int controller) {
  return controller == 0 || controller == 32 || controller == 7 || controller == 10 ||
         (controller >= 91 && controller <= 95) ||
         (controller >= kNrpnLsb && controller <= kRpnMsb);
}

// Files the value under the parameter selected now. NRPN MSB 1, LSB 8 gives key 16384 + 128 + 8 =
// 16520; data entry MSB 12 then stores {12, -1}.
void DataEntry(ChannelChase& c, int controller, int value) {
  const int msb = c.cc[static_cast<std::size_t>(c.nrpnSelected ? kNrpnMsb : kRpnMsb)];
  const int lsb = c.cc[static_cast<std::size_t>(c.nrpnSelected ? kNrpnLsb : kRpnLsb)];
  // Without a complete selection, or with the null parameter 127/127, the value belongs to nothing
  // and is dropped.
  if (msb < 0 || lsb < 0 || (msb == kNullParameter && lsb == kNullParameter)) return;
  const auto key = static_cast<std::uint16_t>((c.nrpnSelected ? 1 << 14 : 0) | msb << 7 | lsb);
  auto [at, added] = c.parameters.try_emplace(key, std::array<std::int8_t, 2>{-1, -1});
  at->second[controller == kDataEntryMsb ? 0 : 1] = static_cast<std::int8_t>(value);
}

void Controller(ChannelChase& c, int controller, int value) {
  switch (controller) {
    case kDataEntryMsb:
    case kDataEntryLsb:
      DataEntry(c, controller, value);
      return;
    case 96:  // data increment and decrement: too rare to follow
    case 97:
      return;
    case 120:  // all sound off, all notes off, omni off and on
    case 123:
    case 124:
    case 125:
      c.held.fill(0);
      return;
    case kResetAllControllers:
      for (std::size_t n = 0; n < c.cc.size(); ++n) {
        if (!KeptByReset(static_cast<int>(n))) c.cc[n] = -1;
      }
      // Held notes and stored parameters survive this reset.
      c.bend = -1;
      c.pressure = -1;
      return;
    case 126:  // mono and poly mode end the notes too
    case 127:
      // Breaks where 123 to 125 return: the mode change itself is also recorded in cc.
      c.held.fill(0);
      break;
    case kNrpnLsb:
    case kNrpnMsb:
      c.nrpnSelected = true;
      break;
    case kRpnLsb:
    case kRpnMsb:
      c.nrpnSelected = false;
      break;
    default:
      break;
  }
  c.cc[static_cast<std::size_t>(controller)] = static_cast<std::int8_t>(value);
}

}  // namespace

void ChaseState::Fold(const MidiEvent& e, const std::vector<std::vector<std::uint8_t>>& sysex) {
  if (e.status == 0xF0) {
    if (ModeSwitchOf(sysex[e.sysex])) {
      channels = {};
      // Taken before the count goes up, so the mode message itself is the first one in force.
      sysexFrom = sysexSeen;
    }
    ++sysexSeen;
    return;
  }
  ChannelChase& c = channels[e.status & 0x0F];
  switch (e.status & 0xF0) {
    case 0x80:
      c.held[e.data1] = 0;
      break;
    case 0x90:
      // Velocity 0 is a note off, and stores the 0 that means not held.
      c.held[e.data1] = e.data2;
      break;
    case 0xB0:
      Controller(c, e.data1, e.data2);
      break;
    case 0xC0:
      c.program = static_cast<std::int8_t>(e.data1);
      // Copied now, because a later bank select must not alter the program already chosen.
      c.programMsb = c.cc[0];
      c.programLsb = c.cc[32];
      break;
    case 0xD0:
      c.pressure = static_cast<std::int8_t>(e.data1);
      break;
    case 0xE0:
      // 14 bits: data bytes 0 and 64 give 8192, the centre.
      c.bend = e.data2 << 7 | e.data1;
      break;
    default:
      break;
  }
}

// Keeps references, so both vectors must outlive the index and stay unchanged.
ChaseIndex::ChaseIndex(const std::vector<MidiEvent>& events,
                       const std::vector<std::vector<std::uint8_t>>& sysex)
    : events_(events), sysex_(sysex) {
  ChaseState state;
  for (std::size_t i = 0; i < events_.size(); ++i) {
    if (i % kEvery == 0) snapshots_.push_back(state);
    state.Fold(events_[i], sysex_);
  }
}

ChaseState ChaseIndex::Before(std::size_t next) const {
  if (snapshots_.empty()) return {};
  // With 4096 events there are two snapshots; next = 4096 gives 2, held to 1, and events 2048 to
  // 4095 are replayed.
  const std::size_t snapshot = std::min(next / kEvery, snapshots_.size() - 1);
  ChaseState state = snapshots_[snapshot];
  for (std::size_t i = snapshot * kEvery; i < next && i < events_.size(); ++i)
    state.Fold(events_[i], sysex_);
  return state;
}

}  // namespace velok::mci
