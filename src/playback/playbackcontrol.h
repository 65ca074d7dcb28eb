#pragma once
// Playback control: opening and starting the chosen file (Timer11), polling its position once a
// second and ending it (Timer3) at once when the device tells that it has finished, the time
// labels, the end of a run, and the one place the device commands are sent. The one device is
// always the alias kDeviceAlias.

#include <QObject>
#include <cstdint>
#include <optional>
#include <string>
#include <string_view>

class QLabel;
class QScrollBar;
class QTimer;
class QWidget;

namespace velok {

struct PlayState;
struct PlayTimers;
struct RunFlags;
class WindowCaption;

// The alias of the one device every command names.
inline constexpr std::string_view kDeviceAlias = "Zorpa";
// "verb Zorpa rest": a command to the device (rest empty: the verb and the alias alone).
std::string DeviceCommand(std::string_view verb, std::string_view rest = {});

struct PlaybackControls {
  QLabel *Label5, *Label6;  // total and elapsed seconds, set at the open and each poll
  QWidget* PanelBar;        // the play bar, shown while a file plays when the options say so
  QScrollBar* ScrollBar1;   // its position: range and scale set at the open, moved by each poll
};

// What the device answered to one command.
struct MciAnswer {
  std::uint16_t result = 0;  // 0 when the command succeeded
  std::string text;          // the return text
};

class PlaybackControl : public QObject {
  Q_OBJECT

 public:
  PlaybackControl(const PlaybackControls& controls, PlayTimers& timers, RunFlags& run,
                  PlayState& play, WindowCaption& caption);

  void Timer11Timer();
  void Timer3Timer();
  // Ends the run: the bar hides, Playing is cleared, the caption goes back to IdleTitle.
  void StopPlayback();
  // A file that plays (its poll armed) gets that poll now, which ends it when a stop is asked
  // for: the device's close returns once its fade has been heard. False when no file is open.
  bool PollNow();
  // The play bar comes or goes.
  void ShowBar(bool shown);

  // callbackWindow is what the device tells a notification with. Any command but a status or a
  // set supersedes the notification of the last play.
  MciAnswer Send(std::string_view command, std::uintptr_t callbackWindow = 0);
  // "play Zorpa", asking to be told of the end; "repeat" too when the file started repeating.
  MciAnswer PlayOn();
  // Where the file on the device stands now, in milliseconds; nullopt when none is open.
  std::optional<std::int32_t> DevicePosition();

  // "Open" + the path as one quoted file name + " alias Zorpa wait"; empty when the path cannot
  // be passed as one file name (it holds a double quote, or the command would pass 255 bytes).
  static std::string OpenCommand(std::string_view path);

 Q_SIGNALS:
  // Timer11 has started CurrentFile (the file history and the player follow).
  void FileStarted(const std::string& path);
  // Timer3 has read TrackPosition.
  void Polled();
  // Timer3 has played on a file held by a pause or a seek.
  void Resumed();
  // StopPlayback ended the run.
  void RunEnded();
  // Timer11 found no sound output in a run that has had none: the chain stops there, for the
  // sequencer to say so and end the run.
  void NoSoundOutput();

 private:
  // Closes the device; next goes on with the chain.
  void GiveUpFile(QTimer& next);
  // The device tells that the play given id has played to its end.
  void DeviceFinished(std::uintptr_t id);

  PlaybackControls ui_;
  PlayTimers& timers_;
  RunFlags& run_;
  PlayState& play_;
  WindowCaption& caption_;
  std::uintptr_t notifyId_ = 0;  // the last play's, 0 once a command superseded it
  bool finished_ = false;        // the device has told of the end of the file open
  bool repeating_ = false;       // the file open plays over and over: "単独" with endless play
};

}  // namespace velok
