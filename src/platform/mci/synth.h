#pragma once
// The one FluidSynth synthesizer of the process, with its General MIDI SoundFont. It is made on
// first use and kept, because loading the SoundFont takes tens of milliseconds; one sequencer
// device at a time owns it.

#include <cstddef>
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
// Where silencing a synthesizer has got to: its voices cut, and how much of their echo has been
// rendered away.
struct SettleState {
  bool cut = false;
  std::size_t rendered = 0;
};
// Cuts every voice (not a release: they are gone) and renders their echo away unheard, at most
// frames at a time; true once the synthesizer is silent, when *state starts over. The reverb
// keeps an echo that FluidSynth's own reset does not clear, and a reset straight after the cut
// would bring the cut voices back: so the echo is rendered, never reset.
bool RenderAwaySound(fluid_synth_t* synth, SettleState* state, std::size_t frames);

}  // namespace velok::mci
