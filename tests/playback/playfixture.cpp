/*
 * Gives the playback tests a real main window over temporary drives and makes the music files it
 * plays. SetUp points SDL's disk driver at a temporary file, and a test then writes its files and
 * settings before Start builds the window. From there the timers drive the run while the test
 * waits in WaitIdle, then checks the started names or the bytes written.
 */
#include "playfixture.h"

#include <cmath>
#include <cstdlib>
#include <fstream>
#include <sstream>

#include "platform/dos/pathtext.h"
#include "platform/mci/mci.h"
#include "platform/mci/smfwriter.h"
#include "playback/playbackcontrol.h"
#include "playback/sequencer.h"

namespace velok::test {

void PlayFixture::SetUp() {
  audioFile_ = audioDir_.filePath(QStringLiteral("out.raw")).toStdString();
  setenv("SDL_DISKAUDIOFILE", audioFile_.c_str(), 1);
  setenv("SDL_DISKAUDIODELAY", "0", 1);
  drives.MakeDir("c/MUSIC");
}

// Some tests call this between cases, so it runs again at the end; the check on form lets the
// second call skip the window.
void PlayFixture::TearDown() {
  if (form) {
    timers().SetPollIntervals(10, 5);
    sequencer().Button5Click();
    WaitIdle(5000);
    form.reset();
  }
  mci::mciSendString("close all", nullptr, 0, 0);
}

void PlayFixture::WriteIni(const std::string& lines) {
  drives.WriteFile("c/WINDOWS/VELOK.INI", "[system]\r\nVersion=16\r\nTEMPLZH=" + workFolder_ +
                                              "\r\nCPATH=C:\\MUSIC\r\n" + lines);
}

TForm1& PlayFixture::Start() {
  form = std::make_unique<TForm1>();
  for (QTimer* t : {&timers().Timer2, &timers().Timer4, &timers().Timer11, &timers().TimerRetry})
    t->setInterval(1);
  timers().SetPollIntervals(10, 5);
  // With the form as context, the connection ends with it, so a later Start does not record each
  // name twice.
  QObject::connect(&playbackControl(), &PlaybackControl::FileStarted, form.get(),
                   [this](const std::string& path) {
                     started_.push_back(sjis::ToHost(dos::UpperCaseName(dos::FileNamePart(path))));
                     if (onStart_) onStart_(static_cast<int>(started_.size()));
                   });
  form->show();
  return *form;
}

std::string PlayFixture::Wav(const std::string& rel, int ms) const {
  return drives.WriteFile("c/" + rel, WavBytes(ms));
}

namespace {

std::vector<std::int16_t> Tone(int rate, int ms) {
  std::vector<std::int16_t> samples(static_cast<std::size_t>(rate * ms / 1000));
  // The phase moves 0.3 radian a sample, so pitch follows the rate: about 382 Hz at 8000, 2292 Hz
  // at 48000.
  for (std::size_t i = 0; i < samples.size(); ++i)
    samples[i] = static_cast<std::int16_t>(8000 * std::sin(static_cast<double>(i) * 0.3));
  return samples;
}

}  // namespace

std::string PlayFixture::WavBytes(int ms) {
  return mci::WavPcm16(8000, 1, Tone(8000, ms));
}

std::string PlayFixture::EncodedBytes(Codec codec, int ms) {
  const int rate = codec == Codec::Opus ? 48000 : 8000;
  return Encoded(codec, rate, 1, Tone(rate, ms));
}

std::string PlayFixture::Midi(const std::string& rel, int ms) const {
  // 480 ticks a quarter at 500000 µs a quarter: one tick is 1/960 s.
  mci::SmfWriter smf(480);
  const int track = smf.AddTrack();
  smf.Tempo(track, 0, 500000);
  smf.Note(track, 0, 96, 0, 60, 100);
  // Widened before multiplying, as ms * 960 would overflow an int past about 37 minutes; 40 ms
  // gives 38 ticks, rounded down.
  smf.EndAt(static_cast<std::uint32_t>(static_cast<long long>(ms) * 960 / 1000));
  return drives.WriteFile("c/" + rel, smf.Bytes());
}

// Playing clears at once on a stop while chain timers may still be armed, so both are checked.
bool PlayFixture::Idle() {
  return !st().run.Playing && !timers().Timer1.isActive() && !timers().ChainArmed();
}

bool PlayFixture::WaitIdle(int timeoutMs) {
  return WaitUntil([this] { return Idle(); }, timeoutMs);
}

std::string PlayFixture::Audio() const {
  std::ifstream in(audioFile_, std::ios::binary);
  std::ostringstream s;
  s << in.rdbuf();
  return s.str();
}

// audioFile_ stays unchanged, so Audio still reads what was written before the failure.
void PlayFixture::SoundOutputFails(bool fails) {
  const std::string file =
      fails ? audioDir_.filePath(QStringLiteral("gone/out.raw")).toStdString() : audioFile_;
  setenv("SDL_DISKAUDIOFILE", file.c_str(), 1);
}

}  // namespace velok::test
