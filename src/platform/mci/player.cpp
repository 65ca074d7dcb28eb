#include "platform/mci/player.h"

#include <SDL2/SDL.h>
#if defined(__SSE__)
#include <xmmintrin.h>
#endif

#include <algorithm>
#include <chrono>

#include "platform/mci/mci.h"

namespace velok::mci {

namespace {

// A wait gives up when the output takes no frame for this long (a device that vanished).
constexpr auto kStallLimit = std::chrono::seconds(3);

// About 20 ms per callback, a power of two as SDL likes it.
Uint16 BufferFrames(int rate) {
  Uint16 frames = 256;
  while (frames < 4096 && frames < rate / 50) frames = static_cast<Uint16>(frames * 2);
  return frames;
}

}  // namespace

Player::Player(std::unique_ptr<Source> source) : source_(std::move(source)) {
  end_ = source_->TotalFrames();
}

Player::~Player() {
  if (output_) {
    SDL_CloseAudioDevice(output_);  // joins the audio thread
    SDL_QuitSubSystem(SDL_INIT_AUDIO);
  }
}

bool Player::OpenOutput() {
  if (output_) return true;
  // Each output holds the subsystem, so the driver is chosen afresh when none is open.
  if (SDL_InitSubSystem(SDL_INIT_AUDIO) != 0) return false;
  SDL_AudioSpec want{};
  want.freq = source_->Rate();
  want.format = AUDIO_S16SYS;
  want.channels = static_cast<Uint8>(source_->Channels());
  want.samples = BufferFrames(want.freq);
  want.callback = &Player::Callback;
  want.userdata = this;
  // No changes allowed: SDL converts to the hardware, so the file's own samples reach it.
  output_ = SDL_OpenAudioDevice(nullptr, 0, &want, nullptr, 0);
  if (output_ == 0) SDL_QuitSubSystem(SDL_INIT_AUDIO);
  return output_ != 0;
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
  std::size_t played = 0;
  if (mode_ == Mode::Playing) {
    played = static_cast<std::size_t>(std::min<std::uint64_t>(frames, end_ - position_));
    source_->Render(out, played);
    position_ += played;
    if (position_ >= end_) {
      mode_ = Mode::Stopped;
      source_->Halt();
    }
    changed_.notify_all();
  }
  if (played < frames) {
    source_->RenderIdle(out + played * static_cast<std::size_t>(source_->Channels()),
                        frames - played);
  }
}

std::uint64_t Player::MsToFrame(std::uint32_t ms) const {
  std::uint64_t frame =
      static_cast<std::uint64_t>(ms) * static_cast<std::uint64_t>(source_->Rate()) / 1000;
  return ms >= source_->LengthMs() ? source_->TotalFrames()
                                   : std::min(frame, source_->TotalFrames());
}

void Player::SeekFrame(std::uint64_t frame) {
  mode_ = Mode::Stopped;
  source_->Halt();
  source_->Seek(frame);
  position_ = frame;
}

unsigned Player::Play(std::int64_t fromMs, std::int64_t toMs) {
  {
    std::lock_guard lock(mutex_);
    if (fromMs > static_cast<std::int64_t>(source_->LengthMs()) ||
        toMs > static_cast<std::int64_t>(source_->LengthMs())) {
      return mciErrOutOfRange;
    }
    if (fromMs >= 0) SeekFrame(MsToFrame(static_cast<std::uint32_t>(fromMs)));
    std::uint64_t end =
        toMs >= 0 ? MsToFrame(static_cast<std::uint32_t>(toMs)) : source_->TotalFrames();
    if (end < position_) return mciErrOutOfRange;
    end_ = end;
    mode_ = Mode::Stopped;
    if (position_ >= end_) return mciOk;  // nothing left to play
  }
  if (!OpenOutput()) return mciErrHardware;
  {
    std::lock_guard lock(mutex_);
    mode_ = Mode::Playing;
  }
  SDL_PauseAudioDevice(output_, 0);
  return mciOk;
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
  if (mode_ != Mode::Playing) return;
  mode_ = Mode::Paused;
  source_->Halt();
}

void Player::Resume() {
  std::lock_guard lock(mutex_);
  if (mode_ == Mode::Paused) mode_ = Mode::Playing;
}

void Player::Stop() {
  std::lock_guard lock(mutex_);
  if (mode_ == Mode::Stopped) return;
  mode_ = Mode::Stopped;
  source_->Halt();
}

void Player::SeekMs(std::uint32_t ms) {
  // A place past the end is the end: the next position poll then sees the file finished.
  std::lock_guard lock(mutex_);
  SeekFrame(MsToFrame(ms));
}

void Player::SeekToEnd() {
  std::lock_guard lock(mutex_);
  SeekFrame(source_->TotalFrames());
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
