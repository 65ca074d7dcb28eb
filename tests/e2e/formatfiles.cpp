// The files of the formats end-to-end run:
//   velok_e2e_formats make FOLDER    A.WAV, B.OGG, C.OPUS, D.FLAC, E.MP3 and NOTE.OGG (a text) in
//                                    FOLDER, and the samples of the WAV and the FLAC file as
//                                    FOLDER/<name>.pcm, for the archive run's check of the output
#include <cmath>
#include <cstdint>
#include <cstdio>
#include <fstream>
#include <string>
#include <vector>

#include "encodedaudio.h"
#include "noise.h"
#include "platform/mci/smfwriter.h"

namespace {

using velok::test::Codec;
using velok::test::Encoded;

void Write(const std::string& path, const std::string& bytes) {
  std::ofstream(path, std::ios::binary) << bytes;
}

// A third of a second of noise at 22050 Hz, different for each seed and without a zero sample.
std::vector<std::int16_t> Noise(std::uint32_t seed) {
  return velok::test::NoiseSamples(22050 / 3, seed);
}

// A third of a second of a tone at rate.
std::vector<std::int16_t> Tone(int rate) {
  std::vector<std::int16_t> samples(static_cast<std::size_t>(rate / 3));
  for (std::size_t i = 0; i < samples.size(); ++i)
    samples[i] = static_cast<std::int16_t>(12000 * std::sin(static_cast<double>(i) * 0.1));
  return samples;
}

std::string Pcm(const std::vector<std::int16_t>& samples) {
  return std::string(reinterpret_cast<const char*>(samples.data()), samples.size() * 2);
}

int Make(const std::string& folder) {
  const std::vector<std::int16_t> a = Noise(1), d = Noise(4);
  const std::string files[][2] = {
      {"A.WAV", velok::mci::WavPcm16(22050, 1, a)},
      {"B.OGG", Encoded(Codec::Vorbis, 22050, 1, Tone(22050))},
      {"C.OPUS", Encoded(Codec::Opus, 48000, 1, Tone(48000))},
      {"D.FLAC", Encoded(Codec::Flac, 22050, 1, d)},
      {"E.MP3", Encoded(Codec::Mp3, 22050, 1, Tone(22050))},
      {"NOTE.OGG", "a text, not music\n"},
  };
  for (const auto& [name, bytes] : files) {
    if (bytes.empty()) {
      std::fprintf(stderr, "%s could not be written\n", name.c_str());
      return 1;
    }
    Write(folder + "/" + name, bytes);
  }
  Write(folder + "/A.WAV.pcm", Pcm(a));
  Write(folder + "/D.FLAC.pcm", Pcm(d));
  return 0;
}

}  // namespace

int main(int argc, char** argv) {
  const std::vector<std::string> args(argv + 1, argv + argc);
  if (args.size() == 2 && args[0] == "make") return Make(args[1]);
  std::fprintf(stderr, "usage: velok_e2e_formats make FOLDER\n");
  return 2;
}
