#include "playback/player.h"

#include <QCoreApplication>
#include <algorithm>
#include <utility>

#include "dialogs/mkbox.h"
#include "platform/desktop/desktop.h"
#include "platform/mci/mci.h"
#include "playback/playbackcontrol.h"
#include "playback/playtimers.h"
#include "ui/waitcursor.h"
#include "ui/waitpass.h"

namespace velok {
namespace {

// A wait for the earlier run to stop gives up after this many passes.
constexpr std::uint16_t kWaitPasses = 60000;
// The play bar has at most this many steps.
constexpr std::int32_t kBarSteps = 512;

}  // namespace

Player::Player(PlayTimers& timers, RunFlags& run, PlayState& play, PlaybackControl& control,
               dialogs::TMKBoxDlg& messages, std::function<void()> leaveArchive)
    : timers_(timers),
      run_(run),
      play_(play),
      control_(control),
      messages_(messages),
      leaveArchive_(std::move(leaveArchive)) {
  connect(&control_, &PlaybackControl::FileStarted, this, [this](const std::string& path) {
    SetEntry(path);
    SetPosition(0);
    SetState(PlayerState::Playing);
  });
  connect(&control_, &PlaybackControl::Polled, this, [this] { SetPosition(play_.TrackPosition); });
  connect(&control_, &PlaybackControl::Resumed, this, [this] { SetState(PlayerState::Playing); });
  connect(&control_, &PlaybackControl::RunEnded, this, [this] {
    SetState(PlayerState::Stopped);
    SetEntry("");
  });
}

void Player::SetState(PlayerState state) {
  if (std::exchange(state_, state) != state) Q_EMIT StateChanged(state);
}

void Player::SetPosition(std::int64_t ms) {
  if (std::exchange(position_, ms) != ms) Q_EMIT PositionChanged(ms);
}

void Player::SetEntry(const std::string& entry) {
  if (entry_ == entry) return;
  entry_ = entry;
  Q_EMIT EntryChanged(entry_);
}

std::int64_t Player::Position() const {
  if (state_ == PlayerState::Stopped) return position_;
  return control_.DevicePosition().value_or(position_);
}

void Player::SetPlayStep(Step step) {
  // Told even when it stays: the radio group may show none of the orders yet.
  play_.PlayStep = step;
  Q_EMIT PlayStepChanged(step);
}

void Player::SetEndless(bool endless) {
  if (std::exchange(play_.Options.Endless, endless) != endless) Q_EMIT EndlessChanged(endless);
}

double Player::Volume() const {
  return mci::OutputVolume();
}

void Player::SetVolume(double volume) {
  const double before = mci::OutputVolume();
  mci::SetOutputVolume(volume);
  if (mci::OutputVolume() != before) Q_EMIT VolumeChanged(mci::OutputVolume());
}

bool Player::StopEarlierRun() {
  // Another play start, the close or a bulk registration is waiting.
  if (run_.Busy != 0) {
    desktop::MessageBeep();
    return false;
  }
  run_.Busy = 1;
  QCoreApplication::processEvents();

  // "中断" clears Playing at once while the chain still has a step to go, so a step still armed
  // counts as running too: a second chain would fight the first over the one device.
  const auto running = [&] { return run_.Playing || timers_.ChainArmed(); };
  if (running()) {
    timers_.PollQuickly();
    run_.StopRequested = true;
    QCoreApplication::processEvents();
  }
  while (running()) {
    run_.StopRequested = true;
    WaitPass();
    if (run_.Busy > kWaitPasses) {
      run_.Busy = 0;
      desktop::MessageBeep();
      messages_.ShowMsg(sjis::J("中断ボタンを押して下さい。\n完全に停止してから再生してね☆"));
      return false;
    }
    ++run_.Busy;
  }
  run_.Busy = 0;
  timers_.PollNormally();
  return true;
}

void Player::BeginRun() {
  play_.SkipRequest = Skip::EndOfFile;
  run_.Playing = true;
  run_.StopRequested = false;
  play_.WrapGuard = Wrap::Clear;
  play_.DeviceFailures = 0;
  play_.HoldForDevice = false;
  play_.OutputOpened = false;
  SetState(PlayerState::Playing);
  Q_EMIT RunStarting();
  timers_.Timer2.start();
}

bool Player::Play() {
  if (!StopEarlierRun()) return false;
  BeginRun();
  return true;
}

bool Player::PlayEntry(bool inArchive) {
  if (!StopEarlierRun()) return false;
  SetPlayStep(Step::Single);
  if (!inArchive && leaveArchive_) leaveArchive_();
  BeginRun();
  return true;
}

void Player::Pause() {
  // Wait until a file is open and being polled. The run may end meanwhile: then there is
  // nothing to hold.
  QCoreApplication::processEvents();
  while (!timers_.Timer3.isActive()) {
    if (!run_.Playing) return;
    WaitPass();
  }
  // The device stops where it is, and the next poll comes soon.
  timers_.Timer3.stop();
  control_.Send(DeviceCommand("stop", "wait"));
  timers_.PollQuickly();
  timers_.Timer3.start();
  SetState(PlayerState::Paused);
}

void Player::Resume() {
  if (state_ == PlayerState::Paused) play_.ResumePending = true;
}

void Player::Stop() {
  const WaitCursor wait;
  run_.StopRequested = true;
  run_.Playing = false;
  SetState(PlayerState::Stopped);
}

void Player::Next() {
  play_.SkipRequest = Skip::Forward;
  if (!run_.Playing) Play();
}

void Player::Previous() {
  play_.SkipRequest = Skip::Back;
  if (!run_.Playing) Play();
}

void Player::SeekTo(std::int64_t ms) {
  // The bar's last step may lie past the file's end: the next poll then ends the file.
  const std::int64_t scale = std::max(play_.BarScale, 1);
  const std::int64_t steps = std::min(play_.TrackLength, kBarSteps);
  const std::int64_t step =
      std::clamp<std::int64_t>(ms / scale, 0, std::max<std::int64_t>(steps, 0));
  const std::int64_t at = step * scale;
  // The device pauses; the poll that comes at once plays on from the new position.
  play_.ResumePending = true;
  control_.Send(DeviceCommand("pause", "wait"));
  if (step == 0)
    control_.Send(DeviceCommand("seek", "to start wait"));
  else
    control_.Send(DeviceCommand("seek", "to " + std::to_string(at) + " wait"));
  timers_.PollAtOnce();
  if (run_.Playing) SetState(PlayerState::Paused);
  SetPosition(at);
  Q_EMIT Seeked(at);
}

void Player::SeekExactly(std::int64_t ms) {
  const std::int64_t at = std::clamp<std::int64_t>(ms, 0, std::max(play_.TrackLength, 0));
  control_.Send(DeviceCommand("pause", "wait"));
  control_.Send(DeviceCommand("seek", "to " + std::to_string(at) + " wait"));
  // Playing on at once, no poll has to come first: the state never leaves Playing.
  if (state_ == PlayerState::Playing) control_.PlayOn();
  SetPosition(at);
  Q_EMIT Seeked(at);
}

}  // namespace velok
