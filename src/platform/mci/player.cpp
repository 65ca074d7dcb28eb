#include "platform/mci/player.h"

#include <SDL2/SDL.h>
#if defined(__SSE__)
#include <xmmintrin.h>
#endif

#include <algorithm>
#include <atomic>
#include <chrono>
#include <cmath>

#include "platform/mci/audiolibraries.h"
#include "platform/mci/mci.h"

namespace velok::mci {

namespace {

// A wait gives up when the output takes no frame for this long (a device that vanished).
constexpr auto kStallLimit = std::chrono::seconds(3);
// A close waits at most this long for the fade and the output's queue.
constexpr auto kCloseLimit = std::chrono::seconds(1);
// A sound server holds a buffer or two beyond the one being filled: a close waits until this
// many buffers of silence have followed the last sound, so that the last sound has been heard.
constexpr std::size_t kDrainBuffers = 3;
// While the output is silent, each buffer renders away this many buffers of a source's tail.
constexpr std::size_t kSettleBuffers = 8;

// The gain at a fraction t of a fade out: a raised cosine, which leaves no corner at either end.
float FadeGain(float t) {
  return 0.5f * (1.0f + std::cos(3.14159265f * t));
}

void ApplyGain(std::int16_t* frame, std::size_t channels, float gain) {
  for (std::size_t c = 0; c < channels; ++c)
    frame[c] = static_cast<std::int16_t>(std::lrintf(static_cast<float>(frame[c]) * gain));
}

// The output volume, read by every device's audio thread at each buffer.
std::atomic<float> outputVolume{1.0f};

// About 20 ms per callback, a power of two as SDL likes it.
Uint16 BufferFrames(int rate) {
  Uint16 frames = 256;
  while (frames < 4096 && frames < rate / 50) frames = static_cast<Uint16>(frames * 2);
  return frames;
}

}  // namespace

Player::Player(std::unique_ptr<Source> source) : source_(std::move(source)) {
  end_ = source_->TotalFrames();
  fadeFrames_ = static_cast<std::size_t>(std::max(1, source_->Rate() / 100));
}

Player::~Player() {
  if (!output_) return;
  {
    std::unique_lock lock(mutex_);
    Halt(Mode::Stopped);
    placePending_ = false;  // the source goes with the device
    const std::uint64_t drain = kDrainBuffers * bufferFrames_;
    // What the source has not settled by then, its owner renders away at once.
    changed_.wait_for(lock, kCloseLimit,
                      [&] { return outputState_ == Output::Muted && silentFrames_ >= drain; });
  }
  SDL_CloseAudioDevice(output_);  // joins the audio thread
  SDL_QuitSubSystem(SDL_INIT_AUDIO);
}

bool Player::OpenOutput() {
  if (output_) return true;
  // Each output holds the subsystem, so the driver is chosen afresh when none is open.
  if (!LoadAudioLibrary(AudioLibrary::kSdl) || SDL_InitSubSystem(SDL_INIT_AUDIO) != 0) return false;
  SDL_AudioSpec want{};
  want.freq = source_->Rate();
  want.format = AUDIO_S16SYS;
  want.channels = static_cast<Uint8>(source_->Channels());
  want.samples = BufferFrames(want.freq);
  want.callback = &Player::Callback;
  want.userdata = this;
  // No changes allowed: SDL converts to the hardware, so the file's own samples reach it.
  SDL_AudioDeviceID id = SDL_OpenAudioDevice(nullptr, 0, &want, nullptr, 0);
  if (id == 0) {
    SDL_QuitSubSystem(SDL_INIT_AUDIO);
    return false;
  }
  {
    std::lock_guard lock(mutex_);
    output_ = id;
    bufferFrames_ = want.samples;
  }
  // The source is in place and playing already: the first buffer the callback fills is the
  // start of the file, with at most the one SDL wrote while the device was paused before it.
  SDL_PauseAudioDevice(id, 0);
  return true;
}

void SetOutputVolume(double volume) {
  if (std::isnan(volume)) return;
  outputVolume = static_cast<float>(std::clamp(volume, 0.0, 1.0));
}

double OutputVolume() {
  return outputVolume.load();
}

void Player::Callback(void* self, Uint8* stream, int len) {
#if defined(__SSE__)
  // Reverb tails decay into denormal floats, which cost many times a normal one: flush them.
  _mm_setcsr(_mm_getcsr() | 0x8040);
#endif
  auto* player = static_cast<Player*>(self);
  std::size_t frameBytes =
      sizeof(std::int16_t) * static_cast<std::size_t>(player->source_->Channels());
  player->Fill(reinterpret_cast<std::int16_t*>(stream), static_cast<std::size_t>(len) / frameBytes);
}

void Player::Fill(std::int16_t* out, std::size_t frames) {
  std::lock_guard lock(mutex_);
  const auto channels = static_cast<std::size_t>(source_->Channels());
  std::size_t done = 0;
  while (done < frames) {
    std::int16_t* at = out + done * channels;
    std::size_t n = frames - done;
    switch (outputState_) {
      case Output::Live:
        if (mode_ == Mode::Playing) {
          n = std::min<std::uint64_t>(n, end_ - position_);
          RenderLive(at, n);
        } else {
          source_->RenderIdle(at, n);
        }
        silentFrames_ = 0;
        break;
      case Output::Fading:
        n = std::min(n, fadeFrames_ - fadeDone_);
        RenderFade(at, n);
        silentFrames_ = 0;
        if (fadeDone_ == fadeFrames_) {
          outputState_ = Output::Muted;
          settled_ = false;
          fadeInLeft_ = fadeFrames_;
        }
        break;
      case Output::Muted:
        if (!settled_) settled_ = source_->Settle(kSettleBuffers * frames);
        if (settled_ && placePending_) PlaceSource();
        if (settled_ && mode_ == Mode::Playing && position_ < end_) {
          // From the start a file plays whole; elsewhere it rises as the halt fell.
          if (position_ == 0) fadeInLeft_ = 0;
          outputState_ = Output::Live;
          continue;
        }
        std::fill(at, at + n * channels, std::int16_t{0});
        silentFrames_ += n;
        break;
    }
    done += n;
  }
  if (const float volume = outputVolume.load(); volume != 1.0f) {
    for (std::size_t i = 0; i < frames; ++i) ApplyGain(out + i * channels, channels, volume);
  }
  changed_.notify_all();
}

void Player::RenderLive(std::int16_t* out, std::size_t frames) {
  source_->Render(out, frames);
  position_ += frames;
  const auto channels = static_cast<std::size_t>(source_->Channels());
  for (std::size_t i = 0; i < frames && fadeInLeft_ > 0; ++i, --fadeInLeft_) {
    const float t = static_cast<float>(fadeInLeft_) / static_cast<float>(fadeFrames_);
    ApplyGain(out + i * channels, channels, FadeGain(t));
  }
  if (position_ >= end_) {
    // The end: held notes are released and ring on as the idle tail.
    mode_ = Mode::Stopped;
    source_->Halt();
  }
}

void Player::RenderFade(std::int16_t* out, std::size_t frames) {
  // The fade goes on with what was sounding: the content past the halt, or the idle tail.
  if (fadeContent_) {
    source_->Render(out, frames);
  } else {
    source_->RenderIdle(out, frames);
  }
  const auto channels = static_cast<std::size_t>(source_->Channels());
  for (std::size_t i = 0; i < frames; ++i, ++fadeDone_) {
    const float t = static_cast<float>(fadeDone_ + 1) / static_cast<float>(fadeFrames_);
    ApplyGain(out + i * channels, channels, FadeGain(t));
  }
}

void Player::Halt(Mode mode) {
  const bool wasPlaying = mode_ == Mode::Playing;
  mode_ = mode;
  placePending_ = true;
  if (output_ && outputState_ == Output::Live) {
    outputState_ = Output::Fading;
    fadeDone_ = 0;
    fadeContent_ = wasPlaying;
  } else if (!output_) {
    // Nothing plays: the source settles and moves at once.
    while (!source_->Settle(fadeFrames_ * 100)) {
    }
    PlaceSource();
  }
}

void Player::PlaceSource() {
  source_->Seek(position_);
  placePending_ = false;
}

std::uint64_t Player::MsToFrame(std::uint32_t ms) const {
  // The first frame of that millisecond, which the position reads back as it.
  std::uint64_t frame =
      (static_cast<std::uint64_t>(ms) * static_cast<std::uint64_t>(source_->Rate()) + 999) / 1000;
  return ms >= source_->LengthMs() ? source_->TotalFrames()
                                   : std::min(frame, source_->TotalFrames());
}

void Player::MoveTo(std::uint64_t frame) {
  position_ = frame;
  Halt(Mode::Stopped);
}

unsigned Player::Play(std::int64_t fromMs, std::int64_t toMs) {
  {
    std::lock_guard lock(mutex_);
    if (fromMs > static_cast<std::int64_t>(source_->LengthMs()) ||
        toMs > static_cast<std::int64_t>(source_->LengthMs())) {
      return mciErrOutOfRange;
    }
    if (fromMs >= 0) MoveTo(MsToFrame(static_cast<std::uint32_t>(fromMs)));
    std::uint64_t end =
        toMs >= 0 ? MsToFrame(static_cast<std::uint32_t>(toMs)) : source_->TotalFrames();
    if (end < position_) return mciErrOutOfRange;
    end_ = end;
    if (position_ >= end_) {
      // Nothing left to play.
      if (mode_ == Mode::Playing) Halt(Mode::Stopped);
      return mciOk;
    }
    mode_ = Mode::Playing;
    if (output_) return mciOk;  // the callback goes on from the position
    outputState_ = Output::Live;
  }
  if (OpenOutput()) return mciOk;
  std::lock_guard lock(mutex_);
  mode_ = Mode::Stopped;
  outputState_ = Output::Muted;
  return mciErrHardware;
}

unsigned Player::WaitWhilePlaying() {
  std::unique_lock lock(mutex_);
  auto lastMove = std::chrono::steady_clock::now();
  std::uint64_t lastPosition = position_;
  while (mode_ == Mode::Playing) {
    changed_.wait_for(lock, std::chrono::milliseconds(100));
    auto now = std::chrono::steady_clock::now();
    if (position_ != lastPosition) {
      lastPosition = position_;
      lastMove = now;
    } else if (now - lastMove > kStallLimit) {
      mode_ = Mode::Stopped;
      return mciErrHardware;
    }
  }
  return mciOk;
}

void Player::Pause() {
  std::lock_guard lock(mutex_);
  if (mode_ == Mode::Playing) Halt(Mode::Paused);
}

void Player::Resume() {
  std::lock_guard lock(mutex_);
  if (mode_ == Mode::Paused) mode_ = Mode::Playing;
}

void Player::Stop() {
  std::lock_guard lock(mutex_);
  if (mode_ != Mode::Stopped) Halt(Mode::Stopped);
}

void Player::SeekMs(std::uint32_t ms) {
  // A place past the end is the end: the next position poll then sees the file finished.
  std::lock_guard lock(mutex_);
  MoveTo(MsToFrame(ms));
}

void Player::SeekToEnd() {
  std::lock_guard lock(mutex_);
  MoveTo(source_->TotalFrames());
}

std::uint32_t Player::PositionMs() {
  std::lock_guard lock(mutex_);
  if (position_ >= source_->TotalFrames()) return source_->LengthMs();
  std::uint64_t ms = position_ * 1000 / static_cast<std::uint64_t>(source_->Rate());
  return static_cast<std::uint32_t>(std::min<std::uint64_t>(ms, source_->LengthMs()));
}

Mode Player::CurrentMode() {
  std::lock_guard lock(mutex_);
  return mode_;
}

}  // namespace velok::mci
