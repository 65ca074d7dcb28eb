#pragma once
// The player and the desktop's remote control without a main window: the player over the real
// device half of the play chain (PlaybackControl's open and polls, SDL's disk driver taking the
// sound) and a play list of real WAV files on a temporary drive map, whose entries the list half
// of the chain steps through with the chain's own decisions. Polls come only when a test asks
// for one, at once while a stop is awaited, or when a seek plays on; a file ends by itself when
// its device tells so, at a real-time pace, so every state holds until a request or the end of
// a file changes it.

#include <gtest/gtest.h>
#include <QLabel>
#include <QScrollBar>
#include <QTemporaryDir>
#include <QWidget>
#include <string>
#include <vector>

#include "core/mainstate.h"
#include "dialogs/mkbox.h"
#include "mpris/mediaplayer.h"
#include "playback/playbackcontrol.h"
#include "playback/player.h"
#include "playback/playtimers.h"
#include "tempdrives.h"
#include "ui/windowcaption.h"

namespace velok::test {

class PlayerChain : public ::testing::Test {
 protected:
  // Three WAV files of kWavMs each in C:\MUSIC, played in order (連続).
  static constexpr int kWavMs = 20000;
  PlayerChain();
  void TearDown() override;

  // The three files, each ms long.
  void WriteFiles(int ms);
  // The entry of the play list the next run starts at.
  void SetPlayPosition(int position) { position_ = position; }
  // The upper-case file name of the player's entry ("" when none).
  std::string EntryName() const;
  // Runs the event loop until the remote's requests have run and no chain step but the poll is
  // armed, and a quick poll asked for has been made; false on timeout.
  bool Settle();
  // The position poll, as its timer makes it once a second, once the chain has settled.
  void Poll();
  // Starts a run and waits for its first file.
  void StartRun();
  // "中断", and the polls until the run has ended.
  void StopRun();

  QTemporaryDir audioDir_;
  TempDrives drives_;
  std::vector<std::string> entries_;  // DOS paths
  PlayTimers timers_{nullptr};
  RunFlags run_;
  PlayState play_;
  QWidget window_;
  QWidget panelParent_;
  QLabel label5_, label6_;
  QWidget* panelBar_;
  QScrollBar scrollBar1_;
  WindowCaption caption_{window_};
  dialogs::TMKBoxDlg messages_;
  PlaybackControl control_;
  int archivesLeft_ = 0;
  Player player_;
  int quits_ = 0;
  MediaPlayer remote_;

 private:
  void Timer2Timer();
  void Timer4Timer();
  int position_ = 0;
};

}  // namespace velok::test
