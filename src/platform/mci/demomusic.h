#pragma once
// The demo pieces a fresh install puts into the Windows directory, so that the first press of
// play has something to play. Made here, note by note and sample by sample.

#include <string>
#include <vector>

namespace velok::mci {

struct DemoPiece {
  std::string fileName;  // DOS 8.3 name, upper case
  std::string bytes;
};

std::string DemoMidiTune();  // about 20 s: flute, piano, strings, bass and light drums
std::string DemoWavChime();  // about 3 s of additive bells, 44.1 kHz 16-bit stereo
std::string DemoRmi();       // a music-box waltz of about 16 s inside RIFF RMID

// The three pieces with their file names: DEMO.MID, CHIME.WAV, WALTZ.RMI.
std::vector<DemoPiece> DemoPieces();

}  // namespace velok::mci
