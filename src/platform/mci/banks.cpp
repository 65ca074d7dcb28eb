#include "platform/mci/banks.h"

#include <fluidsynth.h>

namespace velok::mci {

namespace {

constexpr int kChannels = 16;
constexpr int kDrumChannel = 9;  // channel 10
constexpr int kDrumBank = 128;
// XG takes an MSB from 120 up as a drum part, as FluidSynth's own XG mode does; 64 is the
// effect voices.
constexpr int kXgFirstDrumMsb = 120;
constexpr int kXgEffectMsb = 64;

constexpr std::uint8_t kUniversalNonRealTime = 0x7E, kRoland = 0x41, kYamaha = 0x43;
constexpr std::uint8_t kGsModel = 0x42, kDataSet = 0x12, kXgModel = 0x4C;
constexpr std::uint8_t kGsDevice = 0x10, kAllDevices = 0x7F;

// A GS data set (41 dev 42 12 a1 a2 a3 data... sum) to this device with a good checksum: the
// address and data bytes and the checksum add up to a multiple of 128.
bool IsGsDataSet(const std::vector<std::uint8_t>& b) {
  if (b.size() < 9 || b[0] != kRoland || (b[1] != kGsDevice && b[1] != kAllDevices) ||
      b[2] != kGsModel || b[3] != kDataSet)
    return false;
  unsigned sum = 0;
  for (std::size_t i = 4; i < b.size(); ++i) sum += b[i];
  return sum % 128 == 0;
}

// The channel of GS part address 40 1x: parts 1 to 9 are channels 1 to 9, part 0 is channel 10,
// parts A to F are channels 11 to 16.
int RhythmPartChannel(int part) {
  return part == 0 ? kDrumChannel : part <= 9 ? part - 1 : part;
}

}  // namespace

ChannelSetup::ChannelSetup(fluid_synth_t* synth, const Instruments& instruments)
    : synth_(synth), instruments_(instruments) {
  if (fluid_sfont_t* own = fluid_synth_get_sfont_by_id(synth_, instruments_.own)) {
    fluid_sfont_iteration_start(own);
    while (fluid_preset_t* preset = fluid_sfont_iteration_next(own))
      ownPresets_.emplace_back(fluid_preset_get_banknum(preset), fluid_preset_get_num(preset));
  }
}

// The font ids of a survey.
constexpr int kSurveyMain = 0, kSurveyOwn = 1;

ChannelSetup::ChannelSetup(const Presets* inMainFont, const Presets* inOwnFont, int bankOffset)
    : synth_(nullptr),
      surveyed_(inMainFont),
      surveyedOwn_(inOwnFont),
      instruments_{kSurveyMain, inOwnFont ? kSurveyOwn : -1, bankOffset} {
  // FluidSynth lists a SoundFont's presets by bank and program, as the set holds them.
  if (inOwnFont) ownPresets_.assign(inOwnFont->begin(), inOwnFont->end());
}

PresetNotes ChannelSetup::PresetsPlayed(const Song& song, const Presets& inMainFont) {
  return ChannelSetup(&inMainFont, nullptr, 0).Survey(song, kSurveyMain);
}

PresetNotes ChannelSetup::OwnPresetsPlayed(const Song& song, const Presets& inOwnFont,
                                           int bankOffset) {
  // The own SoundFont is asked first: what it plays does not depend on the main one's presets.
  const Presets none;
  return ChannelSetup(&none, &inOwnFont, bankOffset).Survey(song, kSurveyOwn);
}

PresetNotes ChannelSetup::Survey(const Song& song, int font) {
  Reset();
  PresetNotes played;
  for (const MidiEvent& e : song.events) {
    const int channel = e.status & 0x0F;
    switch (e.status & 0xF0) {
      case 0x90:
        if (const Choice& c = surveyChoice_[static_cast<std::size_t>(channel)];
            e.data2 != 0 && c.font == font)
          played[{c.bank, c.program}].insert({e.data1, e.data2});
        break;
      case 0xB0:
        if (e.data1 == 0 || e.data1 == 32) BankSelect(channel, e.data1, e.data2);
        break;
      case 0xC0:
        ProgramChange(channel, e.data1);
        break;
      case 0xF0:
        SysEx(song.sysex[e.sysex]);
        break;
      default:
        break;
    }
  }
  return played;
}

void ChannelSetup::Reset() {
  mode_ = BankMode::PowerOn;
  for (int ch = 0; ch < kChannels; ++ch) {
    const auto c = static_cast<std::size_t>(ch);
    msb_[c] = lsb_[c] = program_[c] = 0;
    drums_[c] = ch == kDrumChannel;
    Apply(ch);
  }
}

void ChannelSetup::SwitchMode(BankMode mode) {
  // A system on or reset message resets the channels as the module does: the notes sounding
  // stop and every controller starts over. FluidSynth's reset does it without recomputing the
  // voices as "reset all controllers" does, which a broken modulator in a SoundFont can crash.
  if (!surveyed_) {
    fluid_synth_system_reset(synth_);
    fluid_synth_all_sounds_off(synth_, -1);
  }
  Reset();
  mode_ = mode;
}

void ChannelSetup::BankSelect(int channel, int controller, int value) {
  const auto c = static_cast<std::size_t>(channel);
  if (controller == 0) {
    msb_[c] = static_cast<std::uint8_t>(value);
    if (mode_ == BankMode::Xg) drums_[c] = value >= kXgFirstDrumMsb;
  } else {
    lsb_[c] = static_cast<std::uint8_t>(value);
  }
}

void ChannelSetup::ProgramChange(int channel, int program) {
  program_[static_cast<std::size_t>(channel)] = static_cast<std::uint8_t>(program);
  Apply(channel);
}

std::optional<BankMode> ModeSwitchOf(const std::vector<std::uint8_t>& b) {
  // GM or GM2 system on: F0 7E dev 09 01|03 F7.
  if (b.size() == 4 && b[0] == kUniversalNonRealTime && b[2] == 0x09 &&
      (b[3] == 0x01 || b[3] == 0x03))
    return BankMode::Gm;
  // XG system on: F0 43 1n 4C 00 00 7E 00 F7.
  if (b.size() == 7 && b[0] == kYamaha && (b[1] & 0xF0) == 0x10 && b[2] == kXgModel && b[3] == 0 &&
      b[4] == 0 && b[5] == 0x7E && b[6] == 0)
    return BankMode::Xg;
  if (!IsGsDataSet(b) || b.size() != 9) return std::nullopt;
  const std::uint8_t a1 = b[4], a2 = b[5], a3 = b[6], value = b[7];
  // GS reset (40 00 7F 00) or the system mode set of later modules (00 00 7F 00|01).
  if ((a1 == 0x40 && a2 == 0 && a3 == 0x7F && value == 0) ||
      (a1 == 0 && a2 == 0 && a3 == 0x7F && value <= 1))
    return BankMode::Gs;
  return std::nullopt;
}

void ChannelSetup::SysEx(const std::vector<std::uint8_t>& b) {
  if (std::optional<BankMode> mode = ModeSwitchOf(b)) {
    SwitchMode(*mode);
    return;
  }
  if (!IsGsDataSet(b) || b.size() != 9) return;
  const std::uint8_t a1 = b[4], a2 = b[5], a3 = b[6], value = b[7];
  // Use for rhythm part (40 1x 15 0|1|2): off makes the part a normal one again.
  if (a1 == 0x40 && (a2 & 0xF0) == 0x10 && a3 == 0x15 && value <= 2) {
    const int channel = RhythmPartChannel(a2 & 0x0F);
    const auto c = static_cast<std::size_t>(channel);
    drums_[c] = value != 0;
    program_[c] = 0;
    Apply(channel);
  }
}

void ChannelSetup::Apply(int channel) {
  const auto c = static_cast<std::size_t>(channel);
  const bool drums = drums_[c];
  int bank = kDrumBank;
  if (!drums) {
    switch (mode_) {
      case BankMode::PowerOn:
      case BankMode::Gs:
        bank = msb_[c];
        break;
      case BankMode::Gm:
        bank = 0;
        break;
      case BankMode::Xg:
        bank = msb_[c] == kXgEffectMsb ? kXgEffectMsb : lsb_[c];
        break;
    }
  }
  // GM ignores bank selects for the General MIDI set alone: a song's own SoundFont is chosen by
  // them.
  const int ownBank = mode_ == BankMode::Gm && !drums ? msb_[c] : bank;
  const Choice choice = Choose(bank, ownBank, program_[c], drums);
  if (surveyed_) {
    surveyChoice_[c] = choice;
    return;
  }
  fluid_synth_set_channel_type(synth_, channel, drums ? CHANNEL_TYPE_DRUM : CHANNEL_TYPE_MELODIC);
  if (choice.font < 0) {
    fluid_synth_unset_program(synth_, channel);
  } else {
    fluid_synth_program_select(synth_, channel, choice.font, choice.bank, choice.program);
  }
}

ChannelSetup::Choice ChannelSetup::Choose(int bank, int ownBank, int program, bool drums) const {
  if (instruments_.own >= 0) {
    if (Choice own = FromOwnFont(ownBank, program, drums); own.font >= 0) return own;
  }
  return FromMainFont(bank, program, drums);
}

ChannelSetup::Choice ChannelSetup::FromOwnFont(int bank, int program, bool drums) const {
  const int own = instruments_.own, offset = instruments_.bankOffset;
  if (drums) {
    if (Has(own, kDrumBank, program)) return {own, kDrumBank, program};
    if (offset == 0) {
      for (auto [b, p] : ownPresets_)
        if (b == kDrumBank) return {own, b, p};
    }
    return {};
  }
  if (bank >= offset && Has(own, bank - offset, program)) return {own, bank - offset, program};
  if (offset != 0) return {};
  for (auto [b, p] : ownPresets_)
    if (b != kDrumBank && p == program) return {own, b, p};
  for (auto [b, p] : ownPresets_)
    if (b != kDrumBank) return {own, b, p};
  return {};
}

ChannelSetup::Choice ChannelSetup::FromMainFont(int bank, int program, bool drums) const {
  const int main = instruments_.main;
  if (Has(main, bank, program)) return {main, bank, program};
  if (drums) return Has(main, kDrumBank, 0) ? Choice{main, kDrumBank, 0} : Choice{};
  if (Has(main, 0, program)) return {main, 0, program};
  return Has(main, 0, 0) ? Choice{main, 0, 0} : Choice{};
}

bool ChannelSetup::Has(int font, int bank, int program) const {
  if (surveyed_) {
    const Presets* in = font == kSurveyOwn ? surveyedOwn_ : surveyed_;
    return in && in->count({bank, program}) != 0;
  }
  fluid_sfont_t* sfont = fluid_synth_get_sfont_by_id(synth_, font);
  return sfont && fluid_sfont_get_preset(sfont, bank, program);
}

}  // namespace velok::mci
