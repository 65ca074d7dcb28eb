/*
 * Describes to Qt's meta-object system what appears on the bus: the class info gives the interface
 * name, the declared properties become D-Bus properties, and the public slots and the signals
 * become its methods and signals. Renaming any of these therefore changes the interface that
 * clients see. Both classes hand their work to the MediaPlayer given at construction, and answer
 * on their own only where the value is fixed.
 */
#pragma once
// The two D-Bus interfaces of the MPRIS 2 object /org/mpris/MediaPlayer2, each a thin adaptor
// over the media player: org.mpris.MediaPlayer2 (the application) and
// org.mpris.MediaPlayer2.Player (the transport). The rate is fixed at 1: the program plays at
// none other.

#include <QDBusAbstractAdaptor>
#include <QDBusObjectPath>
#include <QStringList>
#include <QVariantMap>

namespace velok {

class MediaPlayer;

class MprisRoot : public QDBusAbstractAdaptor {
  Q_OBJECT
  Q_CLASSINFO("D-Bus Interface", "org.mpris.MediaPlayer2")
  Q_PROPERTY(bool CanQuit READ CanQuit)
  Q_PROPERTY(bool CanRaise READ CanRaise)
  Q_PROPERTY(bool HasTrackList READ HasTrackList)
  Q_PROPERTY(QString Identity READ Identity)
  Q_PROPERTY(QString DesktopEntry READ DesktopEntry)
  Q_PROPERTY(QStringList SupportedUriSchemes READ SupportedUriSchemes)
  Q_PROPERTY(QStringList SupportedMimeTypes READ SupportedMimeTypes)

 public:
  // player also becomes the QObject parent: it owns the adaptor, which must therefore be created
  // with new and not deleted elsewhere.
  explicit MprisRoot(MediaPlayer* player);

  bool CanQuit() const { return true; }
  bool CanRaise() const { return true; }
  bool HasTrackList() const { return false; }
  QString Identity() const;
  // The menu entry the install puts in share/applications, which the application names itself
  // by (its app id).
  QString DesktopEntry() const;
  // Empty lists tell clients that there is nothing to hand to OpenUri, which does nothing.
  QStringList SupportedUriSchemes() const { return {}; }
  QStringList SupportedMimeTypes() const { return {}; }

 public Q_SLOTS:
  void Raise();
  void Quit();

 private:
  // Not owned; as the parent it outlives the adaptor.
  MediaPlayer* player_;
};

class MprisPlayer : public QDBusAbstractAdaptor {
  Q_OBJECT
  Q_CLASSINFO("D-Bus Interface", "org.mpris.MediaPlayer2.Player")
  Q_PROPERTY(QString PlaybackStatus READ PlaybackStatus)
  Q_PROPERTY(QString LoopStatus READ LoopStatus WRITE SetLoopStatus)
  Q_PROPERTY(bool Shuffle READ Shuffle WRITE SetShuffle)
  Q_PROPERTY(double Rate READ Rate WRITE SetRate)
  Q_PROPERTY(QVariantMap Metadata READ Metadata)
  Q_PROPERTY(double Volume READ Volume WRITE SetVolume)
  Q_PROPERTY(qlonglong Position READ Position)
  Q_PROPERTY(double MinimumRate READ Rate)
  Q_PROPERTY(double MaximumRate READ Rate)
  Q_PROPERTY(bool CanGoNext READ CanGoNext)
  Q_PROPERTY(bool CanGoPrevious READ CanGoNext)
  Q_PROPERTY(bool CanPlay READ CanPlay)
  Q_PROPERTY(bool CanPause READ CanPause)
  Q_PROPERTY(bool CanSeek READ CanSeek)
  Q_PROPERTY(bool CanControl READ CanControl)

 public:
  explicit MprisPlayer(MediaPlayer* player);

  QString PlaybackStatus() const;
  QString LoopStatus() const;
  void SetLoopStatus(const QString& status);
  bool Shuffle() const;
  void SetShuffle(bool shuffle);
  double Rate() const { return 1.0; }
  // A written rate is accepted and dropped, so Rate goes on reading 1.0, the same value given as
  // minimum and maximum.
  void SetRate(double) {}
  QVariantMap Metadata() const;
  double Volume() const;
  void SetVolume(double volume);
  // Must stay a 64-bit type, as the standard gives times as D-Bus int64.
  qlonglong Position() const;
  bool CanGoNext() const;
  bool CanPlay() const;
  bool CanPause() const;
  bool CanSeek() const;
  // By the standard, false here would tell clients to treat the other Can properties as false too.
  bool CanControl() const { return true; }

 public Q_SLOTS:
  void Next();
  void Previous();
  void Pause();
  void PlayPause();
  void Stop();
  void Play();
  // The parameter names show up in the introspection data, hence the standard's capitals.
  void Seek(qlonglong Offset);
  void SetPosition(const QDBusObjectPath& TrackId, qlonglong Position);
  void OpenUri(const QString&) {}

 Q_SIGNALS:
  void Seeked(qlonglong Position);

 private:
  MediaPlayer* player_;
};

}  // namespace velok
