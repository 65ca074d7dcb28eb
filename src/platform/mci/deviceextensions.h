#pragma once
// The extension table MCI chooses a device by: the device that opens a file of each extension.
// The play check of the program reads it too, so that what it takes is what the devices open.

#include <array>
#include <string_view>

#include "platform/dos/asciicase.h"

namespace velok::mci {

enum class DeviceType { None, WaveAudio, Sequencer };

struct DeviceExtension {
  const char* name;  // upper case, without the dot
  DeviceType type;
};

// libsndfile decodes every waveaudio format; the sequencer reads Standard MIDI Files, bare or in
// a RIFF RMID.
inline constexpr auto kDeviceExtensions = std::to_array<DeviceExtension>({
    {"WAV", DeviceType::WaveAudio},
    {"MID", DeviceType::Sequencer},
    {"RMI", DeviceType::Sequencer},
    {"OGG", DeviceType::WaveAudio},
    {"OPUS", DeviceType::WaveAudio},
    {"FLAC", DeviceType::WaveAudio},
    {"MP3", DeviceType::WaveAudio},
});

// The device of an extension given without its dot, in any ASCII letter case.
constexpr DeviceType DeviceTypeOf(std::string_view extension) {
  for (const DeviceExtension& e : kDeviceExtensions) {
    const std::string_view name(e.name);
    if (name.size() != extension.size()) continue;
    bool same = true;
    for (std::size_t i = 0; i < name.size() && same; ++i)
      same = dos::AsciiUpper(extension[i]) == name[i];
    if (same) return e.type;
  }
  return DeviceType::None;
}

}  // namespace velok::mci
