#include "platform/mci/limiter.h"

#include <algorithm>
#include <cmath>
#include <numeric>

namespace velok::mci {

namespace {

// How fast the gain comes back after a peak: a tenth of a second to make up two thirds of the way.
// Quicker, the gain would follow the waves of a loud bass and distort it.
constexpr double kReleaseSeconds = 0.1;
// An envelope this close to the gain it rises to has reached it: the last steps would take long
// and end in denormal numbers.
constexpr double kArrived = 1e-6;

}  // namespace

Limiter::Limiter(int rate)
    : delay_(std::max<std::size_t>(1, DelayFrames(rate))),
      release_(1 - std::exp(-1 / (kReleaseSeconds * rate))),
      held_(2 * delay_),
      needs_(delay_ + 1),
      ramp_(delay_) {
  Reset();
}

void Limiter::Reset() {
  std::fill(held_.begin(), held_.end(), 0.0f);
  std::fill(ramp_.begin(), ramp_.end(), 1.0);
  at_ = 0;
  needsFirst_ = needsCount_ = 0;
  frame_ = 0;
  envelope_ = 1;
  rampSum_ = static_cast<double>(delay_);
  unity_ = delay_;
}

void Limiter::Process(float* stereo, std::size_t frames) {
  for (std::size_t i = 0; i < frames; ++i, stereo += 2) {
    const float gain = Gain(std::max(std::fabs(stereo[0]), std::fabs(stereo[1])));
    float* slot = &held_[2 * at_];
    const float left = slot[0], right = slot[1];
    slot[0] = stereo[0];
    slot[1] = stereo[1];
    stereo[0] = left * gain;
    stereo[1] = right * gain;
    at_ = at_ + 1 == delay_ ? 0 : at_ + 1;
  }
}

// The gain for the frame that leaves the delay now, given the peak of the frame that enters it.
// Each frame needs the gain that brings its peak to the ceiling; the envelope takes the least need
// of the look-ahead at once and rises slowly; the gain is the mean of the envelope's last delay_
// values. Every one of those values is at most the need of the frame leaving, which was in each
// of their look-aheads: so no frame leaves above the ceiling.
float Limiter::Gain(float peak) {
  float need = 1.0f;
  if (peak > kLimiterCeiling) {
    need = kLimiterCeiling / peak;
    // Rounded up, the quotient would bring the peak a step above the ceiling.
    if (need * peak > kLimiterCeiling) need = std::nextafter(need, 0.0f);
  }
  const std::size_t size = needs_.size();
  // A need no smaller than this one, and older, is never again the least.
  while (needsCount_ > 0 && needs_[(needsFirst_ + needsCount_ - 1) % size].gain >= need)
    --needsCount_;
  needs_[(needsFirst_ + needsCount_) % size] = {frame_, need};
  ++needsCount_;
  if (needs_[needsFirst_].frame + delay_ < frame_) {
    needsFirst_ = (needsFirst_ + 1) % size;
    --needsCount_;
  }
  ++frame_;

  const double least = needs_[needsFirst_].gain;
  if (least <= envelope_ || least - envelope_ < kArrived) {
    envelope_ = least;
  } else {
    envelope_ += (least - envelope_) * release_;
  }
  rampSum_ += envelope_ - ramp_[at_];
  ramp_[at_] = envelope_;
  // Summed afresh once a round, the sum keeps no rounding of the frames gone before.
  if (at_ + 1 == delay_) rampSum_ = std::accumulate(ramp_.begin(), ramp_.end(), 0.0);
  unity_ = envelope_ == 1.0 ? std::min(unity_ + 1, delay_) : 0;
  if (unity_ == delay_) {
    // Every value is full gain: the sum is exact again, and the sound passes untouched.
    rampSum_ = static_cast<double>(delay_);
    return 1.0f;
  }
  return static_cast<float>(rampSum_ / static_cast<double>(delay_));
}

}  // namespace velok::mci
