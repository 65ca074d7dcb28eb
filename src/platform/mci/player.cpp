/*
 * Turns millisecond commands into frame positions on one stream and leaves the sound itself to the
 * output. Commands change the stream's fields under the output's lock, but starting is called with
 * that lock released. Seeking and playing from a given place share one move, which halts the
 * stream and then sets its position.
 */
#include "platform/mci/player.h"

#include <algorithm>

#include "platform/mci/mci.h"

namespace velok::mci {

Player::Player(std::unique_ptr<Source> source)
    : output_(Output::Get()), stream_(std::make_shared<Stream>(std::move(source))) {
  output_.Add(stream_);
}

Player::~Player() {
  output_.Remove(stream_);
}

std::uint64_t Player::MsToFrame(std::uint32_t ms) const {
  // The first frame of that millisecond, which the position reads back as it.
  const Stream& s = *stream_;
  // Rounds up because PositionMs rounds down: at 22050 Hz, 1 ms becomes frame 23, which reads back
  // as 1, while frame 22 would read back as 0.
  std::uint64_t frame =
      (static_cast<std::uint64_t>(ms) * static_cast<std::uint64_t>(s.rate) + 999) / 1000;
  return ms >= s.lengthMs ? s.totalFrames : std::min(frame, s.totalFrames);
}

// The caller holds the output's lock. The position is set after the halt, when frames rendered
// earlier can no longer move it.
void Player::MoveTo(std::uint64_t frame) {
  output_.Halt(*stream_, Mode::Stopped);
  stream_->position = frame;
}

unsigned Player::Play(std::int64_t fromMs, std::int64_t toMs, bool repeat) {
  {
    auto lock = output_.Lock();
    Stream& s = *stream_;
    if (fromMs > static_cast<std::int64_t>(s.lengthMs) ||
        toMs > static_cast<std::int64_t>(s.lengthMs)) {
      return mciErrOutOfRange;
    }
    if (fromMs >= 0) MoveTo(MsToFrame(static_cast<std::uint32_t>(fromMs)));
    const std::uint64_t end =
        toMs >= 0 ? MsToFrame(static_cast<std::uint32_t>(toMs)) : s.totalFrames;
    if (end < s.position && !repeat) return mciErrOutOfRange;
    s.end = end;
    // A marked loop that passes the end, or ends before it starts, is no loop: the whole plays.
    Source::LoopPoints loop{0, end};
    if (s.markedLoop && s.markedLoop->start < s.markedLoop->end && s.markedLoop->end <= end)
      loop = *s.markedLoop;
    // With toMs at 0 the loop is empty, 0 to 0, so repeat is dropped and the check below returns.
    s.repeat = repeat && loop.end > loop.start;
    s.loop = loop;
    if (s.position >= s.end && !s.repeat) {
      // Nothing left to play.
      if (s.mode == Mode::Playing) output_.Halt(s, Mode::Stopped);
      return mciOk;
    }
  }
  return output_.Start(stream_);
}

unsigned Player::WaitWhilePlaying() {
  auto lock = output_.Lock();
  return output_.WaitHeard(lock, *stream_);
}

void Player::Pause() {
  auto lock = output_.Lock();
  // A stopped stream must not become paused, or a later Resume would start it.
  if (stream_->mode == Mode::Playing) output_.Halt(*stream_, Mode::Paused);
}

void Player::Resume() {
  if (CurrentMode() == Mode::Paused) output_.Start(stream_);
}

void Player::Stop() {
  auto lock = output_.Lock();
  if (stream_->mode != Mode::Stopped) output_.Halt(*stream_, Mode::Stopped);
}

void Player::SeekMs(std::uint32_t ms) {
  // A place past the end is the end: the next position poll then sees the file finished.
  auto lock = output_.Lock();
  MoveTo(MsToFrame(ms));
}

void Player::SeekToEnd() {
  auto lock = output_.Lock();
  MoveTo(stream_->totalFrames);
}

void Player::SetFinished(std::function<void()> finished) {
  auto lock = output_.Lock();
  stream_->finishedHook = std::move(finished);
}

std::uint32_t Player::PositionMs() {
  auto lock = output_.Lock();
  const Stream& s = *stream_;
  // The division below can fall short of a length that was rounded up, so the end gives the full
  // length.
  if (s.position >= s.totalFrames) return s.lengthMs;
  std::uint64_t ms = s.position * 1000 / static_cast<std::uint64_t>(s.rate);
  return static_cast<std::uint32_t>(std::min<std::uint64_t>(ms, s.lengthMs));
}

Mode Player::CurrentMode() {
  auto lock = output_.Lock();
  return stream_->mode;
}

}  // namespace velok::mci
