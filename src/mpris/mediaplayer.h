#pragma once
// The desktop's remote control: the MPRIS 2 media player interface on the session bus, under
// org.mpris.MediaPlayer2.velok (the copy numbered 1) or org.mpris.MediaPlayer2.velok.instanceN
// (copy N). Media keys, playerctl and the desktop's player widgets call the player through it,
// as "再生", the play bar's "■" and its resume, "中断", "Skip" and "BS" do, and sets the play
// order, endless play and the output's volume as the radio group and "無限@" do. What it reports
// is the player's: its state, the file playing (its own title and artist where it names them, else
// its name as the caption shows it; its folder as the album), its length and position in
// microseconds. Without a session bus the program runs as before.

#include <QDBusObjectPath>
#include <QObject>
#include <QVariantMap>
#include <functional>

#include "platform/mci/songinfo.h"

class QWidget;

namespace velok {

class Player;

class MediaPlayer : public QObject {
  Q_OBJECT

 public:
  // window is raised on request; quit ends the program.
  MediaPlayer(QWidget* window, Player& player, std::function<void()> quit);
  ~MediaPlayer() override;

  // Takes the bus name of the copy numbered instance. False without a session bus or when the
  // name is someone else's; the program goes on without.
  bool Register(int instance);
  QString BusName() const { return busName_; }

  // org.mpris.MediaPlayer2. Every action runs from the event loop once the call is answered,
  // as a click would: the player waits for the chain, and the caller must not wait for it.
  void Raise();
  void Quit();
  // org.mpris.MediaPlayer2.Player.
  void PlayPause();
  void Play();
  void Pause();
  void Stop();
  void Next();
  void Previous();
  // To the millisecond, not the play bar's steps; a file playing plays on from there at once.
  void Seek(qlonglong offsetUs);
  void SetPosition(const QDBusObjectPath& track, qlonglong positionUs);

  QString PlaybackStatus() const;  // "Playing", "Paused" or "Stopped"
  QVariantMap Metadata() const;
  qlonglong Position() const;  // microseconds
  // "None" with endless play off; with it on, "Track" in the single order (単独), which plays its
  // entry again, "Playlist" in the others. Setting "Playlist" in 単独 takes 連続; another value
  // is ignored.
  QString LoopStatus() const;
  void SetLoopStatus(const QString& status);
  // The random order (ﾗﾝﾀﾞﾑ); off leaves it for 連続.
  bool Shuffle() const;
  void SetShuffle(bool shuffle);
  double Volume() const;
  void SetVolume(double volume);
  // In 単独 neither Skip nor BS leave the entry.
  bool CanGoNext() const;
  bool CanPlay() const { return true; }  // a run starts, a held file plays on
  bool CanPause() const;                 // a file is there to hold
  bool CanSeek() const;

 Q_SIGNALS:
  void Seeked(qlonglong positionUs);
  // org.freedesktop.DBus.Properties.PropertiesChanged of the player's interface: the status and
  // metadata that changed, sent on the bus once registered.
  void PropertiesChanged(const QVariantMap& changed);

 private:
  void Later(std::function<void()> step);
  QDBusObjectPath TrackId() const;
  // Every property the desktop follows, by name.
  QVariantMap Followed() const;
  // Announces the properties that changed since the last announcement.
  void Announce();
  void SendOnBus(const QVariantMap& changed) const;

  QWidget* window_;  // the main window: Raise shows it and brings it to the front
  Player& player_;
  std::function<void()> quit_;
  QString busName_;
  QVariantMap announced_;
  int track_ = 0;       // counts the files started, for the track ids
  mci::SongInfo song_;  // what the file playing names itself
};

}  // namespace velok
