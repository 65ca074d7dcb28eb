#pragma once
// The one FluidSynth synthesizer of the process, with its General MIDI SoundFont. It is made on
// first use and kept, because loading the SoundFont takes tens of milliseconds; one sequencer
// device at a time owns it.

#include <string>
#include <vector>

typedef struct _fluid_synth_t fluid_synth_t;

namespace velok::mci {

constexpr int kSynthRate = 44100;
// Louder than FluidSynth's 0.2: General MIDI SoundFonts are mastered quietly.
constexpr double kSynthGain = 0.5;

// The SoundFonts tried in order: $VELOK_SOUNDFONT, then the larger General MIDI set when
// installed, then the default shipped with the program's packages.
std::vector<std::string> SoundFontCandidates();

// Takes the synthesizer, reset to its power-on state; nullptr when it is taken already
// (*error = mciErrSequencerInUse) or no SoundFont loads (*error = mciErrCannotLoadDriver).
fluid_synth_t* AcquireSynth(unsigned* error);
void ReleaseSynth();
// Silences every voice and the effects' echo at once (not a release: they are gone).
void CutAllSound(fluid_synth_t* synth);

}  // namespace velok::mci
