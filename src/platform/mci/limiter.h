#pragma once
// A look-ahead peak limiter for the synthesizer's output. FluidSynth mixes every voice at the
// synth's gain with nothing to stop the sum passing full scale, and a loud orchestral song through
// a General MIDI SoundFont does, often: the 16-bit output would clip hard. The limiter lowers the
// gain just before a peak that would pass its ceiling, and raises it again slowly after; sound
// that stays below the ceiling passes bit for bit, only later by a fixed look-ahead. So a quiet
// song keeps its level, which a lower gain for every song, or for a loud SoundFont, would not.
//
// The output depends on the input alone (no clock), so a song renders the same on every play.

#include <cstddef>
#include <cstdint>
#include <vector>

namespace velok::mci {

// The highest level that comes out: 0.3 dB below full scale, which leaves a sound server's
// resampling a little room.
inline constexpr float kLimiterCeiling = 0.966f;

class Limiter {
 public:
  explicit Limiter(int rate);

  // How long the look-ahead delays the sound, in frames: 2 ms.
  static constexpr std::size_t DelayFrames(int rate) {
    return static_cast<std::size_t>(rate) * 2 / 1000;
  }

  // Limits frames of interleaved stereo in place: out comes what went in DelayFrames() before,
  // at a gain that keeps it within the ceiling.
  void Process(float* stereo, std::size_t frames);
  // Forgets what it holds: the next frames follow silence, at full gain.
  void Reset();

 private:
  float Gain(float peak);

  std::size_t delay_;
  double release_;           // the share of the way back to full gain made each frame
  std::vector<float> held_;  // the last delay_ frames in, in a ring
  std::size_t at_ = 0;
  // The least gain the frames in the look-ahead need, as a queue of rising minima.
  struct Need {
    std::uint64_t frame;
    float gain;
  };
  std::vector<Need> needs_;
  std::size_t needsFirst_ = 0, needsCount_ = 0;
  std::uint64_t frame_ = 0;
  // In double: a float near full gain would stop short of it, its steps too fine to register.
  double envelope_ = 1;
  // The envelope's last delay_ values and their sum: their mean is the gain, which so falls to
  // a peak's need along a smooth ramp of the look-ahead's length.
  std::vector<double> ramp_;
  double rampSum_ = 0;
  std::size_t unity_ = 0;  // how many of the envelope's last values were full gain
};

}  // namespace velok::mci
