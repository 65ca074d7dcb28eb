#pragma once
// The "waveaudio" device's source: any sound file that libsndfile decodes (WAV, Ogg Vorbis, Opus,
// FLAC, MP3, ...), at the file's own rate.

#include <cstdint>
#include <memory>
#include <optional>
#include <string>
#include <utility>

#include "platform/mci/source.h"

namespace velok::mci {

// The largest song file libsndfile is given: a RIFF WAV holds at most 4 GiB, and 16 GiB is a day
// of CD audio in the formats without that limit (RF64, FLAC, OGG).
inline constexpr std::uint64_t kWaveFileBytes = std::uint64_t{16} << 30;

// nullptr when the file is not a regular file of at most kWaveFileBytes, cannot be decoded, or
// libsndfile cannot be loaded (*error tells which: mciErrInvalidFile, mciErrCannotLoadDriver).
std::unique_ptr<Source> OpenWaveSource(const std::string& hostPath, unsigned* error);

// The sample length the "fact" chunk of the WAV open at fd records, or -1 when it has none. Reads
// at offsets: the descriptor's position stays.
long long WaveFactLength(int fd);

// The first forward loop of the "smpl" chunk of the WAV open at fd, in frames: [start, end + 1)
// of the loop's start and (inclusive) end. nullopt when it has none. Reads at offsets.
std::optional<std::pair<std::uint64_t, std::uint64_t>> WaveSampleLoop(int fd);

}  // namespace velok::mci
