#pragma once
// The player: the one set of transport operations that the play buttons, the play bar and the
// desktop's remote control all call. It starts and ends runs of the play chain, holds and plays
// on the file on the device, seeks in it, and says what it does: stopped, playing or paused, the
// position in the file and the entry playing.

#include <QObject>
#include <cstdint>
#include <functional>
#include <string>

#include "core/mainstate.h"

namespace velok {

namespace dialogs {
class TMKBoxDlg;
}
class PlaybackControl;
struct PlayTimers;

enum class PlayerState : std::uint8_t { Stopped, Playing, Paused };

class Player : public QObject {
  Q_OBJECT

 public:
  // leaveArchive closes the archive's view (ArchivePlayer::LeaveArchive) before a single entry
  // of another list plays; messages tells of an earlier run that would not stop.
  Player(PlayTimers& timers, RunFlags& run, PlayState& play, PlaybackControl& control,
         dialogs::TMKBoxDlg& messages, std::function<void()> leaveArchive);

  // "再生": the earlier run stops, and a run starts at the play position. False when no run
  // started (another start or the close is waiting, or the earlier run would not stop).
  bool Play();
  // The double click: the play position's entry alone; inArchive when it is one of the open
  // archive's entries, else the archive is left.
  bool PlayEntry(bool inArchive);
  // The play bar's "■": the device holds the file where it is.
  void Pause();
  // The file held by Pause or a seek plays on at the next poll.
  void Resume();
  // "中断".
  void Stop();
  // "Skip" and "BS": the run moves one entry on or back; without a run, one starts.
  void Next();
  void Previous();
  // The play bar's step nearest below ms; the device holds there until the poll that comes at
  // once plays on.
  void SeekTo(std::int64_t ms);
  // The remote's seek: to ms exactly (0 to the length). A file playing plays on from there at
  // once; one held stays held.
  void SeekExactly(std::int64_t ms);

  // The play order ("連続", "逆連", "単独", "ﾗﾝﾀﾞﾑ") and endless play ("無限@").
  Step PlayStep() const { return play_.PlayStep; }
  void SetPlayStep(Step step);
  bool Endless() const { return play_.Options.Endless; }
  void SetEndless(bool endless);
  // The sound output's volume, 0 to 1; a value outside is taken as the nearer end, and one that
  // is no number is ignored.
  double Volume() const;
  void SetVolume(double volume);

  PlayerState State() const { return state_; }
  // The file on the device ("" between runs) and its length and position in milliseconds.
  const std::string& Entry() const { return entry_; }
  std::int32_t Length() const { return play_.TrackLength; }
  // Asked of the device while a file is open, so that a remote reads where the music is and not
  // where the last poll found it; the last known position between files.
  std::int64_t Position() const;

 Q_SIGNALS:
  void StateChanged(PlayerState state);
  void EntryChanged(const std::string& entry);
  void PositionChanged(std::int64_t ms);
  // A seek was sent: the device is at ms.
  void Seeked(std::int64_t ms);
  // The play order was set, by SetPlayStep or a single entry's play.
  void PlayStepChanged(Step step);
  // Endless play was switched on or off.
  void EndlessChanged(bool endless);
  void VolumeChanged(double volume);
  // A run begins (the window's focus and minimizing follow it).
  void RunStarting();

 private:
  // Waits until the earlier run has stopped; false when it would not.
  bool StopEarlierRun();
  void BeginRun();
  void SetState(PlayerState state);
  void SetPosition(std::int64_t ms);
  void SetEntry(const std::string& entry);

  PlayTimers& timers_;
  RunFlags& run_;
  PlayState& play_;
  PlaybackControl& control_;
  dialogs::TMKBoxDlg& messages_;
  std::function<void()> leaveArchive_;
  PlayerState state_ = PlayerState::Stopped;
  std::string entry_;
  std::int64_t position_ = 0;
};

}  // namespace velok
