#pragma once
// One open device's transport: its source, its SDL2 audio output and the play state the audio
// thread shares with the caller. The output is opened on the first play and closed with the
// device; the position counts the frames the output has taken from the source.

#include <SDL2/SDL_audio.h>

#include <condition_variable>
#include <cstdint>
#include <memory>
#include <mutex>

#include "platform/mci/source.h"

namespace velok::mci {

enum class Mode { Stopped, Playing, Paused };

class Player {
 public:
  explicit Player(std::unique_ptr<Source> source);
  ~Player();
  Player(const Player&) = delete;
  Player& operator=(const Player&) = delete;

  // Plays from the current place (or fromMs) to the end (or toMs). 0 or an MCI error code.
  unsigned Play(std::int64_t fromMs, std::int64_t toMs);
  // Blocks until playing ends; a stalled output gives up with mciErrHardware.
  unsigned WaitWhilePlaying();
  void Pause();
  void Resume();
  void Stop();
  void SeekMs(std::uint32_t ms);
  void SeekToEnd();

  std::uint32_t LengthMs() const { return source_->LengthMs(); }
  std::uint32_t PositionMs();
  Mode CurrentMode();

 private:
  static void Callback(void* self, Uint8* stream, int len);
  void Fill(std::int16_t* out, std::size_t frames);
  std::uint64_t MsToFrame(std::uint32_t ms) const;
  void SeekFrame(std::uint64_t frame);
  bool OpenOutput();

  std::unique_ptr<Source> source_;
  SDL_AudioDeviceID output_ = 0;
  std::mutex mutex_;  // guards everything below and the source, shared with the audio thread
  std::condition_variable changed_;
  Mode mode_ = Mode::Stopped;
  std::uint64_t position_ = 0;
  std::uint64_t end_ = 0;
};

}  // namespace velok::mci
