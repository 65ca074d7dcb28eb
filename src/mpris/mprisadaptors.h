/*
 * Declares what Qt puts on the bus: the properties, slots and signals of each class become D-Bus
 * members under the same names, so renaming one or changing its types changes the public
 * interface. Both adaptors attach to a MediaPlayer as their parent and ask it for whatever varies
 * during playback, while fixed answers are given inline.
 */
#pragma once
// The two D-Bus interfaces of the MPRIS 2 object /org/mpris/MediaPlayer2, each a thin adaptor
// over the media player: org.mpris.MediaPlayer2 (the application) and
// org.mpris.MediaPlayer2.Player (the transport). Rate and volume are fixed at 1: the program
// has neither.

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
  explicit MprisRoot(MediaPlayer* player);

  bool CanQuit() const { return true; }
  bool CanRaise() const { return true; }
  bool HasTrackList() const { return false; }
  QString Identity() const;
  QString DesktopEntry() const { return QStringLiteral("velok"); }
  QStringList SupportedUriSchemes() const { return {}; }
  QStringList SupportedMimeTypes() const { return {}; }

 public Q_SLOTS:
  void Raise();
  void Quit();

 private:
  // The same object as the QObject parent, which deletes this adaptor, so the pointer is not owned
  // here and needs no cleanup.
  MediaPlayer* player_;
};

class MprisPlayer : public QDBusAbstractAdaptor {
  Q_OBJECT
  Q_CLASSINFO("D-Bus Interface", "org.mpris.MediaPlayer2.Player")
  Q_PROPERTY(QString PlaybackStatus READ PlaybackStatus)
  Q_PROPERTY(double Rate READ Rate WRITE SetRate)
  Q_PROPERTY(QVariantMap Metadata READ Metadata)
  Q_PROPERTY(double Volume READ Volume WRITE SetVolume)
  Q_PROPERTY(qlonglong Position READ Position)
  Q_PROPERTY(double MinimumRate READ Rate)
  Q_PROPERTY(double MaximumRate READ Rate)
  Q_PROPERTY(bool CanGoNext READ CanControl)
  Q_PROPERTY(bool CanGoPrevious READ CanControl)
  Q_PROPERTY(bool CanPlay READ CanControl)
  Q_PROPERTY(bool CanPause READ CanControl)
  Q_PROPERTY(bool CanSeek READ CanSeek)
  Q_PROPERTY(bool CanControl READ CanControl)

 public:
  explicit MprisPlayer(MediaPlayer* player);

  QString PlaybackStatus() const;
  double Rate() const { return 1.0; }
  // Rate is declared writable, so a write is accepted but has no effect; the next read still gives
  // 1.0.
  void SetRate(double) {}
  QVariantMap Metadata() const;
  double Volume() const { return 1.0; }
  void SetVolume(double) {}
  qlonglong Position() const;
  bool CanSeek() const;
  // Backs CanGoNext, CanGoPrevious, CanPlay and CanPause too, so these stay true even when nothing
  // is playing; CanSeek is the one that follows the play state.
  bool CanControl() const { return true; }

 public Q_SLOTS:
  void Next();
  void Previous();
  void Pause();
  void PlayPause();
  void Stop();
  void Play();
  void Seek(qlonglong Offset);
  void SetPosition(const QDBusObjectPath& TrackId, qlonglong Position);
  // Ignores the URI, in keeping with the empty scheme and type lists of MprisRoot.
  void OpenUri(const QString&) {}

 Q_SIGNALS:
  void Seeked(qlonglong Position);

 private:
  MediaPlayer* player_;
};

}  // namespace velok
