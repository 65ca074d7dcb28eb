#include "playerchain.h"

#include <QTest>
#include <cmath>
#include <cstdlib>

#include "platform/dos/pathtext.h"
#include "platform/mci/mci.h"
#include "platform/mci/smfwriter.h"
#include "playback/playchain.h"

namespace velok::test {
namespace {

// A 16-bit mono tone of ms at 8000 Hz.
std::string Tone(int ms) {
  constexpr int kRate = 8000;
  std::vector<std::int16_t> samples(static_cast<std::size_t>(kRate * ms / 1000));
  for (std::size_t i = 0; i < samples.size(); ++i)
    samples[i] = static_cast<std::int16_t>(8000 * std::sin(static_cast<double>(i) * 0.3));
  return mci::WavPcm16(kRate, 1, samples);
}

}  // namespace

PlayerChain::PlayerChain()
    : panelBar_(new QWidget(&panelParent_)),
      control_(PlaybackControls{.Label5 = &label5_,
                                .Label6 = &label6_,
                                .PanelBar = panelBar_,
                                .ScrollBar1 = &scrollBar1_},
               timers_, run_, play_, caption_),
      player_(timers_, run_, play_, control_, messages_, [this] { ++archivesLeft_; }),
      remote_(&window_, player_, [this] { ++quits_; }) {
  setenv("SDL_DISKAUDIOFILE", audioDir_.filePath(QStringLiteral("out.raw")).toUtf8().constData(),
         1);
  // The driver's real-time pace: a file ends by itself, and its device tells so, only once its
  // time has passed.
  unsetenv("SDL_DISKAUDIODELAY");
  for (const char* name : {"ONE.WAV", "TWO.WAV", "THREE.WAV"})
    entries_.push_back(std::string("C:\\MUSIC\\") + name);
  WriteFiles(kWavMs);
  play_.PlayStep = Step::Sequential;
  for (QTimer* t : {&timers_.Timer2, &timers_.Timer4, &timers_.Timer11, &timers_.TimerRetry})
    t->setInterval(1);
  timers_.SetPollIntervals(600000, 1);
  QObject::connect(&timers_.Timer2, &QTimer::timeout, &timers_.Timer2, [this] { Timer2Timer(); });
  QObject::connect(&timers_.Timer4, &QTimer::timeout, &timers_.Timer4, [this] { Timer4Timer(); });
}

void PlayerChain::WriteFiles(int ms) {
  for (const char* name : {"ONE.WAV", "TWO.WAV", "THREE.WAV"})
    drives_.WriteFile(std::string("c/MUSIC/") + name, Tone(ms));
}

void PlayerChain::TearDown() {
  StopRun();
  mci::mciSendString("close all", nullptr, 0, 0);
}

void PlayerChain::StopRun() {
  player_.Stop();
  EXPECT_TRUE(QTest::qWaitFor(
      [&] {
        control_.PollNow();
        return !timers_.ChainArmed();
      },
      10000));
}

// The list half of the chain over entries_: the entry at the play position goes to the open.
void PlayerChain::Timer2Timer() {
  timers_.Timer2.stop();
  if (run_.StopRequested) {
    control_.StopPlayback();
    return;
  }
  play_.CurrentFile = entries_[static_cast<std::size_t>(position_)];
  timers_.Timer11.start();
}

// The advance by the play order, as the list half of the chain makes it.
void PlayerChain::Timer4Timer() {
  timers_.Timer4.stop();
  if (run_.StopRequested) {
    control_.StopPlayback();
    return;
  }
  if (play_.PlayStep != Step::Single) {
    const playchain::NextPosition next = playchain::StepFrom(
        position_, static_cast<int>(entries_.size()), play_.PlayStep, play_.SkipRequest);
    position_ = next.position;
  }
  play_.SkipRequest = Skip::EndOfFile;
  timers_.Timer2.start();
}

std::string PlayerChain::EntryName() const {
  return player_.Entry().empty() ? "" : dos::UpperCaseName(dos::FileNamePart(player_.Entry()));
}

bool PlayerChain::Settle() {
  // The remote's requests run from the event loop first.
  QTest::qWait(1);
  return QTest::qWaitFor(
      [&] {
        return !timers_.Timer2.isActive() && !timers_.Timer4.isActive() &&
               !timers_.Timer11.isActive() && !timers_.TimerRetry.isActive() &&
               timers_.Timer3.interval() == timers_.PollInterval();
      },
      10000);
}

void PlayerChain::Poll() {
  ASSERT_TRUE(Settle());
  ASSERT_TRUE(control_.PollNow());
  ASSERT_TRUE(Settle());
}

void PlayerChain::StartRun() {
  ASSERT_TRUE(player_.Play());
  ASSERT_TRUE(Settle());
  ASSERT_EQ(player_.State(), PlayerState::Playing);
}

}  // namespace velok::test
