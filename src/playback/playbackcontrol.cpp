#include "playback/playbackcontrol.h"

#include <QLabel>
#include <QScrollBar>
#include <algorithm>
#include <charconv>

#include "core/mainstate.h"
#include "platform/dos/asciicase.h"
#include "platform/mci/mci.h"
#include "playback/devicenotices.h"
#include "playback/playchain.h"
#include "playback/playtimers.h"
#include "ui/text.h"
#include "ui/windowcaption.h"

namespace velok {
namespace {

// The device's return buffer holds 30 bytes.
constexpr unsigned kReturnSize = 30;

// A decimal answer of the device; anything that is not a number counts as 0.
std::int32_t ToNumber(const std::string& text) {
  std::int32_t value = 0;
  const char* end = text.data() + text.size();
  const auto [ptr, ec] = std::from_chars(text.data(), end, value);
  return ec == std::errc() && ptr == end ? value : 0;
}

// A status or a set asks; every other command moves or halts the device.
bool Asks(std::string_view command) {
  const std::string verb = dos::AsciiLower(command.substr(0, command.find(' ')));
  return verb == "status" || verb == "set";
}

}  // namespace

std::string DeviceCommand(std::string_view verb, std::string_view rest) {
  std::string command = std::string(verb) + " " + std::string(kDeviceAlias);
  if (!rest.empty()) command += " " + std::string(rest);
  return command;
}

PlaybackControl::PlaybackControl(const PlaybackControls& controls, PlayTimers& timers,
                                 RunFlags& run, PlayState& play, WindowCaption& caption)
    : ui_(controls), timers_(timers), run_(run), play_(play), caption_(caption) {
  QObject::connect(&timers_.Timer11, &QTimer::timeout, &timers_.Timer11,
                   [this] { Timer11Timer(); });
  QObject::connect(&timers_.Timer3, &QTimer::timeout, &timers_.Timer3, [this] { Timer3Timer(); });
  QObject::connect(&timers_.TimerRetry, &QTimer::timeout, &timers_.TimerRetry, [this] {
    timers_.TimerRetry.stop();
    timers_.Timer4.start();
  });
  QObject::connect(&DeviceNotices::Instance(), &DeviceNotices::Finished, this,
                   [this](std::uintptr_t id) { DeviceFinished(id); });
}

std::optional<std::int32_t> PlaybackControl::DevicePosition() {
  const MciAnswer position = Send(DeviceCommand("status", "position"));
  if (position.result != 0) return std::nullopt;
  return ToNumber(position.text);
}

MciAnswer PlaybackControl::Send(std::string_view command, std::uintptr_t callbackWindow) {
  if (!Asks(command)) notifyId_ = 0;
  MciAnswer answer;
  answer.result = static_cast<std::uint16_t>(
      mci::mciSendString(ShortString(command).str(), &answer.text, kReturnSize, callbackWindow));
  return answer;
}

MciAnswer PlaybackControl::PlayOn() {
  const std::uintptr_t id = DeviceNotices::NextId();
  const MciAnswer answer = Send(DeviceCommand("play", repeating_ ? "repeat notify" : "notify"), id);
  if (answer.result == 0) notifyId_ = id;
  return answer;
}

void PlaybackControl::DeviceFinished(std::uintptr_t id) {
  // A notification of a play superseded since, or of a file closed, is late: nothing follows.
  if (id != notifyId_ || !timers_.Timer3.isActive()) return;
  finished_ = true;
  Timer3Timer();
}

std::string PlaybackControl::OpenCommand(std::string_view path) {
  // The quotes keep blanks and words such as "alias" inside the one file name; a quote of its
  // own would end the name early, so such a path is not sent at all.
  if (path.find('"') != std::string_view::npos) return {};
  std::string command =
      "Open \"" + std::string(path) + "\" alias " + std::string(kDeviceAlias) + " wait";
  if (command.size() > ShortString::kMax) return {};
  return command;
}

void PlaybackControl::ShowBar(bool shown) {
  play_.BarShown = shown;
  ui_.PanelBar->setVisible(shown);
}

void PlaybackControl::StopPlayback() {
  ShowBar(false);
  run_.Playing = false;
  caption_.Set(Q(play_.IdleTitle));
  Q_EMIT RunEnded();
}

bool PlaybackControl::PollNow() {
  if (!timers_.Timer3.isActive()) return false;
  Timer3Timer();
  return true;
}

void PlaybackControl::GiveUpFile(QTimer& next) {
  Send(DeviceCommand("Close", "wait"));
  next.start();
}

void PlaybackControl::Timer11Timer() {
  timers_.Timer11.stop();

  // Open. A path that cannot be one file name fails like a file that cannot be opened.
  const std::string open = OpenCommand(play_.CurrentFile);
  if (open.empty() || Send(open).result != 0) {
    GiveUpFile(timers_.Timer4);
    return;
  }

  // The length in milliseconds, shown in seconds.
  Send(DeviceCommand("Set", "time format ms wait"));
  play_.TrackLength = ToNumber(Send(DeviceCommand("status", "length wait")).text);
  ui_.Label5->setText(QString::number(play_.TrackLength / 1000));
  ui_.Label6->setText(QStringLiteral("0"));

  // The play bar's range and scale.
  ui_.ScrollBar1->setMinimum(0);
  ui_.ScrollBar1->setValue(0);
  ui_.ScrollBar1->setMaximum(std::min(play_.TrackLength, 512));
  play_.BarScale = play_.TrackLength >= 512 ? play_.TrackLength / 512 : 1;
  play_.ResumePending = false;

  // Start: the device tells of the end. A single entry played endlessly repeats on the device, one
  // start that never ends by itself.
  finished_ = false;
  repeating_ = play_.PlayStep == Step::Single && play_.Options.Endless;
  // A run whose sound output never opened ends here: no file of it could be heard. One
  // that was heard has lost its output: the file is given up after a pause; the first such file
  // is skipped as any other, the next one is kept until the output comes back.
  if (const MciAnswer played = PlayOn(); played.result != 0) {
    const bool noOutput = played.result == mci::mciErrHardware;
    if (noOutput && !play_.OutputOpened) {
      Send(DeviceCommand("Close", "wait"));
      Q_EMIT NoSoundOutput();
      return;
    }
    if (noOutput) play_.HoldForDevice = ++play_.DeviceFailures > 1;
    GiveUpFile(noOutput ? timers_.TimerRetry : timers_.Timer4);
    return;
  }
  play_.DeviceFailures = 0;
  play_.OutputOpened = true;
  if (play_.Options.ShowPlayBar) ShowBar(true);
  play_.WrapGuard = playchain::FileStarted(play_.WrapGuard);
  timers_.Timer3.start();
  Q_EMIT FileStarted(play_.CurrentFile.str());
}

void PlaybackControl::Timer3Timer() {
  timers_.Timer3.stop();
  timers_.PollNormally();

  // Resume after a seek on the play bar.
  if (play_.ResumePending) {
    play_.ResumePending = false;
    PlayOn();
    timers_.Timer3.start();
    Q_EMIT Resumed();
    return;
  }

  // The position, shown in seconds and on the bar.
  const MciAnswer position = Send(DeviceCommand("status", "position"));
  if (position.result == 0) {
    play_.TrackPosition = ToNumber(position.text);
    if (play_.TrackPosition == 0) {
      ui_.Label6->setText(QStringLiteral("0"));
      ui_.ScrollBar1->setValue(0);
    } else {
      ui_.Label6->setText(QString::number(play_.TrackPosition / 1000));
      ui_.ScrollBar1->setValue(play_.TrackPosition / std::max(play_.BarScale, 1));
    }
    Q_EMIT Polled();
  }

  // The end of the file, reached (the device told of it, or the poll found it) or asked for.
  if (finished_ || play_.TrackPosition >= play_.TrackLength || run_.StopRequested ||
      play_.SkipRequest != Skip::EndOfFile || position.result != 0) {
    finished_ = false;
    ShowBar(false);
    ui_.PanelBar->parentWidget()->repaint(ui_.PanelBar->geometry());
    Send(DeviceCommand("Stop", "wait"));
    Send(DeviceCommand("seek", "to start wait"));
    Send(DeviceCommand("Close", "wait"));
    if (run_.StopRequested)
      StopPlayback();
    else
      timers_.Timer4.start();
    return;
  }

  timers_.Timer3.start();
}

}  // namespace velok
