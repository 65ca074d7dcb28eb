/*
 * Composes three demo pieces in memory and returns each as the bytes of a finished file. The two
 * tunes walk note tables bar by bar, turn table positions into ticks and hand the notes to an
 * SmfWriter. The chime sums decaying sine waves in floating point and then scales them to 16-bit
 * samples. DemoPieces builds all three afresh on each call and pairs them with their file names.
 */
#include "platform/mci/demomusic.h"

#include <algorithm>
#include <cmath>
#include <cstdint>

#include "platform/mci/smfwriter.h"

namespace velok::mci {

namespace {

// Ticks in a quarter note. Eighths (240) and sixteenths (120) come out whole, so the integer
// divisions below lose nothing.
constexpr std::uint32_t kQuarter = 480;

// The harmony of one bar as MIDI keys: the piano breaks up the tones, the strings hold them an
// octave lower, and the bass plays the root and then the fifth above it.
struct Chord {
  int root;  // bass note
  int tones[3];
};

// A melody note: key (0 = rest) and length in eighths.
struct Step {
  int key;
  int eighths;
};

}  // namespace

std::string DemoMidiTune() {
  SmfWriter smf(kQuarter);
  int conductor = smf.AddTrack();
  smf.Tempo(conductor, 0, 600000);  // 100 beats a minute
  const Chord chords[8] = {{36, {60, 64, 67}}, {33, {57, 60, 64}}, {41, {57, 60, 65}},
                           {43, {55, 59, 62}}, {36, {60, 64, 67}}, {33, {57, 60, 64}},
                           {38, {57, 62, 65}}, {36, {60, 64, 67}}};
  // The lengths add up to 64 eighths, the eight bars that the chords cover. Nothing checks this,
  // so a changed length must be made up elsewhere or the tune drifts off its harmony.
  const Step melody[] = {{76, 2}, {79, 2}, {81, 2}, {79, 2}, {76, 4}, {72, 2}, {74, 2},
                         {72, 2}, {69, 2}, {72, 2}, {77, 2}, {74, 6}, {71, 2}, {76, 2},
                         {79, 2}, {84, 2}, {83, 2}, {81, 4}, {79, 2}, {76, 2}, {77, 2},
                         {76, 2}, {74, 2}, {71, 2}, {72, 8}};
  int lead = smf.AddTrack(), keys = smf.AddTrack(), pad = smf.AddTrack(), bass = smf.AddTrack(),
      drums = smf.AddTrack();
  smf.Program(lead, 0, 0, 73);  // flute
  smf.Program(keys, 0, 1, 0);   // acoustic grand piano
  smf.Program(pad, 0, 2, 48);   // string ensemble
  smf.Program(bass, 0, 3, 32);  // acoustic bass
  smf.Control(pad, 0, 2, 7, 70);
  smf.Control(keys, 0, 1, 10, 40);
  smf.Control(pad, 0, 2, 10, 88);
  std::uint32_t t = 0;
  for (const Step& s : melody) {
    // An eighth is half a quarter, so a length of 2 gives 480 ticks. The note sounds for 30 ticks
    // less, which leaves a gap before the next one; a rest only moves the time on.
    std::uint32_t len = static_cast<std::uint32_t>(s.eighths) * kQuarter / 2;
    if (s.key) smf.Note(lead, t, len - 30, 0, s.key, 92);
    t += len;
  }
  const int arpeggio[8] = {0, 1, 2, 1, 0, 1, 2, 1};
  for (int bar = 0; bar < 8; ++bar) {
    std::uint32_t start = static_cast<std::uint32_t>(bar) * 4 * kQuarter;
    const Chord& c = chords[bar];
    bool last = bar == 7;
    // The last bar strikes a single tone and holds it for the whole bar.
    for (int i = 0; i < (last ? 1 : 8); ++i) {
      // The fifth eighth repeats the lowest tone an octave up: the first bar runs 60 64 67 64 72
      // 64 67 64.
      int key = c.tones[arpeggio[i]] + (i == 4 ? 12 : 0);
      smf.Note(keys, start + static_cast<std::uint32_t>(i) * kQuarter / 2,
               last ? 4 * kQuarter : kQuarter / 2, 1, key, i % 4 == 0 ? 70 : 56);
    }
    // Ending 20 ticks early releases a tone before the next bar strikes it again, as with 60 and
    // 64 in the first two bars.
    for (int tone : c.tones) smf.Note(pad, start, 4 * kQuarter - 20, 2, tone - 12, 58);
    smf.Note(bass, start, 2 * kQuarter - 40, 3, c.root, 90);
    if (!last) smf.Note(bass, start + 2 * kQuarter, 2 * kQuarter - 40, 3, c.root + 7, 80);
    for (int beat = 0; beat < (last ? 1 : 4); ++beat) {
      std::uint32_t b = start + static_cast<std::uint32_t>(beat) * kQuarter;
      if (beat % 2 == 0) smf.Note(drums, b, kQuarter / 4, 9, 36, 70);  // bass drum
      if (beat % 2 == 1) smf.Note(drums, b, kQuarter / 4, 9, 37, 50);  // side stick
      smf.Note(drums, b, kQuarter / 4, 9, 42, 40);                     // closed hi-hat
      smf.Note(drums, b + kQuarter / 2, kQuarter / 4, 9, 42, 30);
    }
  }
  smf.Note(drums, 7 * 4 * kQuarter, kQuarter, 9, 49, 60);  // crash to close
  // Two more quarters after the last bar leave room for the sound to die away: 34 quarters of 0.6
  // s make 20.4 s.
  smf.EndAt(8 * 4 * kQuarter + 2 * kQuarter);
  return smf.Bytes();
}

std::string DemoWavChime() {
  constexpr int kRate = 44100;
  constexpr double kSeconds = 3.0;
  constexpr double kPi = 3.14159265358979323846;
  const auto frames = static_cast<std::size_t>(kRate * kSeconds);
  std::vector<double> left(frames), right(frames);
  // Bell partials: inharmonic ratios with their own loudness and decay.
  const double ratios[] = {0.5, 1.0, 1.19, 1.56, 2.0, 2.74, 3.0, 4.07};
  const double gains[] = {0.35, 1.0, 0.45, 0.3, 0.35, 0.2, 0.12, 0.08};
  // Seconds in which a partial falls to 1/e, about 37 %, of its loudness, so the high ones die
  // first. The three arrays are read with one index and must stay equally long.
  const double decays[] = {1.6, 1.1, 0.8, 0.6, 0.5, 0.35, 0.3, 0.2};
  struct Strike {
    // Start in seconds, pitch in hertz, and position from 0 (left) to 1 (right).
    double at, freq, pan;
  };
  const Strike strikes[] = {
      {0.0, 1046.5, 0.35}, {0.32, 1318.5, 0.65}, {0.64, 1568.0, 0.5}, {0.96, 2093.0, 0.5}};
  for (const Strike& s : strikes) {
    auto begin = static_cast<std::size_t>(s.at * kRate);
    // A strike rings on to the end of the buffer, so later ones add to the tails of those before.
    for (std::size_t i = begin; i < frames; ++i) {
      double t = static_cast<double>(i - begin) / kRate;
      double v = 0;
      for (std::size_t k = 0; k < std::size(ratios); ++k) {
        v += gains[k] * std::exp(-t / decays[k]) * std::sin(2 * kPi * s.freq * ratios[k] * t);
      }
      v *= std::min(1.0, t * 500);  // a 2 ms strike, no click
      left[i] += v * (1 - s.pan);
      right[i] += v * s.pan;
    }
  }
  // The tiny starting value keeps the division by the peak defined even if all samples were zero.
  double peak = 1e-9;
  for (std::size_t i = 0; i < frames; ++i)
    peak = std::max({peak, std::fabs(left[i]), std::fabs(right[i])});
  std::vector<std::int16_t> samples(frames * 2);
  for (std::size_t i = 0; i < frames; ++i) {
    // Stays at 1 until the last quarter second, 11025 frames, and then falls in a straight line to
    // almost nothing.
    double fade = std::min(1.0, static_cast<double>(frames - i) / (kRate * 0.25));
    // One peak serves both channels, which keeps the panning. The loudest sample can reach 0.7 of
    // full scale, about 22937, so the cast cannot overflow.
    samples[2 * i] = static_cast<std::int16_t>(std::lround(left[i] / peak * 0.7 * fade * 32767));
    samples[2 * i + 1] =
        static_cast<std::int16_t>(std::lround(right[i] / peak * 0.7 * fade * 32767));
  }
  return WavPcm16(kRate, 2, samples);
}

std::string DemoRmi() {
  SmfWriter smf(kQuarter);
  int conductor = smf.AddTrack();
  smf.Tempo(conductor, 0, 666667);  // 90 beats a minute, three to the bar
  int box = smf.AddTrack(), harp = smf.AddTrack();
  smf.Program(box, 0, 0, 10);   // music box
  smf.Program(harp, 0, 1, 46);  // orchestral harp
  smf.Control(harp, 0, 1, 7, 80);
  // A row is a bar of three quarter notes; 0 is a rest.
  const int tune[8][3] = {{79, 76, 72}, {74, 76, 77}, {76, 72, 67}, {69, 71, 72},
                          {79, 81, 79}, {77, 74, 71}, {72, 76, 74}, {72, 0, 0}};
  const int roots[8] = {48, 43, 48, 41, 48, 43, 41, 48};
  for (int bar = 0; bar < 8; ++bar) {
    std::uint32_t start = static_cast<std::uint32_t>(bar) * 3 * kQuarter;
    for (int beat = 0; beat < 3; ++beat) {
      int key = tune[bar][beat];
      std::uint32_t at = start + static_cast<std::uint32_t>(beat) * kQuarter;
      // The last bar has a single note, which rings through its two rests.
      if (key) smf.Note(box, at, bar == 7 ? 3 * kQuarter : kQuarter - 20, 0, key, 88);
    }
    int r = roots[bar];
    smf.Note(harp, start, kQuarter * 3 - 20, 1, r, 72);
    if (bar < 7) {
      // The second and third beats add the major third and the fifth, an octave up: root 48 gives
      // 64 and 67.
      smf.Note(harp, start + kQuarter, kQuarter - 20, 1, r + 16, 52);
      smf.Note(harp, start + 2 * kQuarter, kQuarter - 20, 1, r + 19, 52);
    }
  }
  smf.EndAt(8 * 3 * kQuarter + kQuarter);
  return WrapRmi(smf.Bytes());
}

std::vector<DemoPiece> DemoPieces() {
  return {{"DEMO.MID", DemoMidiTune()}, {"CHIME.WAV", DemoWavChime()}, {"WALTZ.RMI", DemoRmi()}};
}

}  // namespace velok::mci
