#pragma once
// The "sequencer" device's source: our SMF scheduler feeding FluidSynth at exact frame offsets.

#include <cstdint>
#include <memory>
#include <string>

#include "platform/mci/smf.h"
#include "platform/mci/source.h"

namespace velok::mci {

// The largest MIDI or RMI file read: an RMI file may carry its own SoundFont beside the song.
inline constexpr std::uint64_t kMaxSequencerFileBytes = 256 << 20;

// Whether the output goes through the limiter (limiter.h); without, only to compare with.
enum class Limiting { kOn, kOff };

// nullptr when the file holds no readable song, or the synthesizer is busy or has no SoundFont
// (*error tells which: mciErrInvalidFile, mciErrSequencerInUse, mciErrCannotLoadDriver).
std::unique_ptr<Source> OpenSequencerSource(const std::string& hostPath, unsigned* error,
                                            Limiting limiting = Limiting::kOn);

}  // namespace velok::mci
