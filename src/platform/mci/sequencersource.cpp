#include "platform/mci/sequencersource.h"

#include <fluidsynth.h>

#include <algorithm>
#include <cmath>
#include <optional>

#include "platform/dos/atomicfile.h"
#include "platform/mci/banks.h"
#include "platform/mci/limiter.h"
#include "platform/mci/mci.h"
#include "platform/mci/rmi.h"
#include "platform/mci/synth.h"

namespace velok::mci {

namespace {

// Songs are far smaller; a bigger one is refused, which bounds the memory its events take.
constexpr std::size_t kMaxSongBytes = 4 << 20;

struct Scheduled {
  std::uint64_t frame;
  MidiEvent event;
};

bool IsChased(const MidiEvent& e) {
  std::uint8_t kind = e.status & 0xF0;
  return e.status == 0xF0 || kind == 0xB0 || kind == 0xC0 || kind == 0xD0 || kind == 0xE0;
}

class SequencerSource final : public Source {
 public:
  SequencerSource(fluid_synth_t* synth, const Instruments& instruments, Song song,
                  Limiting limiting)
      : synth_(synth),
        setup_(synth, instruments),
        song_(std::move(song)),
        limiting_(limiting),
        limiter_(kSynthRate) {
    AlignToBlock(synth_);
    setup_.Reset();
    events_.reserve(song_.events.size());
    for (const MidiEvent& e : song_.events) {
      events_.push_back({static_cast<std::uint64_t>(std::llround(e.seconds * kSynthRate)), e});
    }
    frames_ = static_cast<std::uint64_t>(std::llround(song_.lengthSeconds * kSynthRate));
    lengthMs_ = static_cast<std::uint32_t>(std::llround(song_.lengthSeconds * 1000));
    song_.events = {};  // the schedule holds them now
  }
  ~SequencerSource() override { ReleaseSynth(); }
  SequencerSource(const SequencerSource&) = delete;
  SequencerSource& operator=(const SequencerSource&) = delete;

  int Rate() const override { return kSynthRate; }
  int Channels() const override { return 2; }
  std::uint64_t TotalFrames() const override { return frames_; }
  std::uint32_t LengthMs() const override { return lengthMs_; }

  // Replays the state (programs, controllers, pitch bend, SysEx) up to the target, no notes, so
  // that the music sounds as it would had it played there. The player has settled the synth.
  // The limiter starts over too, so that the music from there is the same on every seek.
  void Seek(std::uint64_t frame) override {
    fluid_synth_system_reset(synth_);
    limiter_.Reset();
    AlignToBlock(synth_);
    setup_.Reset();
    next_ = 0;
    while (next_ < events_.size() && events_[next_].frame < frame) {
      if (IsChased(events_[next_].event)) Send(events_[next_].event);
      ++next_;
    }
    cursor_ = frame;
  }

  void Render(std::int16_t* out, std::size_t frames) override {
    while (frames > 0) {
      while (next_ < events_.size() && events_[next_].frame <= cursor_)
        Send(events_[next_++].event);
      std::uint64_t until = next_ < events_.size() ? events_[next_].frame : UINT64_MAX;
      auto chunk = static_cast<std::size_t>(std::min<std::uint64_t>(frames, until - cursor_));
      Write(out, chunk);
      out += chunk * 2;
      frames -= chunk;
      cursor_ += chunk;
    }
  }

  void RenderIdle(std::int16_t* out, std::size_t frames) override { Write(out, frames); }

  void Halt() override { fluid_synth_all_notes_off(synth_, -1); }

  // What the limiter holds back goes unheard with the rest.
  bool Settle(std::size_t frames) override {
    limiter_.Reset();
    return RenderAwaySound(synth_, &settling_, frames);
  }

 private:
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
  std::vector<Scheduled> events_;
  std::uint64_t frames_ = 0;
  std::uint32_t lengthMs_ = 0;
  std::size_t next_ = 0;
  std::vector<float> mix_;
  Limiting limiting_;
  Limiter limiter_;
  std::uint64_t cursor_ = 0;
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
