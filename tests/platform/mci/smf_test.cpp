// Reading Standard MIDI Files: timing from the tempo map, and broken files read as far as they go.
#include <gtest/gtest.h>

#include <cstdio>

#include "midibytes.h"
#include "platform/mci/rmi.h"
#include "platform/mci/smf.h"
#include "platform/mci/smfwriter.h"
#include "soundfontbytes.h"

namespace velok::mci {
namespace {

using test::Bytes;
using test::EndOfTrack;
using test::Header;
using test::Tempo;
using test::Track;
using test::Vlq;

TEST(Smf, TempoMapTimesEventsAcrossTracks) {
  // Track 0 halves the tempo after one beat; the note in track 1 falls on 0.5 + 0.5 s.
  std::string smf =
      Header(1, 2, 480) + Track(Tempo(0, 500000) + Tempo(480, 250000) + EndOfTrack(0)) +
      Track(Vlq(1440) + Bytes({0x90, 60, 100}) + Vlq(480) + Bytes({0x80, 60, 0}) + EndOfTrack(480));
  std::optional<Song> song = ParseSmf(smf);
  ASSERT_TRUE(song);
  // Tempo changes and ends of track shape the timing but are not kept as events.
  ASSERT_EQ(song->events.size(), 2u);
  EXPECT_DOUBLE_EQ(song->events[0].seconds, 1.0);
  // The note off is at tick 1920: 0.5 s for the first 480 ticks, then 1440 ticks at 0.25 s a beat,
  // which is 0.75 s.
  EXPECT_DOUBLE_EQ(song->events[1].seconds, 1.25);
  // The length runs to the end of track at tick 2400, not to the last event: 0.5 s and 1920 ticks
  // at the faster tempo, 1.0 s.
  EXPECT_DOUBLE_EQ(song->lengthSeconds, 1.5);
}

TEST(Smf, RunningStatusSysExAndMetaEvents) {
  std::string body = Bytes({0, 0xF0, 5, 0x7E, 0x7F, 0x09, 0x01, 0xF7}) +  // GM on
                     Bytes({0, 0xFF, 0x03, 2, 'h', 'i'}) +                // track name
                     Bytes({0, 0x90, 60, 100, 0, 64, 100}) +              // running status
                     Bytes({0, 0xC0, 5, 10, 0xE0, 0, 0x40}) + EndOfTrack(96);
  std::optional<Song> song = ParseSmf(Header(0, 1, 96) + Track(body));
  ASSERT_TRUE(song);
  // One SysEx, two notes on, a program change and a pitch bend; the track name is not an event.
  ASSERT_EQ(song->events.size(), 5u);
  EXPECT_EQ(song->events[0].status, 0xF0);
  // The event holds only a key into the song's SysEx messages, which are stored without the
  // leading 0xF0 and the closing 0xF7.
  EXPECT_EQ(song->sysex.at(song->events[0].sysex), (std::vector<std::uint8_t>{0x7E, 0x7F, 9, 1}));
  EXPECT_EQ(song->events[2].status, 0x90);
  EXPECT_EQ(song->events[2].data1, 64);
  EXPECT_EQ(song->events[3].status, 0xC0);
  EXPECT_EQ(song->events[4].status, 0xE0);
  // A program change has one data byte, so the 10 after it is the delta of the bend. Read as a
  // second data byte, it would shift everything that follows.
  EXPECT_DOUBLE_EQ(song->events[4].seconds, 10 * 0.5 / 96);
  EXPECT_DOUBLE_EQ(song->lengthSeconds, 106 * 0.5 / 96);
}

TEST(Smf, BrokenTracksEndWhereTheyStopMakingSense) {
  struct Case {
    const char* what;
    std::string bytes;
    std::size_t events;
    double length;
  };
  std::string note = Bytes({0x90, 60, 100});
  // At the default tempo a beat of 96 ticks lasts 0.5 s. In the first case the skipped bytes
  // include the delta of 96, itself below 0x80, so the note falls on tick 0 and only the last 96
  // ticks count. An event cut short still adds its delta to the length, while a delta of five
  // bytes adds nothing. A tempo of zero gives a beat of 1 ms, and a division of zero counts as one
  // tick a beat.
  const Case cases[] = {
      // Data with no status in force is passed over up to the next status byte.
      {"running status at track start",
       Header(0, 1, 96) + Track(Vlq(0) + Bytes({60, 100}) + Vlq(96) + note + EndOfTrack(96)), 1,
       0.5},
      {"no end of track", Header(0, 1, 96) + Track(Vlq(96) + note + Vlq(96) + note), 2, 1.0},
      {"track length past the end of the file",
       Header(0, 1, 96) + "MTrk" + test::Be(100000, 4) + Vlq(192) + note, 1, 1.0},
      {"cut inside an event",
       Header(0, 1, 96) + Track(Vlq(96) + note + Vlq(96) + Bytes({0x90, 60})), 1, 1.0},
      {"tempo of zero", Header(0, 1, 96) + Track(Tempo(0, 0) + Vlq(96) + note + EndOfTrack(0)), 1,
       96 * 0.001 / 96},
      {"division of zero", Header(0, 1, 0) + Track(Vlq(2) + note + EndOfTrack(0)), 1, 1.0},
      {"delta of five bytes",
       Header(0, 1, 96) + Track(Vlq(96) + note + Bytes({0x81, 0x81, 0x81, 0x81, 0x01})), 1, 0.5},
  };
  for (const Case& c : cases) {
    std::optional<Song> song = ParseSmf(c.bytes);
    ASSERT_TRUE(song) << c.what;
    EXPECT_EQ(song->events.size(), c.events) << c.what;
    EXPECT_NEAR(song->lengthSeconds, c.length, 1e-9) << c.what;
  }
}

TEST(Smf, AbsurdLengthsAreClampedTo32BitMilliseconds) {
  // The slowest tempo and the longest deltas would last years.
  std::string body = Tempo(0, 0xFFFFFF);
  // 0x0FFFFFFF is the largest delta that four bytes can hold. At one tick a beat and nearly 16.8 s
  // a beat, a single one already comes to about 4.5 billion seconds.
  for (int i = 0; i < 20; ++i) body += Vlq(0x0FFFFFFF) + Bytes({0x90, 60, 100});
  std::optional<Song> song = ParseSmf(Header(0, 1, 1) + Track(body));
  ASSERT_TRUE(song);
  // The limit is 2147483.647 s, the most milliseconds a signed 32-bit number holds.
  EXPECT_LE(song->lengthSeconds * 1000, 0x7FFFFFFF);
  // Notes beyond the limit are dropped, not piled up at its end.
  EXPECT_LT(song->events.size(), 20u);
}

TEST(Smf, SmpteDivisionIgnoresTempo) {
  // 25 frames a second, 40 ticks a frame: 1000 ticks a second.
  std::string smf = Header(0, 1, 0xE728) +
                    Track(Tempo(0, 250000) + Vlq(1500) + Bytes({0x90, 60, 100}) + EndOfTrack(500));
  std::optional<Song> song = ParseSmf(smf);
  ASSERT_TRUE(song);
  ASSERT_EQ(song->events.size(), 1u);
  EXPECT_DOUBLE_EQ(song->events[0].seconds, 1.5);
  EXPECT_DOUBLE_EQ(song->lengthSeconds, 2.0);
}

// Each track starts where the one before it ended. The first ends at tick 96, or 0.5 s, so the
// second track's note at its own tick 0 sounds then, and the two lengths add up to 1.0 s.
TEST(Smf, Type2PlaysTracksOneAfterAnother) {
  std::string track = Track(Vlq(0) + Bytes({0x90, 60, 100}) + EndOfTrack(96));
  std::optional<Song> song = ParseSmf(Header(2, 2, 96) + track + track);
  ASSERT_TRUE(song);
  ASSERT_EQ(song->events.size(), 2u);
  EXPECT_DOUBLE_EQ(song->events[1].seconds, 0.5);
  EXPECT_DOUBLE_EQ(song->lengthSeconds, 1.0);
}

TEST(Smf, NotASongIsRefused) {
  EXPECT_FALSE(ParseSmf(""));
  EXPECT_FALSE(ParseSmf("RIFF1234WAVEfmt "));
  EXPECT_FALSE(ParseSmf(Header(1, 1, 96)));                // no track
  EXPECT_FALSE(ParseSmf(Header(1, 1, 96).substr(0, 10)));  // cut header
}

TEST(Smf, RmiIsUnwrappedFromItsDataChunk) {
  std::string smf = Header(0, 1, 96) + Track(Vlq(96) + Bytes({0x90, 60, 100}) + EndOfTrack(0));
  std::string rmi = WrapRmi(smf);
  EXPECT_EQ(UnwrapRmi(rmi), smf);
  // A LIST chunk before the data chunk is skipped.
  std::string withList = "RIFF" + std::string(4, '\0') + "RMID" + "LIST" + Bytes({3, 0, 0, 0}) +
                         "abc" + std::string(1, '\0') + rmi.substr(12);
  // The RIFF size in this file is zero, so the chunks are found without relying on it. The LIST
  // body of three bytes also has a pad byte to step over.
  EXPECT_EQ(UnwrapRmi(withList), smf);
  EXPECT_EQ(UnwrapRmi(smf), smf);
  // An RMI without a data chunk gives an empty string, whereas bytes that are no RMI come back as
  // they are.
  EXPECT_EQ(UnwrapRmi("RIFF" + std::string(4, '\0') + "RMID"), "");
}

// An RMI file around chunks given as (id, body) pairs, each padded to an even length.
std::string Rmi(const std::vector<std::pair<std::string, std::string>>& chunks) {
  std::string body = "RMID";
  for (const auto& [id, bytes] : chunks) body += test::Chunk(id, bytes);
  return test::Chunk("RIFF", body);
}

TEST(Rmi, OwnSoundFontAndItsBankOffset) {
  const std::string data = Header(0, 1, 96) + Track(EndOfTrack(0));
  const std::string sfbk = "sfbkLIST";
  // The ISFT item has an odd body of one byte, so a DBNK after it is found only if the pad byte is
  // skipped. The length of 10 is given because the literal contains zero bytes, which would
  // otherwise end it early.
  const auto info = [](const std::string& dbnk) {
    return "INFO" + std::string("ISFT\1\0\0\0x\0", 10) + dbnk;
  };
  struct Case {
    const char* what;
    std::string rmi;
    int offset;  // -1: no SoundFont taken
  } cases[] = {
      {"no DBNK: offset 1", Rmi({{"data", data}, {"RIFF", sfbk}}), 1},
      {"DBNK 5, after the bank",
       Rmi({{"data", data}, {"RIFF", sfbk}, {"LIST", info("DBNK" + Bytes({2, 0, 0, 0, 5, 0}))}}),
       5},
      {"DBNK 0, display chunks first",
       Rmi({{"DISP", "abc"},
            {"data", data},
            {"LIST", info("DBNK" + Bytes({2, 0, 0, 0, 0, 0}))},
            {"RIFF", sfbk}}),
       0},
      {"DBNK 128 rejects the bank",
       Rmi({{"data", data}, {"LIST", info("DBNK" + Bytes({2, 0, 0, 0, 128, 0}))}, {"RIFF", sfbk}}),
       -1},
      {"a DBNK of three bytes rejects the bank",
       Rmi({{"data", data},
            {"LIST", info("DBNK" + Bytes({3, 0, 0, 0, 1, 0, 0, 0}))},
            {"RIFF", sfbk}}),
       -1},
      {"a DLS bank is not a SoundFont", Rmi({{"data", data}, {"RIFF", "DLS colh"}}), -1},
      {"no bank", Rmi({{"data", data}}), -1},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    std::optional<RmiSoundFont> own = RmiEmbeddedSoundFont(c.rmi);
    EXPECT_EQ(UnwrapRmi(c.rmi), data);
    // Read from a file, the SoundFont is where the bytes have it, and is not read.
    std::FILE* file = std::tmpfile();
    ASSERT_TRUE(file);
    std::fwrite(c.rmi.data(), 1, c.rmi.size(), file);
    // The reader goes through the descriptor and does not see what is still in the stream's
    // buffer.
    std::fflush(file);
    const std::optional<RmiContents> read = ReadRmi(FileBytes(fileno(file), c.rmi.size()));
    // Closing deletes the temporary file, so everything checked below has to be held by the result
    // itself.
    std::fclose(file);
    ASSERT_TRUE(read);
    EXPECT_EQ(read->smf, data);
    // Both ways of reading must agree on whether there is a SoundFont before either one is
    // dereferenced.
    ASSERT_EQ(read->soundFont.has_value(), c.offset >= 0);
    ASSERT_EQ(own.has_value(), c.offset >= 0);
    if (!own) continue;
    EXPECT_EQ(own->bankOffset, c.offset);
    EXPECT_EQ(own->bytes, "RIFF" + Bytes({8, 0, 0, 0}) + sfbk) << "the whole RIFF chunk";
    EXPECT_EQ(read->soundFont->bankOffset, c.offset);
    // From a file only the position and size come back; cut out of the original bytes, they must
    // give the same chunk as the reader in memory.
    EXPECT_EQ(c.rmi.substr(read->soundFont->at, read->soundFont->size), own->bytes);
  }
  EXPECT_FALSE(RmiEmbeddedSoundFont(data)) << "a plain MIDI file";
}

}  // namespace
}  // namespace velok::mci
