#pragma once
// What the waveaudio source does for the compressed streams libsndfile decodes (FLAC, Ogg Vorbis,
// Opus, MPEG) beyond what a WAV's PCM needs.

#include <sndfile.h>

namespace velok::mci {

// Whether the samples are read as floats and clipped: float files, whose samples libsndfile
// hands a short reader unscaled, and the lossy formats, whose decoders overshoot full scale on
// loud music and whose short readers wrap the overshoot round to the other end.
bool ReadsThroughFloat(int format);

// The frames the open file plays, -1 when it plays none. libsndfile's count, except for a
// compressed stream: one whose first frame does not decode (a FLAC cut after its header) plays
// none, and one libsndfile has no count for (a FLAC written as a stream, an Ogg stream cut before
// its last page: it reports the largest count there is) plays the frames that decode to its end.
// The file is left at its start.
sf_count_t PlayableFrames(SNDFILE* file, const SF_INFO& info);

}  // namespace velok::mci
