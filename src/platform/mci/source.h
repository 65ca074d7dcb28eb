#pragma once
// What an open device plays: interleaved signed 16-bit frames at the source's own rate, read from
// a cursor that the player moves with Seek. Called under the player's lock only.

#include <cstddef>
#include <cstdint>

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
};

}  // namespace velok::mci
