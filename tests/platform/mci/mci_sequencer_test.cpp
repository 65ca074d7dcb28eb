// The sequencer device through SDL's disk driver: notes sound at their times from the tempo map.
#include <gtest/gtest.h>

#include <fluidsynth.h>

#include <cmath>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <fstream>
#include <iterator>

#include "audiocapture.h"
#include "midibytes.h"
#include "platform/mci/demomusic.h"
#include "platform/mci/mci.h"
#include "platform/mci/smfwriter.h"
#include "platform/mci/synth.h"
#include "testsoundfont.h"

namespace velok::test {
namespace {

constexpr long kRate = 44100;
constexpr long kSynthBlock = 64;  // FluidSynth renders in blocks of 64 frames
// A note has begun when the output passes this; the synthesizer's tails stay below kQuiet.
constexpr int kOnset = 200;
constexpr int kQuiet = 8;

// Two closed hi-hats, dry: one at 0 s marks the start of the output, one at 1.000 s comes after a
// tempo change (0.5 s at 120 beats a minute, then 960 ticks at 240). The song ends at 1.5 s.
std::string TwoHits() {
  std::string conductor = Tempo(0, 500000) + Tempo(480, 250000) + EndOfTrack(0);
  std::string drums = Bytes({0, 0xB9, 91, 0, 0, 0xB9, 93, 0}) +  // no reverb, no chorus
                      Bytes({0, 0x99, 42, 100}) + Vlq(48) + Bytes({0x89, 42, 0}) + Vlq(1392) +
                      Bytes({0x99, 42, 100}) + Vlq(240) + Bytes({0x89, 42, 0}) + EndOfTrack(720);
  return Header(1, 2, 480) + Track(conductor) + Track(drums);
}

// A flute (program 73) at reduced volume from time 0, its one note at 1.0 s.
std::string FluteAtOneSecond(bool withProgram) {
  std::string setup = Bytes({0, 0xB0, 91, 0, 0, 0xB0, 93, 0, 0, 0xB0, 7, 60});
  if (withProgram) setup += Bytes({0, 0xC0, 73});
  std::string body =
      setup + Vlq(960) + Bytes({0x90, 72, 100}) + Vlq(288) + Bytes({0x80, 72, 0}) + EndOfTrack(192);
  return Header(0, 1, 480) + Track(body);
}

class Sequencer : public AudioCapture {};

TEST_F(Sequencer, NoteAfterTempoChangeSoundsAtItsTime) {
  std::string path = WriteFile("hits.mid", TwoHits());
  Ok("Open " + path + " alias Zorpa wait");
  Ok("status Zorpa length wait");
  EXPECT_EQ(Reply(), "1500");
  Ok("play Zorpa wait");
  Ok("status Zorpa position");
  EXPECT_EQ(Reply(), "1500");
  std::vector<std::int16_t> out = CloseAndCapture();
  long first = FirstLoud(out, 0, kOnset);
  ASSERT_GE(first, 0) << "the first hit sounds";
  long firstFrame = first / 2;
  auto at = [&](long frame) { return static_cast<std::size_t>((firstFrame + frame) * 2); };
  EXPECT_LE(Peak(out, at(kRate * 6 / 10), at(kRate - kSynthBlock)), kQuiet)
      << "silence up to the second hit";
  long second = FirstLoud(out, at(kRate * 6 / 10), kOnset);
  ASSERT_GE(second, 0) << "the second hit sounds";
  EXPECT_LE(std::abs(second / 2 - firstFrame - kRate), kSynthBlock);
  EXPECT_GT(Peak(out, at(kRate), at(kRate + kRate / 10)), 1000);
}

TEST_F(Sequencer, SeekReplaysProgramAndControllers) {
  // The note heard after a seek past the program change equals the note heard from the start.
  auto note = [&](const std::string& midi, const char* seek) {
    mci::mciSendString("close all", nullptr, 0, 0);
    std::string out = dir_.filePath(QStringLiteral("seek.raw")).toStdString();
    std::remove(out.c_str());
    setenv("SDL_DISKAUDIOFILE", out.c_str(), 1);
    outPath_ = out;
    std::string path = WriteFile("flute.mid", midi);
    EXPECT_EQ(Send("open " + path + " alias s"), 0u);
    if (seek) {
      EXPECT_EQ(Send(std::string("seek s to ") + seek), 0u);
    }
    EXPECT_EQ(Send("play s wait"), 0u);
    std::vector<std::int16_t> all = CloseAndCapture();
    long first = FirstLoud(all, 0, kOnset);
    first -= first % 2;
    std::size_t n = static_cast<std::size_t>(kRate / 4 * 2);
    if (first < 0 || static_cast<std::size_t>(first) + n > all.size())
      return std::vector<std::int16_t>{};
    return std::vector<std::int16_t>(all.begin() + first,
                                     all.begin() + first + static_cast<long>(n));
  };
  std::vector<std::int16_t> fromStart = note(FluteAtOneSecond(true), nullptr);
  std::vector<std::int16_t> afterSeek = note(FluteAtOneSecond(true), "500");
  std::vector<std::int16_t> piano = note(FluteAtOneSecond(false), nullptr);
  ASSERT_FALSE(fromStart.empty());
  ASSERT_EQ(afterSeek.size(), fromStart.size());
  auto distance = [](const std::vector<std::int16_t>& a, const std::vector<std::int16_t>& b) {
    double sum = 0;
    for (std::size_t i = 0; i < a.size() && i < b.size(); ++i) sum += std::abs(a[i] - b[i]);
    return sum / static_cast<double>(a.size());
  };
  int peak = Peak(fromStart, 0, fromStart.size());
  EXPECT_LT(distance(fromStart, afterSeek), peak * 0.05);
  EXPECT_GT(distance(fromStart, piano), peak * 0.1) << "the instrument can be told apart";
}

TEST_F(Sequencer, NotesHeldThroughASeekSoundAgainWithTheirVelocity) {
  // A string chord held for four seconds, played from 2.0 s: it sounds at once, struck again
  // with the velocities it was struck with at the start, not left silent until its end.
  auto chord = [](int velocity) {
    return Header(0, 1, 480) +
           Track(Bytes({0, 0xB0, 91, 0, 0, 0xB0, 93, 0, 0, 0xC0, 48}) +
                 Bytes({0, 0x90, 60, velocity, 0, 0x90, 67, velocity}) + Vlq(3840) +
                 Bytes({0x80, 60, 0, 0, 0x80, 67, 0}) + EndOfTrack(0));
  };
  // The level of the quarter second from the first sound on, root mean square.
  auto level = [&](int velocity, const char* command) {
    std::remove(outPath_.c_str());
    Ok("open " + WriteFile("held.mid", chord(velocity)) + " alias h");
    Ok(command);
    std::vector<std::int16_t> out = CloseAndCapture();
    const long first = FirstLoud(out, 0, kOnset);
    const auto n = static_cast<std::size_t>(kRate / 4 * 2);
    if (first < 0 || static_cast<std::size_t>(first) + n > out.size()) return 0.0;
    double sum = 0;
    for (std::size_t i = 0; i < n; ++i)
      sum += std::pow(out[static_cast<std::size_t>(first) + i], 2);
    return std::sqrt(sum / static_cast<double>(n));
  };
  const double fromStart = level(100, "play h from 0 to 250 wait");
  const double afterSeek = level(100, "play h from 2000 to 2250 wait");
  const double softer = level(64, "play h from 0 to 250 wait");
  ASSERT_GT(fromStart, 0);
  EXPECT_GT(afterSeek, 0) << "the held chord sounds after the seek";
  EXPECT_NEAR(afterSeek / fromStart, 1.0, 0.1) << "struck with the velocity it was struck with";
  EXPECT_LT(softer / fromStart, 0.8) << "the level tells velocities apart";
}

TEST_F(Sequencer, NextSongStartsInSilence) {
  // A loud string chord cut off by the end of its play; then a song whose one hit is at 1.0 s.
  std::string chord = Bytes({0, 0xC0, 48}) + Bytes({0, 0x90, 60, 127, 0, 64, 127, 0, 67, 127}) +
                      Vlq(1920) + Bytes({0x80, 60, 0, 0, 64, 0, 0, 67, 0}) + EndOfTrack(0);
  std::string strings = WriteFile("strings.mid", Header(0, 1, 480) + Track(chord));
  Ok("open " + strings + " alias a");
  Ok("play a to 500 wait");
  CloseAndCapture();  // the output closes: the next song is captured from its start
  std::string hit = Bytes({0, 0xB9, 91, 0, 0, 0xB9, 93, 0}) + Vlq(960) + Bytes({0x99, 42, 100}) +
                    Vlq(48) + Bytes({0x89, 42, 0}) + EndOfTrack(432);
  std::string song = WriteFile("hit.mid", Header(0, 1, 480) + Track(hit));
  std::remove(outPath_.c_str());
  Ok("open " + song + " alias b");
  Ok("play b wait");
  std::vector<std::int16_t> out = CloseAndCapture();
  long first = FirstLoud(out, 0, kOnset);
  ASSERT_GE(first, 0);
  // Had the chord rung on, the first sound would be its tail and the hit would follow 1 s later.
  std::size_t from = static_cast<std::size_t>(first) + kRate * 2 * 9 / 10;
  EXPECT_LE(Peak(out, from, from + kRate * 2 * 3 / 10), kQuiet);
}

TEST_F(Sequencer, RmiPlaysLikeItsMidi) {
  std::string path = WriteFile("hits.rmi", mci::WrapRmi(TwoHits()));
  Ok("open " + path + " alias r");
  Ok("status r length");
  EXPECT_EQ(Reply(), "1500");
  Ok("play r from 900 wait");
  Ok("status r position");
  EXPECT_EQ(Reply(), "1500");
  EXPECT_GT(Peak(CloseAndCapture(), 0, SIZE_MAX), 1000);
}

TEST_F(Sequencer, OneSequencerAtATime) {
  std::string path = WriteFile("hits.mid", TwoHits());
  Ok("open " + path + " alias one");
  EXPECT_EQ(Send("open " + path + " alias two"), mci::mciErrSequencerInUse);
  Ok("close one");
  Ok("open " + path + " alias two");
}

TEST_F(Sequencer, TruncatedMidiFailsOrEndsCleanly) {
  std::string song = TwoHits();
  int opened = 0;
  for (std::size_t cut = 0; cut < song.size(); cut += 3) {
    std::string path = WriteFile("cut.mid", song.substr(0, cut));
    unsigned result = Send("open " + path + " alias c");
    if (cut < 22) {
      EXPECT_EQ(result, mci::mciErrInvalidFile) << cut;
    }
    if (result != 0) continue;
    ++opened;
    Ok("status c length");
    std::string length = Reply();
    EXPECT_LE(std::stol(length), 1500) << cut;
    Ok("play c wait");
    Ok("status c position");
    EXPECT_EQ(Reply(), length) << cut;
    Ok("close c");
  }
  EXPECT_GT(opened, 0);
}

TEST_F(Sequencer, DemoPiecesPlayToTheirEnd) {
  for (const mci::DemoPiece& piece : mci::DemoPieces()) {
    std::string path = WriteFile(piece.fileName, piece.bytes);
    Ok("open " + path + " alias demo wait");
    Ok("status demo length");
    long length = std::stol(Reply());
    if (piece.fileName == "CHIME.WAV") {
      EXPECT_EQ(length, 3000);
    } else {
      EXPECT_GE(length, 15000) << piece.fileName;
      EXPECT_LE(length, 25000) << piece.fileName;
    }
    Ok("play demo wait");
    Ok("status demo position");
    EXPECT_EQ(std::stol(Reply()), length);
    std::vector<std::int16_t> out = CloseAndCapture();
    EXPECT_GT(Peak(out, 0, out.size()), 3000) << piece.fileName << " is heard";
    EXPECT_LT(Peak(out, 0, out.size()), 32767) << piece.fileName << " does not clip";
  }
}

// The demo MIDI piece as the synthesizer rendered it when every sample of the font was read whole
// by a pool of threads: the way the font is read now (one thread; only the presets, zones and
// samples the song's notes play) must not change one bit. The figure holds for Debian 12's
// FluidSynth and TimGM6mb, the tests' SoundFont.
TEST_F(Sequencer, TheDemoMidiPieceSoundsBitForBitAsBefore) {
  int major = 0, minor = 0, micro = 0;
  fluid_version(&major, &minor, &micro);
  std::ifstream font(kTestSoundFont, std::ios::binary | std::ios::ate);
  if (major != 2 || minor != 3 || font.tellg() != 5969788)
    GTEST_SKIP() << "another FluidSynth or SoundFont than the one the figure was taken with";
  for (const mci::DemoPiece& piece : mci::DemoPieces()) {
    if (!piece.fileName.ends_with(".MID")) continue;
    Ok("open " + WriteFile(piece.fileName, piece.bytes) + " alias demo wait");
    Ok("status demo length");
    // The song to its last event; the echo after it lasts until the device closes.
    const auto samples = static_cast<std::size_t>(std::stol(Reply()) * kRate / 1000 * 2);
    Ok("play demo wait");
    std::vector<std::int16_t> out = CloseAndCapture();
    // The piece stays below the limiter's ceiling: it passes untouched, from its first frame on
    // (the synthesizer runs the look-ahead ahead, so no silence comes first).
    ASSERT_GE(out.size(), samples);
    std::uint64_t hash = 0xcbf29ce484222325u;  // FNV-1a over the little-endian samples
    for (std::size_t i = 0; i < samples; ++i)
      for (int byte = 0; byte < 2; ++byte) {
        hash ^= static_cast<std::uint16_t>(out[i]) >> (8 * byte) & 0xFF;
        hash *= 0x100000001b3u;
      }
    EXPECT_EQ(hash, 0x7507269c2f43782au);
  }
}

}  // namespace
}  // namespace velok::test
