#pragma once
// The main window on a temporary drive map with real short music files, its play chain running
// on real timers with short intervals, and SDL's disk driver taking the sound.

#include <QTemporaryDir>
#include <functional>
#include <string>
#include <vector>

#include "encodedaudio.h"
#include "mainwindow.h"

namespace velok::test {

class PlayFixture : public MainWindowTest {
 protected:
  void SetUp() override;
  void TearDown() override;

  // VELOK.INI: version 16, the work folder workFolder_ (so nothing is asked), the file list in
  // C:\MUSIC, and the given lines.
  void WriteIni(const std::string& lines);
  // Builds the window and shortens its chain: 1 ms steps (the pause after a failed sound output
  // too), polls every 10 ms (5 ms while a stop
  // is awaited). The window is shown, as a user sees it.
  TForm1& Start();
  // A 16-bit mono WAV of a tone, ms long, at c/<rel>; returns its host path.
  std::string Wav(const std::string& rel, int ms) const;
  static std::string WavBytes(int ms);
  // The same tone, ms long, in a compressed format (Opus at 48 kHz, the others at 8 kHz).
  static std::string EncodedBytes(Codec codec, int ms);
  // A MIDI file whose music ends at ms (one short note at the start).
  std::string Midi(const std::string& rel, int ms) const;
  // Runs the event loop until no run is going and no chain step is armed; false on timeout.
  bool WaitIdle(int timeoutMs = 20000);
  bool Idle();
  // The bytes SDL's disk driver has written so far.
  std::string Audio() const;
  // The sound output cannot be opened (the disk driver's file lies in a folder that is not
  // there), as when the sound server has gone; or it can again.
  void SoundOutputFails(bool fails);

  std::string workFolder_ = "C:\\WINDOWS";
  // Upper-case file names of the files started, in order.
  std::vector<std::string> started_;
  // Called after each start with the number of files started so far.
  std::function<void(int)> onStart_;

 private:
  QTemporaryDir audioDir_;
  std::string audioFile_;
};

}  // namespace velok::test
