// "notify": a play asks to be told when the device finishes, and whatever halts it first cancels
// the notification. The handler runs on the audio thread, so it only records what it was told.
#include <gtest/gtest.h>

#include <chrono>
#include <condition_variable>
#include <cstdlib>
#include <mutex>
#include <string>
#include <thread>
#include <vector>

#include "audiocapture.h"
#include "platform/mci/mci.h"
#include "platform/mci/smfwriter.h"

namespace velok::test {
namespace {

using mci::WavPcm16;

constexpr int kRate = 8000;
constexpr int kMs = 2500;

class Notify : public AudioCapture {
 protected:
  void SetUp() override {
    AudioCapture::SetUp();
    // A real-time pace, and a file longer than the output renders ahead, so that every command
    // reaches the device before it has finished.
    unsetenv("SDL_DISKAUDIODELAY");
    const std::vector<std::int16_t> tone(kRate * kMs / 1000, 4000);
    path_ = WriteFile("tone.wav", WavPcm16(kRate, 1, tone));
    mci::SetNotifyHandler([this](std::uintptr_t callbackWindow) {
      const std::lock_guard lock(mutex_);
      told_.push_back(callbackWindow);
      changed_.notify_all();
    });
  }
  void TearDown() override {
    mci::SetNotifyHandler({});
    AudioCapture::TearDown();
  }
  unsigned SendFor(const std::string& command, std::uintptr_t callbackWindow) {
    return mci::mciSendString(command, nullptr, 0, callbackWindow);
  }
  // Waits until the device has played its end (it stands at the end, stopped).
  void WaitForEnd() {
    const auto limit = std::chrono::steady_clock::now() + std::chrono::seconds(10);
    for (;;) {
      ASSERT_EQ(Send("status w mode"), 0u);
      const std::string mode = Reply();
      ASSERT_EQ(Send("status w position"), 0u);
      if (mode == "stopped" && Reply() == std::to_string(kMs)) return;
      ASSERT_LT(std::chrono::steady_clock::now(), limit) << "the device never reached its end";
      std::this_thread::sleep_for(std::chrono::milliseconds(5));
    }
  }
  // What the handler has been told, once at least one notification came (or 10 s went by).
  std::vector<std::uintptr_t> AwaitTold() {
    std::unique_lock lock(mutex_);
    changed_.wait_for(lock, std::chrono::seconds(10), [&] { return !told_.empty(); });
    return told_;
  }
  std::vector<std::uintptr_t> Told() {
    const std::lock_guard lock(mutex_);
    return told_;
  }

  std::string path_;
  std::mutex mutex_;
  std::condition_variable changed_;
  std::vector<std::uintptr_t> told_;
};

TEST_F(Notify, APlayToItsEndIsToldOnceWithItsCallbackValue) {
  Ok("open " + path_ + " alias w wait");
  ASSERT_EQ(SendFor("play w notify", 41), 0u);
  EXPECT_EQ(AwaitTold(), std::vector<std::uintptr_t>{41});
  ASSERT_NO_FATAL_FAILURE(WaitForEnd());
  Ok("seek w to start wait");
  Ok("close w wait");
  EXPECT_EQ(Told(), std::vector<std::uintptr_t>{41}) << "told once, not again at the close";
}

TEST_F(Notify, AWaitedPlayIsToldBeforeItReturns) {
  Ok("open " + path_ + " alias w wait");
  ASSERT_EQ(SendFor("play w wait notify", 7), 0u);
  EXPECT_EQ(Told(), std::vector<std::uintptr_t>{7});
}

TEST_F(Notify, APlayWithNothingLeftToPlayIsToldAtOnce) {
  Ok("open " + path_ + " alias w wait");
  Ok("seek w to end wait");
  ASSERT_EQ(SendFor("play w notify", 9), 0u);
  EXPECT_EQ(Told(), std::vector<std::uintptr_t>{9});
}

TEST_F(Notify, WhatHaltsOrReplaysTheDeviceFirstCancelsTheNotification) {
  const struct {
    const char* then;  // sent right after "play w notify"
    bool playsToTheEnd;
  } cases[] = {
      {"stop w wait", false},  {"pause w wait", false},   {"seek w to 100 wait", false},
      {"close w wait", false}, {"play w from 100", true}, {"pause w wait\nresume w", true},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.then);
    {
      const std::lock_guard lock(mutex_);
      told_.clear();
    }
    Ok("open " + path_ + " alias w wait");
    ASSERT_EQ(SendFor("play w notify", 5), 0u);
    std::string commands = c.then;
    for (std::size_t at; (at = commands.find('\n')) != std::string::npos;) {
      Ok(commands.substr(0, at));
      commands.erase(0, at + 1);
    }
    Ok(commands);
    if (c.playsToTheEnd) {
      ASSERT_NO_FATAL_FAILURE(WaitForEnd());
    }
    Send("close w wait");
    EXPECT_EQ(Told(), std::vector<std::uintptr_t>{});
  }
}

TEST_F(Notify, ALaterNotifiedPlayIsToldWithItsOwnValueOnly) {
  Ok("open " + path_ + " alias w wait");
  ASSERT_EQ(SendFor("play w notify", 1), 0u);
  ASSERT_EQ(SendFor("play w from 2000 notify", 2), 0u);
  EXPECT_EQ(AwaitTold(), std::vector<std::uintptr_t>{2});
  ASSERT_NO_FATAL_FAILURE(WaitForEnd());
  EXPECT_EQ(Told(), std::vector<std::uintptr_t>{2});
}

}  // namespace
}  // namespace velok::test
