#pragma once
// What an open device plays: interleaved signed 16-bit frames at the source's own rate, read from
// a cursor that the player moves with Seek. Called by one thread at a time.

#include <cstddef>
#include <cstdint>
#include <optional>

namespace velok::mci {

class Source {
 public:
  virtual ~Source() = default;
  virtual int Rate() const = 0;
  virtual int Channels() const = 0;
  virtual std::uint64_t TotalFrames() const = 0;
  virtual std::uint32_t LengthMs() const = 0;
  virtual void Seek(std::uint64_t frame) = 0;
  // The next frames of the content; the cursor moves by frames.
  virtual void Render(std::int16_t* out, std::size_t frames) = 0;
  // Output while not playing: silence, or the synthesizer's fading tail.
  virtual void RenderIdle(std::int16_t* out, std::size_t frames);
  // Playing halts (pause, stop, seek): sounding notes are released.
  virtual void Halt() {}
  // Called while the output is silent after a halt: renders away, unheard, at most frames of
  // what still sounds (a synthesizer's voices and echo); true once nothing does. Seek follows.
  virtual bool Settle(std::size_t /*frames*/) { return true; }

  // The part of the content a repeat plays over and over, in frames: [start, end).
  struct LoopPoints {
    std::uint64_t start = 0;
    std::uint64_t end = 0;
  };
  // The loop the file marks for itself; nullopt when it marks none (a repeat then loops it whole).
  virtual std::optional<LoopPoints> Loop() const { return std::nullopt; }
  // Called at the loop end while repeating, instead of a halt and a seek: the cursor goes back to
  // frame without a break in the sound (what sounds at the loop end goes on as the song would
  // release it) and the state at frame is as it was when the content first got there.
  virtual void Rewind(std::uint64_t frame) { Seek(frame); }
};

}  // namespace velok::mci
