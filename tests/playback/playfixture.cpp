#include "playfixture.h"

#include <QElapsedTimer>
#include <QTest>
#include <cmath>
#include <cstdlib>
#include <fstream>
#include <sstream>

#include "browser/paths.h"
#include "platform/mci/mci.h"
#include "platform/mci/smfwriter.h"
#include "playback/playbackcontrol.h"
#include "playback/sequencer.h"

namespace velok::test {

void PlayFixture::SetUp() {
  audioFile_ = audioDir_.filePath(QStringLiteral("out.raw")).toStdString();
  setenv("SDL_DISKAUDIOFILE", audioFile_.c_str(), 1);
  setenv("SDL_DISKAUDIODELAY", "0", 1);
  drives_.MakeDir("c/MUSIC");
}

void PlayFixture::TearDown() {
  if (form_) {
    form_->playbackControl->SetPollIntervals(10, 5);
    form_->sequencer->Button5Click();
    WaitIdle(5000);
    form_.reset();
  }
  mci::mciSendString("close all", nullptr, 0, 0);
}

void PlayFixture::WriteIni(const std::string& lines) {
  drives_.WriteFile("c/WINDOWS/VELOK.INI",
                    "[system]\r\nVersion=16\r\nTEMPLZH=C:\\WINDOWS\r\nCPATH=C:\\MUSIC\r\n" + lines);
}

TForm1& PlayFixture::Start() {
  form_ = std::make_unique<TForm1>();
  TForm1& f = *form_;
  for (QTimer* t : {&f.Timer2, &f.Timer4, &f.Timer11}) t->setInterval(1);
  f.playbackControl->SetPollIntervals(10, 5);
  f.playbackControl->FileStarted = [this](const std::string& path) {
    started_.push_back(sjis::ToHost(UpperCaseName(FileNamePart(path))));
    if (onStart_) onStart_(static_cast<int>(started_.size()));
  };
  f.show();
  return f;
}

std::string PlayFixture::Wav(const std::string& rel, int ms) const {
  constexpr int kRate = 8000;
  std::vector<std::int16_t> samples(static_cast<std::size_t>(kRate * ms / 1000));
  for (std::size_t i = 0; i < samples.size(); ++i)
    samples[i] = static_cast<std::int16_t>(8000 * std::sin(static_cast<double>(i) * 0.3));
  return drives_.WriteFile("c/" + rel, mci::WavPcm16(kRate, 1, samples));
}

std::string PlayFixture::Midi(const std::string& rel, int ms) const {
  // 480 ticks a quarter at 500000 µs a quarter: one tick is 1/960 s.
  mci::SmfWriter smf(480);
  const int track = smf.AddTrack();
  smf.Tempo(track, 0, 500000);
  smf.Note(track, 0, 96, 0, 60, 100);
  smf.EndAt(static_cast<std::uint32_t>(static_cast<long long>(ms) * 960 / 1000));
  return drives_.WriteFile("c/" + rel, smf.Bytes());
}

bool PlayFixture::Idle() const {
  const TForm1& f = *form_;
  return f.st.Playing == 0 && !f.Timer1.isActive() && !f.Timer2.isActive() &&
         !f.Timer3.isActive() && !f.Timer4.isActive() && !f.Timer11.isActive();
}

bool PlayFixture::WaitIdle(int timeoutMs) {
  QElapsedTimer clock;
  clock.start();
  while (!Idle()) {
    if (clock.elapsed() > timeoutMs) return false;
    QTest::qWait(2);
  }
  return true;
}

std::string PlayFixture::Audio() const {
  std::ifstream in(audioFile_, std::ios::binary);
  std::ostringstream s;
  s << in.rdbuf();
  return s.str();
}

}  // namespace velok::test
