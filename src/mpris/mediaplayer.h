#pragma once
// The desktop's remote control: the MPRIS 2 media player interface on the session bus, under
// org.mpris.MediaPlayer2.velok (the copy numbered 1) or org.mpris.MediaPlayer2.velok.instanceN
// (copy N). Media keys, playerctl and the desktop's player widgets press the program's own
// buttons through it: "再生", the play bar's "■" and its resume, "中断", "Skip" and "BS". What it
// reports comes from the play state and the device: the file as the caption names it, its
// length and position in microseconds. Without a session bus the program runs as before.

#include <QDBusObjectPath>
#include <QObject>
#include <QTimer>
#include <QVariantMap>
#include <functional>

class QPushButton;
class QScrollBar;
class QWidget;

namespace velok {

class PlayBar;
class PlaybackControl;
struct PlayState;
struct RunFlags;
class Sequencer;

struct MediaPlayerControls {
  QWidget* window;                            // raised on request
  QPushButton *Button2, *Button3, *Button10;  // "再生", "BS", "Skip": the senders
  QScrollBar* ScrollBar1;                     // the play bar a seek moves
};

class MediaPlayer : public QObject {
  Q_OBJECT

 public:
  MediaPlayer(const MediaPlayerControls& controls, const RunFlags& run, PlayState& play,
              Sequencer& sequencer, PlayBar& playBar, PlaybackControl& control,
              std::function<void()> quit);
  ~MediaPlayer() override;

  // Takes the bus name of the copy numbered instance. False without a session bus or when the
  // name is someone else's; the program goes on without.
  bool Register(int instance);
  QString BusName() const { return busName_; }

  // org.mpris.MediaPlayer2. Every action runs from the event loop once the call is answered,
  // as a click would: the handlers wait for the chain, and the caller must not wait for them.
  void Raise();
  void Quit();
  // org.mpris.MediaPlayer2.Player.
  void PlayPause();
  void Play();
  void Pause();
  void Stop();
  void Next();
  void Previous();
  void Seek(qlonglong offsetUs);
  void SetPosition(const QDBusObjectPath& track, qlonglong positionUs);

  QString PlaybackStatus() const;  // "Playing", "Paused" or "Stopped"
  QVariantMap Metadata() const;
  qlonglong Position() const;  // microseconds
  bool CanSeek() const;

 Q_SIGNALS:
  void Seeked(qlonglong positionUs);

 private:
  void Later(std::function<void()> step);
  bool DeviceHalted() const;
  // Moves the play bar to ms as a drag of its thumb does.
  void SeekTo(qlonglong ms);
  QDBusObjectPath TrackId() const;
  // Sends PropertiesChanged for the status and metadata that changed since the last look.
  void Announce();

  MediaPlayerControls ui_;
  const RunFlags& run_;
  PlayState& play_;
  Sequencer& sequencer_;
  PlayBar& playBar_;
  PlaybackControl& control_;
  std::function<void()> quit_;
  QString busName_;
  QTimer watch_;
  QString lastStatus_;
  QVariantMap lastMetadata_;
  int track_ = 0;  // counts the files started, for the track ids
};

}  // namespace velok
