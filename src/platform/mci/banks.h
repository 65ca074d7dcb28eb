#pragma once
// How a song's bank selects, drum parts and program changes reach the synthesizer.
//
// The song decides the rules, as a sound module of its day would take them: a GS reset selects
// GS (the bank select MSB is the bank, drum parts ignore it), an XG system on selects XG (MSB 126
// and 127 make a drum part, MSB 64 the effect voices, the LSB the variation bank otherwise), a
// GM system on GM (bank selects ignored). A song with none of them plays as the module powers on,
// which takes the MSB as GS does: FluidSynth's own default and the synthesizer Windows brings do
// the same. GS "use for rhythm part" makes a channel a drum part or a normal one again. GS
// messages count when they are sent to device 0x10 or to all (0x7F). Everything starts over with
// each song and each seek.
//
// The instrument of a channel comes from the song's own SoundFont first, by the SF2 RMIDI rules:
// its banks are moved up by the bank offset (bank 128, the drums, excepted), and the bank selects
// reach them in every mode, GM's too, since the song's own instruments are chosen by bank; with
// offset 0 it stands in for the main SoundFont altogether, a missing bank falling back to its
// first preset of the program and a missing program to its first preset. Otherwise the main
// SoundFont plays, with FluidSynth's own substitutes for what it lacks (bank 0 of the program;
// the standard kit).

#include <array>
#include <cstdint>
#include <optional>
#include <vector>

#include "platform/mci/smf.h"
#include "platform/mci/synth.h"

namespace velok::mci {

enum class BankMode { PowerOn, Gm, Gs, Xg };

// The mode a GM, GS or XG system on or reset message (a SysEx body) selects; nullopt for any
// other SysEx.
std::optional<BankMode> ModeSwitchOf(const std::vector<std::uint8_t>& body);

class ChannelSetup {
 public:
  ChannelSetup(fluid_synth_t* synth, const Instruments& instruments);

  // The presets of the main SoundFont (inMainFont: all it has) that the notes of the song play
  // with, whatever point it is played from, and the notes each plays: a note plays with the
  // preset its channel has then.
  static PresetNotes PresetsPlayed(const Song& song, const Presets& inMainFont);
  // The same of the song's own SoundFont (inOwnFont: all it has), whose banks take bankOffset.
  static PresetNotes OwnPresetsPlayed(const Song& song, const Presets& inOwnFont, int bankOffset);

  // Power-on: drums on channel 10 alone, bank 0 and program 0 everywhere.
  void Reset();
  // Controller 0 (bank MSB) or 32 (bank LSB): takes effect at the channel's next program.
  void BankSelect(int channel, int controller, int value);
  void ProgramChange(int channel, int program);
  // The system on and reset messages, and GS rhythm parts; other SysEx is not for this setup.
  void SysEx(const std::vector<std::uint8_t>& body);

 private:
  struct Choice {
    int font = -1;
    int bank = 0;
    int program = 0;
  };

  // A survey: it sets up no synthesizer but notes each channel's choice, the main SoundFont
  // having the presets in *inMainFont, and the own one (when inOwnFont is given) those in
  // *inOwnFont.
  ChannelSetup(const Presets* inMainFont, const Presets* inOwnFont, int bankOffset);
  // The presets of the survey's font (its main or its own SoundFont) that the notes play with.
  PresetNotes Survey(const Song& song, int font);

  void SwitchMode(BankMode mode);
  void Apply(int channel);
  // ownBank: the bank the song's own SoundFont is asked for, bank the main SoundFont's.
  Choice Choose(int bank, int ownBank, int program, bool drums) const;
  Choice FromOwnFont(int bank, int program, bool drums) const;
  Choice FromMainFont(int bank, int program, bool drums) const;
  bool Has(int font, int bank, int program) const;

  fluid_synth_t* synth_;
  const Presets* surveyed_ = nullptr;
  const Presets* surveyedOwn_ = nullptr;
  std::array<Choice, 16> surveyChoice_{};
  Instruments instruments_;
  // The own SoundFont's presets in its order, for the fallbacks of offset 0.
  std::vector<std::pair<int, int>> ownPresets_;
  BankMode mode_ = BankMode::PowerOn;
  std::array<std::uint8_t, 16> msb_{}, lsb_{}, program_{};
  std::array<bool, 16> drums_{};
};

}  // namespace velok::mci
