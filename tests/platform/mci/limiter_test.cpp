// The limiter of the synthesizer's output: nothing leaves above its ceiling, what stays below it
// passes bit for bit a fixed delay later, and silence stays digital silence.
#include "platform/mci/limiter.h"

#include <gtest/gtest.h>

#include <cmath>
#include <functional>
#include <string>
#include <vector>

namespace velok::test {
namespace {

constexpr int kRate = 44100;
const std::size_t kDelay = mci::Limiter::DelayFrames(kRate);

// Interleaved stereo frames of a signal given by frame (the left; the right is its half, so that
// the two differ).
std::vector<float> Signal(std::size_t frames, const std::function<float(std::size_t)>& at) {
  std::vector<float> s(frames * 2);
  for (std::size_t i = 0; i < frames; ++i) {
    s[2 * i] = at(i);
    s[2 * i + 1] = at(i) / 2;
  }
  return s;
}

float Square(std::size_t frame, float amplitude) {
  return frame / 220 % 2 ? -amplitude : amplitude;  // 100 Hz
}

std::vector<float> Limit(std::vector<float> s) {
  mci::Limiter limiter(kRate);
  limiter.Process(s.data(), s.size() / 2);
  return s;
}

TEST(Limiter, KeepsPeaksBelowTheCeilingAndPassesTheRestUntouched) {
  constexpr std::size_t kSecond = kRate;
  const struct {
    const char* what;
    std::vector<float> in;
    bool untouched;  // everything comes out as it went in, kDelay frames later
  } cases[] = {
      {"full-scale square", Signal(kSecond, [](std::size_t i) { return Square(i, 1.0f); }), false},
      {"square at three times full scale",
       Signal(kSecond, [](std::size_t i) { return Square(i, 3.0f); }), false},
      {"a click of one frame", Signal(kSecond, [](std::size_t i) { return i == 500 ? 1.5f : 0; }),
       false},
      {"a loud burst, then silence",
       Signal(kSecond, [](std::size_t i) { return i < kSecond / 4 ? Square(i, 2.0f) : 0; }), false},
      {"quiet sine",
       Signal(kSecond,
              [](std::size_t i) { return 0.5f * std::sin(0.0625f * static_cast<float>(i)); }),
       true},
      {"just below the ceiling",
       Signal(kSecond, [](std::size_t i) { return Square(i, mci::kLimiterCeiling); }), true},
      {"silence", Signal(kSecond, [](std::size_t) { return 0.0f; }), true},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.what);
    const std::vector<float> out = Limit(c.in);
    for (std::size_t i = 0; i < 2 * kDelay; ++i) ASSERT_EQ(out[i], 0.0f) << "sample " << i;
    float peak = 0;
    for (std::size_t i = 2 * kDelay; i < out.size(); ++i) {
      const float was = c.in[i - 2 * kDelay];
      peak = std::max(peak, std::fabs(out[i]));
      // The same sign, never louder, and where nothing sounded nothing sounds.
      ASSERT_LE(std::fabs(out[i]), std::fabs(was)) << "sample " << i;
      ASSERT_GE(out[i] * was, 0.0f) << "sample " << i;
      if (was == 0) {
        ASSERT_EQ(out[i], 0.0f) << "sample " << i;
      }
      if (c.untouched) {
        ASSERT_EQ(out[i], was) << "sample " << i;
      }
    }
    EXPECT_LE(peak, mci::kLimiterCeiling);
    // In 16 bits, as the output takes it: below full scale.
    EXPECT_LT(std::lrintf(peak * 32767.0f), 32767);
  }
}

TEST(Limiter, ALongLoudPassageComesOutAtTheCeilingNotBelow) {
  // Three times too loud: the gain settles at a third and the peaks meet the ceiling.
  const std::vector<float> out =
      Limit(Signal(kRate, [](std::size_t i) { return Square(i, 3.0f); }));
  float peak = 0;
  for (std::size_t i = out.size() / 2; i < out.size(); ++i)
    peak = std::max(peak, std::fabs(out[i]));
  EXPECT_GT(peak, 0.99f * mci::kLimiterCeiling);
}

TEST(Limiter, TheGainComesBackAfterAPeak) {
  // A click, then a quiet sine: two seconds after the click the sine passes untouched again.
  const auto in = Signal(3 * kRate, [](std::size_t i) {
    return i == 100 ? 1.5f : 0.25f * std::sin(0.01f * static_cast<float>(i));
  });
  const std::vector<float> out = Limit(in);
  EXPECT_LT(std::fabs(out[2 * (100 + kDelay)]), std::fabs(in[200])) << "the click is lowered";
  for (std::size_t i = 2 * (2 * kRate + kDelay); i < out.size(); ++i)
    ASSERT_EQ(out[i], in[i - 2 * kDelay]) << "sample " << i;
}

// The sound depends on the samples alone: not on how they are split into writes (each event of a
// song splits them), nor on anything before a reset.
TEST(Limiter, TheSameSoundComesOutHoweverItIsWrittenAndAfterAReset) {
  const auto in = Signal(kRate, [](std::size_t i) {
    return Square(i, 0.5f + 2.0f * static_cast<float>(i % 9000) / 9000);
  });
  const std::vector<float> whole = Limit(in);

  mci::Limiter limiter(kRate);
  std::vector<float> loud = Signal(kRate / 2, [](std::size_t i) { return Square(i, 4.0f); });
  limiter.Process(loud.data(), loud.size() / 2);
  limiter.Reset();
  std::vector<float> split = in;
  const std::size_t sizes[] = {1, 63, 64, 1000, 7, 4096, 88, 89};
  std::size_t at = 0;
  for (std::size_t n = 0; at < kRate; ++n) {
    const std::size_t frames = std::min(sizes[n % std::size(sizes)], kRate - at);
    limiter.Process(&split[2 * at], frames);
    at += frames;
  }
  EXPECT_EQ(split, whole);
}

}  // namespace
}  // namespace velok::test
