// The loops a MIDI file marks for itself, and the sequencer source playing over its seam.
#include <gtest/gtest.h>

#include <QTemporaryDir>
#include <cmath>
#include <cstdint>
#include <fstream>
#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "midibytes.h"
#include "platform/mci/sequencersource.h"
#include "platform/mci/smf.h"
#include "platform/mci/smfwriter.h"
#include "platform/mci/songloop.h"
#include "platform/mci/source.h"
#include "silence.h"

namespace velok::test {
namespace {

constexpr std::uint32_t kBeat = 480;  // half a second at the default tempo
constexpr std::uint64_t kRate = 44100;

struct LoopCase {
  const char* what;
  std::function<void(mci::SmfWriter&, int track)> marks;
  std::optional<std::pair<double, double>> loop;  // seconds
};

TEST(SongLoop, EachConventionFoundAndBrokenOnesIgnored) {
  const auto control = [](int controller, std::uint32_t beat, int channel = 0) {
    return [=](mci::SmfWriter& w, int t) { w.Control(t, beat * kBeat, channel, controller, 0); };
  };
  const auto text = [](int type, const char* start, std::uint32_t startBeat, const char* end,
                       std::uint32_t endBeat) {
    return [=](mci::SmfWriter& w, int t) {
      if (start) w.Text(t, startBeat * kBeat, type, start);
      if (end) w.Text(t, endBeat * kBeat, type, end);
    };
  };
  const std::vector<LoopCase> cases = {
      {"no marks", [](mci::SmfWriter&, int) {}, std::nullopt},
      {"controller 111 loops to the end", control(111, 2), std::pair{1.0, 4.0}},
      {"controller 111 on any channel", control(111, 1, 9), std::pair{0.5, 4.0}},
      {"controller 111 at the very end", control(111, 8), std::nullopt},
      {"marker words", text(6, "loopStart", 2, "loopEnd", 6), std::pair{1.0, 3.0}},
      {"text words in any case", text(1, " LOOPSTART", 1, "LoopEnd ", 5), std::pair{0.5, 2.5}},
      {"a start word alone loops to the end", text(6, "loopstart", 3, nullptr, 0),
       std::pair{1.5, 4.0}},
      {"an end word alone", text(6, nullptr, 0, "loopEnd", 3), std::nullopt},
      {"an end before the start", text(6, "loopStart", 4, "loopEnd", 2), std::nullopt},
      {"other words", text(6, "loop start", 2, "loopEnded", 4), std::nullopt},
      {"controllers 116 and 117",
       [](mci::SmfWriter& w, int t) {
         w.Control(t, 2 * kBeat, 3, 116, 0);
         w.Control(t, 7 * kBeat, 3, 117, 127);
       },
       std::pair{1.0, 3.5}},
      {"controller 117 before 116",
       [](mci::SmfWriter& w, int t) {
         w.Control(t, 5 * kBeat, 0, 116, 0);
         w.Control(t, 3 * kBeat, 0, 117, 0);
       },
       std::nullopt},
      {"the words come before controller 111",
       [](mci::SmfWriter& w, int t) {
         w.Control(t, 1 * kBeat, 0, 111, 0);
         w.Text(t, 2 * kBeat, 6, "loopStart");
         w.Text(t, 4 * kBeat, 6, "loopEnd");
       },
       std::pair{1.0, 2.0}},
      {"broken words give way to controller 111",
       [](mci::SmfWriter& w, int t) {
         w.Control(t, 1 * kBeat, 0, 111, 0);
         w.Text(t, 4 * kBeat, 6, "loopStart");
         w.Text(t, 2 * kBeat, 6, "loopEnd");
       },
       std::pair{0.5, 4.0}},
  };
  for (const LoopCase& c : cases) {
    mci::SmfWriter w(kBeat);
    const int track = w.AddTrack();
    w.Note(track, 0, kBeat, 0, 60, 100);
    c.marks(w, track);
    w.EndAt(8 * kBeat);
    const std::optional<mci::Song> song = mci::ParseSmf(w.Bytes());
    ASSERT_TRUE(song) << c.what;
    const std::optional<mci::SongLoop> loop = mci::SongLoopOf(*song);
    ASSERT_EQ(loop.has_value(), c.loop.has_value()) << c.what;
    if (!loop) continue;
    EXPECT_DOUBLE_EQ(loop->start, c.loop->first) << c.what;
    EXPECT_DOUBLE_EQ(loop->end, c.loop->second) << c.what;
  }
}

class SequencerLoop : public ::testing::Test {
 protected:
  std::unique_ptr<mci::Source> Open(const std::string& bytes) {
    const std::string path = dir_.filePath(QStringLiteral("song.mid")).toStdString();
    std::ofstream(path, std::ios::binary) << bytes;
    unsigned error = 0;
    std::unique_ptr<mci::Source> source = mci::OpenSequencerSource(path, &error);
    EXPECT_NE(source, nullptr) << error;
    return source;
  }

  QTemporaryDir dir_;
};

std::vector<std::int16_t> Render(mci::Source& source, std::uint64_t frames) {
  std::vector<std::int16_t> out(static_cast<std::size_t>(frames) * 2);
  constexpr std::size_t kChunk = 1000;  // not a multiple of the synthesizer's blocks
  for (std::size_t at = 0; at < frames; at += kChunk)
    source.Render(out.data() + at * 2, std::min<std::size_t>(kChunk, frames - at));
  return out;
}

int PeakOf(const std::vector<std::int16_t>& s, std::size_t from, std::size_t to) {
  int peak = 0;
  for (std::size_t i = from; i < to && i < s.size(); ++i) peak = std::max(peak, std::abs(s[i]));
  return peak;
}

double Distance(const std::vector<std::int16_t>& a, std::size_t aFrom,
                const std::vector<std::int16_t>& b, std::size_t bFrom, std::size_t count) {
  double sum = 0;
  for (std::size_t i = 0; i < count; ++i) sum += std::abs(a[aFrom + i] - b[bFrom + i]);
  return sum / static_cast<double>(count);
}

// The synthesizer starts an event on its next block of 64 frames: a loop whose length is not a
// multiple of the block starts the body's events up to a block earlier or later than the first
// time. The distance at the best shift within a block.
double BestDistance(const std::vector<std::int16_t>& a, std::size_t aFrom,
                    const std::vector<std::int16_t>& b, std::size_t bFrom, std::size_t count) {
  constexpr std::size_t kBlock = 64;
  double best = Distance(a, aFrom, b, bFrom, count);
  for (std::size_t shift = 1; shift <= kBlock; ++shift) {
    best = std::min({best, Distance(a, aFrom, b, bFrom + shift * 2, count),
                     Distance(a, aFrom, b, bFrom - shift * 2, count)});
  }
  return best;
}

// A flute at volume 60: its intro note, the loop start at 1.0 s, a rest, the body's flute note at
// 1.5 s; at 2.0 s the body turns to a piano at full volume, bent up, whose note sounds to the loop
// end at 3.0 s; after it comes `end` (the song ends there, or an outro follows the loop).
std::string LoopSong(const std::string& start, const std::string& end) {
  std::string body = Bytes({0, 0xB0, 91, 0, 0, 0xB0, 93, 0, 0, 0xB0, 7, 60, 0, 0xC0, 73}) +
                     Bytes({0, 0x90, 60, 100}) + Vlq(480) + Bytes({0x80, 60, 0}) + Vlq(480) +
                     start + Vlq(480) + Bytes({0x90, 72, 100}) + Vlq(480) +
                     Bytes({0x80, 72, 0, 0, 0xC0, 0, 0, 0xB0, 7, 127, 0, 0xE0, 0, 0x60}) + Vlq(96) +
                     Bytes({0x90, 48, 110}) + Vlq(864) + Bytes({0x80, 48, 0}) + end + EndOfTrack(0);
  return Header(0, 1, 480) + Track(body);
}

std::string Marker(const std::string& text) {
  return Bytes({0xFF, 0x06, static_cast<int>(text.size())}) + text;
}

struct SeamCase {
  const char* what;
  std::string song;
  std::uint64_t total;  // frames
};

// Played as a repeat plays it: to the loop end, then back to its start.
void PlaysOverTheSeam(mci::Source& source, const mci::Source::LoopPoints& loop) {
  const std::vector<std::int16_t> first = Render(source, loop.end);
  source.Rewind(loop.start);
  const std::vector<std::int16_t> again = Render(source, kRate * 3 / 2);

  // Across the seam not one frame is silent: the piano's release goes on into the loop.
  std::vector<std::int16_t> seam(first.end() - 2048, first.end());
  seam.insert(seam.end(), again.begin(), again.begin() + 2048);
  EXPECT_EQ(SilentFrames(seam), 0u);
  const int atEnd = PeakOf(first, first.size() - kRate / 50 * 2, first.size());
  ASSERT_GT(atEnd, 300) << "the piano sounds at the loop end";
  EXPECT_GT(PeakOf(again, 0, kRate / 50 * 2), atEnd / 4) << "released, not cut";

  // The body's flute note sounds as it did the first time: program, volume and bend restored.
  const std::size_t note = kRate / 2 * 2, count = kRate / 4 * 2;
  const std::size_t firstNote = (kRate + kRate / 2) * 2;
  const int peak = PeakOf(first, firstNote, firstNote + count);
  ASSERT_GT(peak, 1000);
  EXPECT_LT(BestDistance(first, firstNote, again, note, count), peak * 0.05);
}

TEST_F(SequencerLoop, TheBodyRepeatsAsItFirstPlayedWithTheEndRingingOn) {
  const std::string outro =
      Bytes({0}) + Marker("loopEnd") + Bytes({0, 0x90, 84, 100}) + Vlq(960) + Bytes({0x80, 84, 0});
  const std::vector<SeamCase> cases = {
      {"controller 111", LoopSong(Bytes({0xB0, 111, 0}), ""), 3 * kRate},
      {"loopStart and loopEnd markers", LoopSong(Marker("loopStart"), outro), 4 * kRate},
  };
  for (const SeamCase& c : cases) {
    SCOPED_TRACE(c.what);
    std::unique_ptr<mci::Source> source = Open(c.song);
    ASSERT_NE(source, nullptr);
    const std::optional<mci::Source::LoopPoints> loop = source->Loop();
    ASSERT_TRUE(loop) << "the song marks a loop";
    EXPECT_EQ(loop->start, kRate);
    EXPECT_EQ(loop->end, 3 * kRate);
    EXPECT_EQ(source->TotalFrames(), c.total);
    PlaysOverTheSeam(*source, *loop);
  }
}

}  // namespace
}  // namespace velok::test
