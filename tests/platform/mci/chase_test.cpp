// What a song has set up by a point, as a seek or a loop's start replays it.
#include <gtest/gtest.h>

#include <cstdint>
#include <vector>

#include "platform/mci/chase.h"
#include "platform/mci/smf.h"

namespace velok::test {
namespace {

// Builds one event from its raw bytes. The low four bits of the status are the channel counted
// from 0, so 0xB2 lands in channels[2]. For status 0xF0, sysex is an index into the list of
// message bodies handed to Fold. The first field stays 0 for each event, so only the order in the
// vector tells them apart.
mci::MidiEvent Event(int status, int data1 = 0, int data2 = 0, std::uint32_t sysex = 0) {
  return {0, static_cast<std::uint8_t>(status), static_cast<std::uint8_t>(data1),
          static_cast<std::uint8_t>(data2), sysex};
}

// Folds the events one by one, in order, into a fresh state. This is the plain result that the
// snapshot index is measured against further down.
mci::ChaseState Fold(const std::vector<mci::MidiEvent>& events,
                     const std::vector<std::vector<std::uint8_t>>& sysex = {}) {
  mci::ChaseState state;
  for (const mci::MidiEvent& e : events) state.Fold(e, sysex);
  return state;
}

TEST(Chase, ProgramsWithTheirBankControllersAndHeldNotes) {
  const mci::ChaseState state = Fold({
      Event(0xB2, 0, 8), Event(0xC2, 48), Event(0xB2, 0, 16),  // a bank for the next program
      Event(0xB2, 7, 90), Event(0xB2, 7, 60),                  // the last value counts
      Event(0xE2, 0, 0x50), Event(0xD2, 33),                   // bend and pressure
      Event(0x92, 60, 100), Event(0x92, 64, 80), Event(0x82, 60), Event(0x92, 67, 0),
      Event(0x93, 50, 90), Event(0xB3, 123, 0),  // all notes off on channel 4
  });
  const mci::ChannelChase& c = state.channels[2];
  EXPECT_EQ(c.program, 48);
  // Bank 8 came before program 48 and bank 16 after it, so the two values must be kept apart: the
  // sounding program still belongs to bank 8, and 16 waits for the next program change.
  EXPECT_EQ(c.programMsb, 8) << "the bank in force at the program";
  EXPECT_EQ(c.cc[0], 16) << "the bank selected since";
  EXPECT_EQ(c.cc[7], 60);
  EXPECT_EQ(c.cc[10], -1) << "never set";
  // The second data byte holds the upper seven bits of the 14-bit bend: 0x50 << 7 is 10240, which
  // is 2048 above the centre of 8192.
  EXPECT_EQ(c.bend, 0x50 << 7);
  EXPECT_EQ(c.pressure, 33);
  EXPECT_EQ(c.held[60], 0);
  // A held note keeps the velocity it was struck with; 0 means not held.
  EXPECT_EQ(c.held[64], 80);
  EXPECT_EQ(c.held[67], 0) << "a note on of velocity 0 ends the note";
  EXPECT_EQ(state.channels[3].held[50], 0);
  EXPECT_EQ(state.channels[0].program, -1);
}

TEST(Chase, ParametersByTheirSelection) {
  const mci::ChaseState state = Fold({
      Event(0xB0, 101, 0), Event(0xB0, 100, 0), Event(0xB0, 6, 12),  // bend range 12
      Event(0xB0, 99, 1), Event(0xB0, 98, 8), Event(0xB0, 6, 70), Event(0xB0, 38, 3),
      Event(0xB0, 101, 127), Event(0xB0, 100, 127), Event(0xB0, 6, 5),  // null: no parameter
      Event(0xB1, 6, 9),                                                // nothing selected
  });
  // Controllers 101 and 100 select a registered parameter, 99 and 98 a non-registered one. The key
  // is the two selecting bytes as 14 bits, with bit 14 set for the non-registered kind: 1 and 8
  // give 16384 + 128 + 8 = 16520. The value is the pair from controllers 6 and 38, with -1 for one
  // never sent. The 5 sent after the null selection must leave the 12 alone.
  const auto& parameters = state.channels[0].parameters;
  ASSERT_EQ(parameters.size(), 2u);
  EXPECT_EQ(parameters.at(0), (std::array<std::int8_t, 2>{12, -1}));
  EXPECT_EQ(parameters.at(1 << 14 | 1 << 7 | 8), (std::array<std::int8_t, 2>{70, 3}));
  EXPECT_FALSE(state.channels[0].nrpnSelected);
  EXPECT_TRUE(state.channels[1].parameters.empty());
}

TEST(Chase, ResetsStartOver) {
  const std::vector<std::vector<std::uint8_t>> sysex = {
      {0x41, 0x10, 0x42, 0x12, 0x40, 0x00, 0x7F, 0x00, 0x41},  // GS reset
      {0x41, 0x10, 0x42, 0x12, 0x40, 0x11, 0x15, 0x02, 0x18},  // a rhythm part
  };
  const mci::ChaseState state = Fold(
      {
          Event(0xF0, 0, 0, 1), Event(0xB0, 7, 50), Event(0xF0, 0, 0, 0), Event(0xF0, 0, 0, 1),
          Event(0xB1, 7, 40), Event(0xB1, 10, 20), Event(0xB1, 1, 64), Event(0xE1, 0, 0),
          Event(0xB1, 121, 0),  // reset all controllers keeps volume and pan
      },
      sysex);
  EXPECT_EQ(state.channels[0].cc[7], -1) << "set before the GS reset";
  // System messages are counted from 0 in song order: a rhythm part is 0, the GS reset 1, the
  // second rhythm part 2.
  EXPECT_EQ(state.sysexFrom, 1u) << "the messages from the reset on are in force";
  EXPECT_EQ(state.sysexSeen, 3u);
  EXPECT_EQ(state.channels[1].cc[7], 40);
  EXPECT_EQ(state.channels[1].cc[10], 20);
  EXPECT_EQ(state.channels[1].cc[1], -1);
  // The bend sent was 0, the lowest position, so -1 is the reset and not the value sent.
  EXPECT_EQ(state.channels[1].bend, -1);
}

TEST(Chase, AnyPointFromTheSnapshotsIsTheStraightFold) {
  std::vector<mci::MidiEvent> events;
  // Kinds repeat every 4 events and channels every 5, so each channel gets each kind once in 20
  // events.
  for (std::uint32_t i = 0; i < 9000; ++i) {
    const int channel = static_cast<int>(i % 5);
    switch (i % 4) {
      case 0:
        events.push_back(
            Event(0xB0 | channel, static_cast<int>(i % 90), static_cast<int>(i % 128)));
        break;
      case 1:
        events.push_back(
            Event(0x90 | channel, static_cast<int>(i % 128), 1 + static_cast<int>(i % 100)));
        break;
      case 2:
        events.push_back(Event(0x80 | channel, static_cast<int>((i * 7) % 128)));
        break;
      default:
        events.push_back(Event(0xC0 | channel, static_cast<int>(i % 128)));
        break;
    }
  }
  const std::vector<std::vector<std::uint8_t>> sysex;
  const mci::ChaseIndex index(events, sysex);
  // Includes the empty start, both sides of 2048, the last event, the end and a point past the
  // end, which must give the whole song's state.
  for (const std::size_t next :
       {std::size_t{0}, std::size_t{1}, std::size_t{2047}, std::size_t{2048}, std::size_t{5000},
        std::size_t{8999}, std::size_t{9000}, std::size_t{20000}}) {
    const mci::ChaseState fast = index.Before(next);
    // The event at next itself is not folded. The clamp keeps the iterator within the vector for
    // 20000.
    const mci::ChaseState straight =
        Fold({events.begin(), events.begin() + static_cast<long>(std::min(next, events.size()))});
    for (std::size_t ch = 0; ch < 16; ++ch) {
      EXPECT_EQ(fast.channels[ch].cc, straight.channels[ch].cc) << next;
      EXPECT_EQ(fast.channels[ch].held, straight.channels[ch].held) << next;
      EXPECT_EQ(fast.channels[ch].program, straight.channels[ch].program) << next;
    }
  }
}

}  // namespace
}  // namespace velok::test
