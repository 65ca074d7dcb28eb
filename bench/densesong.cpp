/*
 * Builds each song in memory through an SmfWriter and returns its bytes. Times are ticks, 480 to
 * the quarter; at 500000 microseconds a quarter, 960 ticks last one second. The tempo goes on the
 * first track, and the end tick is set before the bytes are taken.
 */
#include "densesong.h"

#include "platform/mci/smfwriter.h"

namespace velok::bench {

std::string DenseSong() {
  constexpr std::uint32_t kQuarter = 480;
  constexpr std::uint32_t kEighth = kQuarter / 2;
  constexpr std::uint32_t kBeats = 120;  // one minute
  mci::SmfWriter smf(kQuarter);
  int conductor = smf.AddTrack();
  smf.Tempo(conductor, 0, 500000);
  const int programs[16] = {0, 4, 24, 32, 40, 48, 52, 56, 61, 65, 71, 73, 80, 88, 11, 19};
  const int chord[4][3] = {{0, 4, 7}, {-3, 0, 4}, {-7, -3, 0}, {-5, -1, 2}};
  for (int ch = 0; ch < 16; ++ch) {
    int track = smf.AddTrack();
    if (ch == 9) {
      for (std::uint32_t t = 0; t < kBeats * kQuarter; t += kQuarter / 4) {
        // Key 36 opens each beat; the other sixteenths take 38 on odd beats, 42 on even: t=600
        // lies in beat 1, giving 38.
        int key = (t / (kQuarter / 4)) % 4 == 0 ? 36 : (t / kQuarter) % 2 ? 38 : 42;
        smf.Note(track, t, kQuarter / 8, 9, key, 90);
        smf.Note(track, t, kQuarter / 8, 9, 44, 60);
      }
      continue;
    }
    smf.Program(track, 0, ch, programs[ch]);
    smf.Control(track, 0, ch, 10, (ch * 37) % 128);
    int base = 48 + (ch % 4) * 6;
    for (std::uint32_t t = 0; t < kBeats * kQuarter; t += kEighth) {
      const int* c = chord[(t / (4 * kQuarter)) % 4];
      // Ends 10 ticks early, so a repeated key is released before its next strike.
      for (int i = 0; i < 3; ++i) smf.Note(track, t, kEighth - 10, ch, base + c[i], 70 + i * 10);
    }
  }
  smf.EndAt(kBeats * kQuarter);
  return smf.Bytes();
}

std::string LongSong(int hours) {
  constexpr std::uint32_t kQuarter = 480;
  // An hour is 3,456,000 ticks, so tick values fit 32 bits up to 1242 hours.
  const std::uint32_t chords = static_cast<std::uint32_t>(hours) * 360;  // one every 10 s
  mci::SmfWriter smf(kQuarter);
  int track = smf.AddTrack();
  smf.Tempo(track, 0, 500000);
  smf.Program(track, 0, 0, 0);
  for (std::uint32_t i = 0; i < chords; ++i) {
    for (int key : {60, 64, 67}) smf.Note(track, i * 20 * kQuarter, 2 * kQuarter, 0, key, 110);
  }
  smf.EndAt(chords * 20 * kQuarter);
  return smf.Bytes();
}

}  // namespace velok::bench
