/*
 * Collects the first start and end of each marking convention in one pass over the song, then
 * returns the first convention's pair that makes a usable loop.
 */
#include "platform/mci/songloop.h"

namespace velok::mci {

namespace {

struct Marks {
  std::optional<double> start, end;
};

std::optional<SongLoop> LoopOf(const Marks& marks, double songEnd) {
  if (!marks.start) return std::nullopt;
  const double end = marks.end.value_or(songEnd);
  // An empty or reversed pair is refused, so SongLoopOf goes on to the next convention.
  if (end <= *marks.start) return std::nullopt;
  return SongLoop{*marks.start, end};
}

void Note(std::optional<double>* first, double seconds) {
  if (!*first) *first = seconds;
}

}  // namespace

std::optional<SongLoop> SongLoopOf(const Song& song) {
  Marks words, emidi, rpgMaker;
  for (const LoopMark& mark : song.loopMarks)
    Note(mark.start ? &words.start : &words.end, mark.seconds);
  for (const MidiEvent& e : song.events) {
    // Only the high nibble is compared, so controllers on every channel count.
    if ((e.status & 0xF0) != 0xB0) continue;
    if (e.data1 == 111) Note(&rpgMaker.start, e.seconds);
    if (e.data1 == 116) Note(&emidi.start, e.seconds);
    if (e.data1 == 117) Note(&emidi.end, e.seconds);
  }
  for (const Marks* marks : {&words, &emidi, &rpgMaker}) {
    if (std::optional<SongLoop> loop = LoopOf(*marks, song.lengthSeconds)) return loop;
  }
  return std::nullopt;
}

}  // namespace velok::mci
