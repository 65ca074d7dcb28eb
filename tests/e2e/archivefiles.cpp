// The files of the archive end-to-end run, and its check of the sound that came out.
//   velok_e2e_archive make FOLDER    A.WAV, B.LZH (B1.WAV and B2.WAV stored) and C.MID in
//                                    FOLDER, and each WAV's samples as FOLDER/<name>.pcm
//   velok_e2e_archive check AUDIO PCM...
//                                    exit 0 when the samples of each PCM file stand in AUDIO in
//                                    that order, with sound after the last (the MIDI file)
#include <cstdint>
#include <cstdio>
#include <fstream>
#include <sstream>
#include <string>
#include <vector>

#include "lzhwriter.h"
#include "noise.h"
#include "platform/mci/smfwriter.h"

namespace {

using velok::test::LzhEntry;

std::string Read(const std::string& path) {
  std::ifstream in(path, std::ios::binary);
  std::ostringstream s;
  s << in.rdbuf();
  return s.str();
}

void Write(const std::string& path, const std::string& bytes) {
  std::ofstream(path, std::ios::binary) << bytes;
}

// A third of a second of noise at 22050 Hz, different for each seed and without a zero sample.
std::vector<std::int16_t> Noise(std::uint32_t seed) {
  return velok::test::NoiseSamples(22050 / 3, seed);
}

std::string Pcm(const std::vector<std::int16_t>& samples) {
  return std::string(reinterpret_cast<const char*>(samples.data()), samples.size() * 2);
}

int Make(const std::string& folder) {
  const std::vector<std::int16_t> a = Noise(1), b1 = Noise(2), b2 = Noise(3);
  Write(folder + "/A.WAV", velok::mci::WavPcm16(22050, 1, a));
  Write(folder + "/B.LZH",
        velok::test::LzhArchive({LzhEntry("B1.WAV", velok::mci::WavPcm16(22050, 1, b1)),
                                 LzhEntry("B2.WAV", velok::mci::WavPcm16(22050, 1, b2), 2)}));
  velok::mci::SmfWriter smf(480);
  const int track = smf.AddTrack();
  smf.Tempo(track, 0, 500000);
  for (int i = 0; i < 4; ++i)
    smf.Note(track, static_cast<std::uint32_t>(i * 240), 200, 0, 60 + i, 110);
  smf.EndAt(960);
  Write(folder + "/C.MID", smf.Bytes());
  Write(folder + "/A.WAV.pcm", Pcm(a));
  Write(folder + "/B1.WAV.pcm", Pcm(b1));
  Write(folder + "/B2.WAV.pcm", Pcm(b2));
  return 0;
}

int Check(const std::string& audioPath, const std::vector<std::string>& pcmPaths) {
  const std::string audio = Read(audioPath);
  std::size_t at = 0;
  for (const std::string& path : pcmPaths) {
    const std::string pcm = Read(path);
    const std::size_t found = pcm.empty() ? std::string::npos : audio.find(pcm, at);
    if (found == std::string::npos) {
      std::fprintf(stderr, "%s: not in the output after byte %zu (%zu bytes)\n", path.c_str(), at,
                   audio.size());
      return 1;
    }
    std::printf("%s: at byte %zu\n", path.c_str(), found);
    at = found + pcm.size();
  }
  const bool sound = audio.find_first_not_of('\0', at) != std::string::npos;
  if (!sound) std::fprintf(stderr, "no sound after the last WAV (the MIDI file)\n");
  return sound ? 0 : 1;
}

}  // namespace

int main(int argc, char** argv) {
  const std::vector<std::string> args(argv + 1, argv + argc);
  if (args.size() == 2 && args[0] == "make") return Make(args[1]);
  if (args.size() >= 3 && args[0] == "check")
    return Check(args[1], std::vector<std::string>(args.begin() + 2, args.end()));
  std::fprintf(stderr, "usage: velok_e2e_archive make FOLDER | check AUDIO PCM...\n");
  return 2;
}
