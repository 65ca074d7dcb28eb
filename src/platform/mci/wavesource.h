#pragma once
// The "waveaudio" device's source: any WAV that libsndfile decodes, at the file's own rate.

#include <memory>
#include <string>

#include "platform/mci/source.h"

namespace velok::mci {

// nullptr when the file cannot be read or decoded, or libsndfile cannot be loaded (*error tells
// which: mciErrInvalidFile, mciErrCannotLoadDriver).
std::unique_ptr<Source> OpenWaveSource(const std::string& hostPath, unsigned* error);

// The sample length a WAV's "fact" chunk records, or -1 when it has none.
long long WaveFactLength(const std::string& hostPath);

}  // namespace velok::mci
