#pragma once
// Sound files of the compressed formats from 16-bit samples: Ogg Vorbis, Opus and FLAC written by
// the libsndfile the waveaudio device decodes them with, MP3 by LAME (libsndfile 1.2.0's own MP3
// writer garbles stereo).

#include <cstdint>
#include <string>
#include <vector>

namespace velok::test {

enum class Codec { Vorbis, Opus, Flac, Mp3 };

// The file's bytes: the interleaved samples at rate, encoded (FLAC losslessly, 16 bits). Empty
// when the format cannot be written (Opus takes 8, 12, 16, 24 and 48 kHz only; no lame).
std::string Encoded(Codec codec, int rate, int channels, const std::vector<std::int16_t>& samples);

// The upper-case extension files of the codec carry: "OGG", "OPUS", "FLAC", "MP3".
const char* ExtensionOf(Codec codec);

}  // namespace velok::test
