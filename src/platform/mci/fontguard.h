#pragma once
// SoundFonts that FluidSynth loads and then crashes on, found before it is given them.

#include "platform/mci/fontbytes.h"

namespace velok::mci {

// False for a SoundFont with a modulator whose destination is none of a voice's generators (a
// broken one, or one linked to another modulator, which FluidSynth 2.3 does not follow): FluidSynth
// takes it as an index into the voice's generators unchecked, writing outside the voice when a
// note starts and crashing when the controllers of its channel change. False too for bytes that
// FluidSynth would not read as a SoundFont, as it would refuse them itself.
bool FluidSynthMayLoad(const FontBytes& font);

}  // namespace velok::mci
