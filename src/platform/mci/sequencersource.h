#pragma once
// The "sequencer" device's source: our SMF scheduler feeding FluidSynth at exact frame offsets.

#include <memory>
#include <string>

#include "platform/mci/smf.h"
#include "platform/mci/source.h"

namespace velok::mci {

// nullptr when the file holds no readable song, or the synthesizer is busy or has no SoundFont
// (*error tells which: mciErrInvalidFile, mciErrSequencerInUse, mciErrCannotLoadDriver).
std::unique_ptr<Source> OpenSequencerSource(const std::string& hostPath, unsigned* error);

}  // namespace velok::mci
