#pragma once
// One open device's transport: its source, its SDL2 audio output and the play state the audio
// thread shares with the caller. The output is opened on the first play, with the source already
// in place, and closed with the device once what it played has been heard. The position counts
// the frames the output has taken from the source.
//
// Sound never stops with a jump: pause, stop, seek and close fade the output out over 10 ms on
// the audio thread, which then moves the source to its new place while the output is silent. So
// none of these commands renders or waits on the caller's thread (a seek during a drag of the
// play bar costs a lock), and a note ringing at the end of a song dies away instead of clicking.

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
  // Fades out what still sounds and lets the output play what it holds before closing it.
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
  // What the output renders: the source (playing, or its idle tail), a fade out of that, or
  // silence while the source waits at its place.
  enum class Output { Live, Fading, Muted };

  static void Callback(void* self, Uint8* stream, int len);
  void Fill(std::int16_t* out, std::size_t frames);
  // Renders the source as it plays or idles, moving the position while it plays.
  void RenderLive(std::int16_t* out, std::size_t frames);
  void RenderFade(std::int16_t* out, std::size_t frames);
  // Halts playing at the logical place: the output fades and the source is moved there.
  void Halt(Mode mode);
  void MoveTo(std::uint64_t frame);
  // Puts the source at the position where it has been asked to be, once it has settled.
  void PlaceSource();
  std::uint64_t MsToFrame(std::uint32_t ms) const;
  bool OpenOutput();

  std::unique_ptr<Source> source_;
  SDL_AudioDeviceID output_ = 0;
  std::size_t bufferFrames_ = 0;
  std::size_t fadeFrames_ = 0;
  std::mutex mutex_;  // guards everything below and the source, shared with the audio thread
  std::condition_variable changed_;
  Mode mode_ = Mode::Stopped;
  std::uint64_t position_ = 0;  // where playing goes on, and what status reports
  std::uint64_t end_ = 0;
  Output outputState_ = Output::Muted;
  bool fadeContent_ = false;  // the fade goes on rendering the content, not the idle tail
  std::size_t fadeDone_ = 0;
  std::size_t fadeInLeft_ = 0;      // frames of the fade in after a halt that still rise
  bool placePending_ = false;       // the source is not yet at position_
  bool settled_ = true;             // nothing of the source sounds on, unheard
  std::uint64_t silentFrames_ = 0;  // output frames of silence since the output fell silent
};

}  // namespace velok::mci
