#pragma once
// The one FluidSynth synthesizer of the process and the SoundFonts a song plays with. The synth is
// made on first use and kept; so are its SoundFonts while the next song asks for the same ones,
// so that a run through one folder loads its SoundFont once, and while the presets the next song
// selects are among those loaded. One sequencer device at a time owns
// the synth.
//
// The main SoundFont of a song is the first of these that loads: a SoundFont with the song's own
// name beside it (SONG.SF2 for SONG.MID, any letter case), the one SoundFont of the song's folder,
// $VELOK_SOUNDFONT, FluidR3_GM, TimGM6mb. An RMI file's own SoundFont is loaded beside the main
// one; the channel setup asks it first (banks.h).

#include <cstddef>
#include <cstdint>
#include <functional>
#include <map>
#include <set>
#include <string>
#include <utility>
#include <vector>

#include "platform/mci/fontbytes.h"

typedef struct _fluid_synth_t fluid_synth_t;

namespace velok::mci {

// The largest SoundFont file read: a RIFF file holds at most 4 GiB after its 8-byte header
// (FluidR3_GM is 145 MB).
inline constexpr std::uint64_t kSoundFontFileBytes = (std::uint64_t{1} << 32) + 8;

constexpr int kSynthRate = 44100;
// Louder than FluidSynth's 0.2: General MIDI SoundFonts are mastered quietly.
constexpr double kSynthGain = 0.5;

// The SoundFonts tried in order as the main SoundFont of the song at songHostPath (none of its
// folder's when it is empty).
std::vector<std::string> SoundFontCandidates(const std::string& songHostPath = {});

// Presets of a SoundFont by bank and program.
using Presets = std::set<std::pair<int, int>>;
// A note as it starts: key and velocity.
using NoteOn = std::pair<int, int>;
// Presets by bank and program, with the notes each plays.
using PresetNotes = std::map<std::pair<int, int>, std::set<NoteOn>>;
// The presets a song plays, and their notes, given all the presets a SoundFont has.
using PresetChoice = std::function<PresetNotes(const Presets& inFont)>;

// A song's own SoundFont: the bytes of a SoundFont file, the bank offset its banks take and the
// presets the song plays of it.
struct OwnSoundFont {
  FontBytes bytes;
  int bankOffset = 0;
  PresetChoice played;
};

// The SoundFonts a song plays with, by their ids in the synth.
struct Instruments {
  int main = -1;
  int own = -1;  // the song's own SoundFont, or -1
  int bankOffset = 0;
};

// Takes the synthesizer, reset to its power-on state, with the SoundFonts of the song at
// songHostPath (own: the song's own SoundFont, or nullptr). Of the main SoundFont it holds the
// presets that played chooses, of the own one those its played chooses (all of them when a font
// cannot be cut down); the own one is read during the call only. A song's own
// SoundFont that does not load is passed over in silence. nullptr when the synth is taken already
// (*error = mciErrSequencerInUse) or no main SoundFont loads (*error = mciErrCannotLoadDriver).
fluid_synth_t* AcquireSynth(const std::string& songHostPath, const PresetChoice& played,
                            const OwnSoundFont* own, Instruments* instruments, unsigned* error);
void ReleaseSynth();

// Renders frames of interleaved stereo through the synthesizer. FluidSynth renders in blocks of
// 64 frames and hands out the rest of its last block first: the writes are counted, so that
// AlignToBlock can make the next frame the first of a block.
void WriteSynth(fluid_synth_t* synth, std::size_t frames, float* stereo);
// Renders away what is left of the current block: the next event takes effect on the next frame
// written, and a song's events fall on the same frames on every play.
void AlignToBlock(fluid_synth_t* synth);

// How many SoundFonts the process has loaded, main and own (for tests and benchmarks).
int SoundFontLoads();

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
