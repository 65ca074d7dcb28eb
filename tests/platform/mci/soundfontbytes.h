#pragma once
// Hand-written RIFF bytes for the tests: chunks, RMI files that carry a SoundFont, and small
// SoundFont 2 files of a few presets that each sound a wave of their own.

#include <cstdint>
#include <string>
#include <vector>

namespace velok::test {

// value in little-endian order, in bytes bytes.
std::string Le(std::uint32_t value, int bytes);
// A RIFF chunk: its id, its length, its body and the pad byte of an odd length.
std::string Chunk(const std::string& id, const std::string& body);

// An RMI file of the SMF with the SoundFont's whole RIFF chunk after it and no INFO list, so no
// DBNK: its banks are offset by 1.
std::string RmiCarrying(const std::string& smf, const std::string& soundFont);

// Writes the RMI file rmi (RmiCarrying) to path with silence bytes more of sample data after the
// samples of its SoundFont, which the file holds as a hole: a large SoundFont that takes no room.
void WriteWithSilence(const std::string& path, std::string rmi, std::uint32_t silence);

// The most memory the process has held so far, in KiB.
long PeakResidentKib();

enum class Wave { kSquare, kSine };
struct SmallPreset {
  int bank = 0;
  int program = 0;
  Wave wave = Wave::kSquare;
};
// A SoundFont 2 with one preset each, over every key and velocity; each plays its wave, looped,
// with middle C as its root key.
std::string SmallSoundFont(const std::vector<SmallPreset>& presets);

}  // namespace velok::test
