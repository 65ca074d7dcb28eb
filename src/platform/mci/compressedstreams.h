#pragma once
// What the waveaudio source does for the compressed streams libsndfile decodes (FLAC, Ogg Vorbis,
// Opus, MPEG) beyond what a WAV's PCM needs.

#include <sndfile.h>

namespace velok::mci {

// Whether the samples are read as floats and clipped: float files, whose samples libsndfile
// hands a short reader unscaled, and the lossy formats, whose decoders overshoot full scale on
// loud music and whose short readers wrap the overshoot round to the other end.
bool ReadsThroughFloat(int format);

// Whether the open file plays: a compressed stream has a length (an Ogg stream cut short has no
// last page to take it from) and decodes its first frame (a FLAC cut after its header decodes
// nothing). The file is left at its start.
bool DecodesFromItsStart(SNDFILE* file, const SF_INFO& info);

}  // namespace velok::mci
