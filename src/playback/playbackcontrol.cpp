#include "playback/playbackcontrol.h"

#include <algorithm>
#include <charconv>

#include "core/form1.h"
#include "memory/histories.h"
#include "platform/mci/mci.h"
#include "playback/sequencer.h"

namespace velok {
namespace {

// A decimal answer of the device; anything that is not a number counts as 0.
std::int32_t ToNumber(const std::string& text) {
  std::int32_t value = 0;
  const char* end = text.data() + text.size();
  const auto [ptr, ec] = std::from_chars(text.data(), end, value);
  return ec == std::errc() && ptr == end ? value : 0;
}

}  // namespace

PlaybackControl::PlaybackControl(TForm1& form) : f_(form) {
  QObject::connect(&f_.Timer11, &QTimer::timeout, &f_, [this] { Timer11Timer(); });
  QObject::connect(&f_.Timer3, &QTimer::timeout, &f_, [this] { Timer3Timer(); });
}

void PlaybackControl::SetPollIntervals(int pollMs, int quickPollMs) {
  pollMs_ = pollMs;
  quickPollMs_ = quickPollMs;
  f_.Timer3.setInterval(pollMs_);
}

std::uint16_t PlaybackControl::Send(std::string_view command) {
  auto& st = f_.st;
  st.MciCommand = command;
  st.MciResult = static_cast<std::uint16_t>(
      mci::mciSendString(st.MciCommand.str(), &st.MciReturn, st.MciReturnSize, 0));
  return st.MciResult;
}

std::string PlaybackControl::OpenCommand(std::string_view path) {
  // The quotes keep blanks and words such as "alias" inside the one file name; a quote of its
  // own would end the name early, so such a path is not sent at all.
  if (path.find('"') != std::string_view::npos) return {};
  std::string command = "Open \"" + std::string(path) + "\" alias Zorpa wait";
  if (command.size() > ShortString::kMax) return {};
  return command;
}

void PlaybackControl::GiveUpFile() {
  Send("Close Zorpa wait");
  f_.Timer4.start();
}

void PlaybackControl::Timer11Timer() {
  auto& st = f_.st;
  auto& ui = f_.ui;
  // 1.
  f_.Timer11.stop();

  // 2. Open. A path that cannot be one file name fails like a file that cannot be opened.
  const std::string open = OpenCommand(st.CurrentFile);
  if (open.empty()) {
    st.MciResult = mci::mciErrInvalidFile;
  } else {
    Send(open);
  }
  if (st.MciResult != 0) {
    GiveUpFile();
    return;
  }

  // 3. Length.
  Send("Set Zorpa time format ms wait");
  Send("status Zorpa length wait");
  st.TrackLength = ToNumber(st.MciReturn);

  // 4. Time labels.
  ui.Label5->setText(QString::number(st.TrackLength / 1000));
  ui.Label6->setText(QStringLiteral("0"));

  // 5. The play bar's range and scale.
  ui.ScrollBar1->setMinimum(0);
  ui.ScrollBar1->setValue(0);
  ui.ScrollBar1->setMaximum(std::min(st.TrackLength, 512));
  st.BarScale = st.TrackLength >= 512 ? st.TrackLength / 512 : 1;
  st.ResumePending = 0;

  // 6. Start.
  if (Send("play Zorpa") != 0) {
    GiveUpFile();
    return;
  }

  // 7.
  if (ui.SAISEIBAR->isChecked()) ui.PanelBar->show();
  // 8. A file has started in this run.
  st.WrapGuard |= 1;
  // 9.
  f_.histories->AddFileToHistory(st.CurrentFile.str());
  // 10.
  f_.Timer3.start();
  if (FileStarted) FileStarted(st.CurrentFile.str());
}

void PlaybackControl::Timer3Timer() {
  auto& st = f_.st;
  auto& ui = f_.ui;
  // 1.
  f_.Timer3.stop();
  if (f_.Timer3.interval() != pollMs_) f_.Timer3.setInterval(pollMs_);

  // 2. Resume after a seek on the play bar.
  if (st.ResumePending == 1) {
    st.ResumePending = 0;
    Send("play ZORPA");
    f_.Timer3.start();
    return;
  }

  // 3. Position.
  if (Send("status Zorpa position") == 0) {
    st.TrackPosition = ToNumber(st.MciReturn);
    if (st.TrackPosition == 0) {
      ui.Label6->setText(QStringLiteral("0"));
      ui.ScrollBar1->setValue(0);
    } else {
      ui.Label6->setText(QString::number(st.TrackPosition / 1000));
      ui.ScrollBar1->setValue(st.TrackPosition / std::max(st.BarScale, 1));
    }
  }

  // 4. The end of the file, reached or asked for.
  if (st.TrackPosition >= st.TrackLength || st.StopRequested == 1 || st.SkipRequest != 1 ||
      st.MciResult != 0) {
    ui.PanelBar->hide();
    ui.PanelBar->parentWidget()->repaint(ui.PanelBar->geometry());
    Send("Stop Zorpa wait");
    Send("seek Zorpa to start wait");
    Send("Close Zorpa wait");
    if (st.StopRequested == 1)
      f_.sequencer->StopPlayback();
    else
      f_.Timer4.start();
    return;
  }

  // 5.
  f_.Timer3.start();
}

}  // namespace velok
