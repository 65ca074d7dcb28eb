#include "platform/mci/sequencersource.h"

#include <fluidsynth.h>

#include <algorithm>
#include <array>
#include <bitset>
#include <cmath>
#include <optional>

#include "platform/dos/atomicfile.h"
#include "platform/mci/banks.h"
#include "platform/mci/chase.h"
#include "platform/mci/limiter.h"
#include "platform/mci/looppoints.h"
#include "platform/mci/mci.h"
#include "platform/mci/rmi.h"
#include "platform/mci/songloop.h"
#include "platform/mci/synth.h"

namespace velok::mci {

namespace {

// Songs are far smaller; a bigger one is refused, which bounds the memory its events take.
constexpr std::size_t kMaxSongBytes = 4 << 20;

std::uint64_t FrameOf(double seconds) {
  return static_cast<std::uint64_t>(std::llround(seconds * kSynthRate));
}

// Controllers the chase replays on their own terms: the bank with the program, the parameters'
// data entry with their selection, the channel mode messages only as they were set.
bool IsPlainController(std::size_t n) {
  return n != 0 && n != 32 && n != 6 && n != 38 && n != 96 && n != 97 && (n < 98 || n > 101) &&
         n < 120;
}

class SequencerSource final : public Source {
 public:
  SequencerSource(fluid_synth_t* synth, const Instruments& instruments, Song song,
                  Limiting limiting)
      : synth_(synth),
        setup_(synth, instruments),
        song_(std::move(song)),
        chase_(song_.events, song_.sysex),
        limiting_(limiting),
        limiter_(kSynthRate) {
    AlignToBlock(synth_);
    setup_.Reset();
    at_.reserve(song_.events.size());
    for (std::size_t i = 0; i < song_.events.size(); ++i) {
      const MidiEvent& e = song_.events[i];
      at_.push_back(FrameOf(e.seconds));
      const std::size_t ch = e.status & 0x0F;
      switch (e.status & 0xF0) {
        case 0xB0:
          touched_[ch].set(e.data1);
          break;
        case 0xC0:
          programTouched_.set(ch);
          break;
        case 0xD0:
          pressureTouched_.set(ch);
          break;
        case 0xE0:
          bendTouched_.set(ch);
          break;
        default:
          if (e.status == 0xF0) sysexAt_.push_back(i);
          break;
      }
    }
    for (int ch = 0; ch < 16; ++ch) {
      for (int n = 0; n < 128; ++n) {
        int value = 0;
        fluid_synth_get_cc(synth_, ch, n, &value);
        powerOn_[static_cast<std::size_t>(ch)][static_cast<std::size_t>(n)] =
            static_cast<std::int8_t>(value);
      }
    }
    frames_ = FrameOf(song_.lengthSeconds);
    lengthMs_ = static_cast<std::uint32_t>(std::llround(song_.lengthSeconds * 1000));
    if (std::optional<SongLoop> loop = SongLoopOf(song_))
      loop_ = CheckedLoop(FrameOf(loop->start), FrameOf(loop->end), frames_);
    if (loop_) {
      bodySendsSysex_ = std::any_of(sysexAt_.begin(), sysexAt_.end(), [this](std::size_t i) {
        return at_[i] >= loop_->start && at_[i] < loop_->end;
      });
    }
    Prime();
  }
  ~SequencerSource() override { ReleaseSynth(); }
  SequencerSource(const SequencerSource&) = delete;
  SequencerSource& operator=(const SequencerSource&) = delete;

  int Rate() const override { return kSynthRate; }
  int Channels() const override { return 2; }
  std::uint64_t TotalFrames() const override { return frames_; }
  std::uint32_t LengthMs() const override { return lengthMs_; }
  std::optional<LoopPoints> Loop() const override { return loop_; }

  // The chase: the state the song has set up by the target (programs, controllers, pitch bend,
  // SysEx), then the notes held through it struck again, so that the music sounds as it would
  // had it played there. The player has settled the synth.
  // The limiter starts over too, so that the music from there is the same on every seek.
  void Seek(std::uint64_t frame) override {
    fluid_synth_system_reset(synth_);
    limiter_.Reset();
    AlignToBlock(synth_);
    setup_.Reset();
    const ChaseState state = MoveTo(frame);
    Replay(state, true, false);
    Prime();
  }

  // The notes sounding are released, not cut, and the loop start's state is replayed over the
  // synth's as it is, without a reset: their release rings on into the loop, and the notes held
  // through the loop start sound again as at a seek. What the loop
  // changes and the start had not set goes back to its power-on value; the SysEx messages are
  // sent again only when the loop sends any, since a reset among them would cut the release.
  // The synthesizer runs the limiter's look-ahead past the loop end by then: the look-ahead's
  // frames, of what follows the loop, go unheard as it is filled again from the loop start, so
  // the body's last frame is followed by its first. (The events of those few frames after the
  // loop end have reached the synthesizer; the seam releases their notes and restores the state.)
  void Rewind(std::uint64_t frame) override {
    fluid_synth_all_notes_off(synth_, -1);
    const ChaseState state = MoveTo(frame);
    Replay(state, bodySendsSysex_, true);
    Prime();
  }

  void Render(std::int16_t* out, std::size_t frames) override {
    while (frames > 0) {
      while (next_ < at_.size() && at_[next_] <= cursor_) Send(song_.events[next_++]);
      std::uint64_t until = next_ < at_.size() ? at_[next_] : UINT64_MAX;
      auto chunk = static_cast<std::size_t>(std::min<std::uint64_t>(frames, until - cursor_));
      Write(out, chunk);
      out += chunk * 2;
      frames -= chunk;
      cursor_ += chunk;
    }
  }

  // Neither sends events nor moves the cursor, so only what the synthesizer still sounds is heard.
  void RenderIdle(std::int16_t* out, std::size_t frames) override { Write(out, frames); }

  // Channel -1 means all channels; the notes go into their release rather than being cut.
  void Halt() override { fluid_synth_all_notes_off(synth_, -1); }

  // What the limiter holds back goes unheard with the rest.
  bool Settle(std::size_t frames) override {
    limiter_.Reset();
    return RenderAwaySound(synth_, &settling_, frames);
  }

 private:
  // Fills the limiter's look-ahead with the song from the cursor on, so that the first frame
  // handed out is the song's own, not the look-ahead's silence: a song follows the file before
  // it with no gap.
  void Prime() {
    if (ahead_ == 0) return;
    std::vector<std::int16_t> unheard(ahead_ * 2);
    Render(unheard.data(), ahead_);
  }

  // Puts the cursor at frame; the state the events before it build.
  ChaseState MoveTo(std::uint64_t frame) {
    next_ = static_cast<std::size_t>(std::lower_bound(at_.begin(), at_.end(), frame) - at_.begin());
    cursor_ = frame;
    return chase_.Before(next_);
  }

  // Sends the state: the SysEx messages in force when sysex is set, then by channel the program
  // with its bank, the controllers, the parameters, pitch bend and pressure, and last the notes
  // held. With restoreUnset what the song sets somewhere but had not set by then is sent at its
  // power-on value.
  void Replay(const ChaseState& state, bool sysex, bool restoreUnset) {
    if (sysex) {
      for (std::size_t i = state.sysexFrom; i < state.sysexSeen; ++i)
        Send(song_.events[sysexAt_[i]]);
    }
    for (int ch = 0; ch < 16; ++ch) {
      const auto c = static_cast<std::size_t>(ch);
      const ChannelChase& chased = state.channels[c];
      const auto bank = [&](int controller, std::int8_t value) {
        if (value >= 0) {
          setup_.BankSelect(ch, controller, value);
        } else if (restoreUnset && touched_[c][static_cast<std::size_t>(controller)]) {
          setup_.BankSelect(ch, controller, 0);
        }
      };
      if (chased.program >= 0 || (restoreUnset && programTouched_[c])) {
        bank(0, chased.programMsb);
        bank(32, chased.programLsb);
        setup_.ProgramChange(ch, std::max<int>(0, chased.program));
      }
      bank(0, chased.cc[0]);
      bank(32, chased.cc[32]);
      for (std::size_t n = 0; n < 128; ++n) {
        int value = chased.cc[n];
        if (value < 0 && restoreUnset && touched_[c][n] && IsPlainController(n))
          value = powerOn_[c][n];
        if (value >= 0 && (IsPlainController(n) || n >= 126))
          fluid_synth_cc(synth_, ch, static_cast<int>(n), value);
      }
      ReplayParameters(ch, chased);
      if (chased.bend >= 0 || (restoreUnset && bendTouched_[c]))
        fluid_synth_pitch_bend(synth_, ch, chased.bend >= 0 ? chased.bend : 8192);
      if (chased.pressure >= 0 || (restoreUnset && pressureTouched_[c]))
        fluid_synth_channel_pressure(synth_, ch, std::max<int>(0, chased.pressure));
    }
    for (int ch = 0; ch < 16; ++ch) {
      const auto& held = state.channels[static_cast<std::size_t>(ch)].held;
      for (int key = 0; key < 128; ++key) {
        if (held[static_cast<std::size_t>(key)])
          fluid_synth_noteon(synth_, ch, key, held[static_cast<std::size_t>(key)]);
      }
    }
  }

  // Each parameter's data entry after its selection (the LSB first: the MSB applies both), then
  // the selection the song had made last.
  void ReplayParameters(int ch, const ChannelChase& chased) {
    for (const auto& [key, data] : chased.parameters) {
      const bool nrpn = key >> 14;
      fluid_synth_cc(synth_, ch, nrpn ? 99 : 101, key >> 7 & 0x7F);
      fluid_synth_cc(synth_, ch, nrpn ? 98 : 100, key & 0x7F);
      if (data[1] >= 0) fluid_synth_cc(synth_, ch, 38, data[1]);
      if (data[0] >= 0) fluid_synth_cc(synth_, ch, 6, data[0]);
    }
    const int msb = chased.cc[chased.nrpnSelected ? 99 : 101];
    const int lsb = chased.cc[chased.nrpnSelected ? 98 : 100];
    if (msb < 0 && lsb < 0 && chased.parameters.empty()) return;
    fluid_synth_cc(synth_, ch, chased.nrpnSelected ? 99 : 101, msb >= 0 ? msb : 127);
    fluid_synth_cc(synth_, ch, chased.nrpnSelected ? 98 : 100, lsb >= 0 ? lsb : 127);
  }

  // Rendered as float, limited and rounded without dither, so that silence is digital silence.
  void Write(std::int16_t* out, std::size_t frames) {
    mix_.resize(frames * 2);
    WriteSynth(synth_, frames, mix_.data());
    if (limiting_ == Limiting::kOn) limiter_.Process(mix_.data(), frames);
    for (std::size_t i = 0; i < frames * 2; ++i) {
      float v = std::clamp(mix_[i], -1.0f, 1.0f) * 32767.0f;
      out[i] = static_cast<std::int16_t>(std::lrintf(v));
    }
  }

  void Send(const MidiEvent& e) {
    int ch = e.status & 0x0F;
    switch (e.status & 0xF0) {
      case 0x80:
        fluid_synth_noteoff(synth_, ch, e.data1);
        break;
      case 0x90:
        // MIDI treats a note on with velocity 0 as a note off.
        if (e.data2 == 0) {
          fluid_synth_noteoff(synth_, ch, e.data1);
        } else {
          fluid_synth_noteon(synth_, ch, e.data1, e.data2);
        }
        break;
      case 0xA0:
        fluid_synth_key_pressure(synth_, ch, e.data1, e.data2);
        break;
      case 0xB0:
        // Bank select, coarse and fine, goes through setup_ as program changes do, not straight to
        // the synthesizer.
        if (e.data1 == 0 || e.data1 == 32) {
          setup_.BankSelect(ch, e.data1, e.data2);
        } else {
          fluid_synth_cc(synth_, ch, e.data1, e.data2);
        }
        break;
      case 0xC0:
        setup_.ProgramChange(ch, e.data1);
        break;
      case 0xD0:
        fluid_synth_channel_pressure(synth_, ch, e.data1);
        break;
      case 0xE0:
        // Two 7-bit halves, high one in data2: 64 and 0 give 8192, the centre.
        fluid_synth_pitch_bend(synth_, ch, e.data2 << 7 | e.data1);
        break;
      case 0xF0: {
        const auto& body = song_.sysex[e.sysex];
        setup_.SysEx(body);
        if (!body.empty()) {
          fluid_synth_sysex(synth_, reinterpret_cast<const char*>(body.data()),
                            static_cast<int>(body.size()), nullptr, nullptr, nullptr, 0);
        }
        break;
      }
      default:
        break;
    }
  }

  fluid_synth_t* synth_;
  ChannelSetup setup_;
  Song song_;
  ChaseIndex chase_;
  std::vector<std::uint64_t> at_;             // the frame of each of the song's events
  std::vector<std::size_t> sysexAt_;          // the song's SysEx events, by index
  std::array<std::bitset<128>, 16> touched_;  // the controllers the song sets, by channel
  std::bitset<16> programTouched_, bendTouched_, pressureTouched_;
  std::array<std::array<std::int8_t, 128>, 16> powerOn_{};  // the controllers' power-on values
  std::optional<LoopPoints> loop_;
  bool bodySendsSysex_ = false;
  std::uint64_t frames_ = 0;
  std::uint32_t lengthMs_ = 0;
  std::size_t next_ = 0;
  std::vector<float> mix_;
  Limiting limiting_;
  Limiter limiter_;
  std::uint64_t cursor_ = 0;  // the synthesizer's frame: ahead_ past the frame handed out
  // The limiter's look-ahead, which the synthesizer runs ahead by.
  const std::size_t ahead_ = limiting_ == Limiting::kOn ? Limiter::DelayFrames(kSynthRate) : 0;
  SettleState settling_;
};

}  // namespace

std::unique_ptr<Source> OpenSequencerSource(const std::string& hostPath, unsigned* error,
                                            Limiting limiting) {
  std::optional<dos::ReadableFile> file = dos::ReadableFile::Open(hostPath, kMaxSequencerFileBytes);
  // An RMI file is read but for the SoundFont it carries, which is read from the file as it loads.
  const FontBytes bytes = file ? FileBytes(file->Descriptor(), file->Size()) : FontBytes{};
  std::optional<RmiContents> rmi = file ? ReadRmi(bytes) : std::nullopt;
  const std::optional<std::string> smf = rmi    ? std::move(rmi->smf)
                                         : file ? file->ReadAll()
                                                : std::nullopt;
  std::optional<Song> song = smf && smf->size() <= kMaxSongBytes ? ParseSmf(*smf) : std::nullopt;
  if (!song) {
    *error = mciErrInvalidFile;
    return nullptr;
  }
  // An RMI file's own SoundFont, when it carries one.
  std::optional<OwnSoundFont> own;
  if (rmi && rmi->soundFont) {
    const RmiSoundFontAt& at = *rmi->soundFont;
    const int bankOffset = at.bankOffset;
    own = OwnSoundFont{FileBytes(file->Descriptor(), at.size, at.at), bankOffset,
                       [&song, bankOffset](const Presets& inFont) {
                         return ChannelSetup::OwnPresetsPlayed(*song, inFont, bankOffset);
                       }};
  }
  Instruments instruments;
  const auto played = [&song](const Presets& inFont) {
    return ChannelSetup::PresetsPlayed(*song, inFont);
  };
  fluid_synth_t* synth = AcquireSynth(hostPath, played, own ? &*own : nullptr, &instruments, error);
  if (!synth) return nullptr;
  return std::make_unique<SequencerSource>(synth, instruments, std::move(*song), limiting);
}

}  // namespace velok::mci
