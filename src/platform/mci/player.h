#pragma once
// One open device's transport: its stream on the sound card (output.h) and the commands that move
// it. The position is the frame heard last while playing.
//
// Sound never stops with a jump: pause, stop, seek and a close before the device has finished
// fade out what sounds over 10 ms; the render thread then silences the source and moves it to its
// new place. So none of these commands renders or waits on the caller's thread (a seek during a
// drag of the play bar costs a lock). At its end a song rings out before the device finishes, and
// what a finished device handed to the output is heard whole after it is stopped or closed.

#include <cstdint>
#include <functional>
#include <memory>

#include "platform/mci/output.h"
#include "platform/mci/source.h"

namespace velok::mci {

class Player {
 public:
  explicit Player(std::unique_ptr<Source> source);
  // Halts what has not finished; what has plays on.
  ~Player();
  Player(const Player&) = delete;
  Player& operator=(const Player&) = delete;

  // Plays from the current place (or fromMs) to the end (or toMs); with repeat, over and over
  // from the loop start to the loop end the source marks (the whole file when it marks none).
  // 0 or an MCI error code.
  unsigned Play(std::int64_t fromMs, std::int64_t toMs, bool repeat = false);
  // Blocks until what the device played has been heard; a stalled output gives up with
  // mciErrHardware.
  unsigned WaitWhilePlaying();
  void Pause();
  void Resume();
  void Stop();
  void SeekMs(std::uint32_t ms);
  void SeekToEnd();
  // Called once, from any thread, each time the device finishes: its content to the end and its
  // ring-out are with the output, still to be heard.
  void SetFinished(std::function<void()> finished);

  std::uint32_t LengthMs() const { return stream_->lengthMs; }
  std::uint32_t PositionMs();
  Mode CurrentMode();

 private:
  void MoveTo(std::uint64_t frame);
  std::uint64_t MsToFrame(std::uint32_t ms) const;

  Output& output_;
  std::shared_ptr<Stream> stream_;
};

}  // namespace velok::mci
