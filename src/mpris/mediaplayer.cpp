/*
 * Turns remote control calls into calls on the player, and the player's signals into announcements
 * on the session bus. The transport actions are queued through Later and look at the player's
 * state when they run, while the getters and the setters for loop, shuffle and volume reach the
 * player at once. In the other direction a player signal leads to Announce, which compares a fresh
 * snapshot with the last one and emits PropertiesChanged with the differences; SendOnBus puts that
 * on the bus. Until Register has succeeded, busName_ is empty and SendOnBus sends nothing. Player
 * times are in milliseconds and those on the interface in microseconds.
 */
#include "mpris/mediaplayer.h"

#include <QDBusConnection>
#include <QDBusMessage>
#include <QFileInfo>
#include <QTimer>
#include <QUrl>
#include <QWidget>

#include "mpris/mprisadaptors.h"
#include "mpris/seeking.h"
#include "platform/dos/dos.h"
#include "platform/dos/pathtext.h"
#include "playback/player.h"
#include "ui/text.h"

namespace velok {
namespace {

const QString kObjectPath = QStringLiteral("/org/mpris/MediaPlayer2");
// All the properties in Followed belong to this interface, so it is the one named in the change
// signal.
const QString kPlayerInterface = QStringLiteral("org.mpris.MediaPlayer2.Player");

// Whether a session bus can be there: libdbus finds it by this variable or else by the socket in
// the user's runtime folder. Without one there is nobody to announce the player to, and asking
// Qt for the bus would only start its D-Bus thread.
bool SessionBusMayExist() {
  if (!qEnvironmentVariableIsEmpty("DBUS_SESSION_BUS_ADDRESS")) return true;
  const QString runtime = qEnvironmentVariable("XDG_RUNTIME_DIR");
  return !runtime.isEmpty() && QFileInfo::exists(runtime + QStringLiteral("/bus"));
}

}  // namespace

MediaPlayer::MediaPlayer(QWidget* window, Player& player, std::function<void()> quit)
    : window_(window), player_(player), quit_(std::move(quit)) {
  // The adaptors are children of this object, which deletes them. They have to exist before
  // Register, since ExportAdaptors publishes the adaptors found on the object.
  new MprisRoot(this);
  new MprisPlayer(this);
  // The starting point for the first comparison, so that the first announcement holds only what
  // changed since construction.
  announced_ = Followed();
  connect(&player_, &Player::Seeked, this, [this](std::int64_t ms) { Q_EMIT Seeked(ms * 1000); });
  connect(&player_, &Player::EntryChanged, this, [this](const std::string& entry) {
    // Counted before Announce runs, so that the same file started again also gets a new id.
    if (!entry.empty()) ++track_;  // a new file: a new track id
    const std::optional<std::string> host = dos::ToHostPath(entry);
    // An entry without a host path gets an empty SongInfo, and Metadata then falls back to the
    // file name.
    song_ = host && !entry.empty() ? mci::ReadSongInfo(*host) : mci::SongInfo{};
    Announce();
  });
  connect(&player_, &Player::StateChanged, this, &MediaPlayer::Announce);
  connect(&player_, &Player::PlayStepChanged, this, &MediaPlayer::Announce);
  connect(&player_, &Player::EndlessChanged, this, &MediaPlayer::Announce);
  connect(&player_, &Player::VolumeChanged, this, &MediaPlayer::Announce);
  connect(this, &MediaPlayer::PropertiesChanged, this, &MediaPlayer::SendOnBus);
}

MediaPlayer::~MediaPlayer() {
  // busName_ is set only when both registrations succeeded, so a player that never got on the bus
  // does not open a connection here.
  if (busName_.isEmpty()) return;
  QDBusConnection bus = QDBusConnection::sessionBus();
  bus.unregisterObject(kObjectPath);
  bus.unregisterService(busName_);
}

bool MediaPlayer::Register(int instance) {
  if (!SessionBusMayExist()) return false;
  QDBusConnection bus = QDBusConnection::sessionBus();
  if (!bus.isConnected()) return false;
  const QString name =
      instance <= 1 ? QStringLiteral("org.mpris.MediaPlayer2.velok")
                    : QStringLiteral("org.mpris.MediaPlayer2.velok.instance%1").arg(instance);
  // The object goes up before the name, so that a client that sees the name appear finds the
  // object already there. If the name is refused, the object is taken down again. Instances up to
  // 1 use the plain name; copy 3 ends in ".instance3".
  if (!bus.registerObject(kObjectPath, this, QDBusConnection::ExportAdaptors)) return false;
  if (!bus.registerService(name)) {
    bus.unregisterObject(kObjectPath);
    return false;
  }
  busName_ = name;
  return true;
}

// A zero timer runs the step on the next pass of the event loop. With this object as its context,
// a step still waiting is dropped when the object is destroyed.
void MediaPlayer::Later(std::function<void()> step) {
  QTimer::singleShot(0, this, std::move(step));
}

void MediaPlayer::Raise() {
  Later([this] {
    // A minimized window has to be restored before raising and activating it can show it.
    window_->showNormal();
    window_->raise();
    window_->activateWindow();
  });
}

void MediaPlayer::Quit() {
  Later(quit_);
}

// Chooses by the state at the time the step runs. Play and Pause queue a step of their own, so the
// action comes one more pass later and they check the state again.
void MediaPlayer::PlayPause() {
  Later([this] {
    if (player_.State() == PlayerState::Playing)
      Pause();
    else
      Play();
  });
}

void MediaPlayer::Play() {
  Later([this] {
    // Only a stopped player starts a run; in the other states Play means going on with the current
    // file.
    if (player_.State() == PlayerState::Stopped)
      player_.Play();
    else
      player_.Resume();
  });
}

void MediaPlayer::Pause() {
  Later([this] {
    if (player_.State() == PlayerState::Playing) player_.Pause();
  });
}

void MediaPlayer::Stop() {
  Later([this] { player_.Stop(); });
}

void MediaPlayer::Next() {
  Later([this] { player_.Next(); });
}

void MediaPlayer::Previous() {
  Later([this] { player_.Previous(); });
}

// The offset is relative to the current position and may be negative. SeekBy answers either with a
// move to the next entry or with a target in milliseconds.
void MediaPlayer::Seek(qlonglong offsetUs) {
  Later([this, offsetUs] {
    if (!CanSeek()) return;
    const SeekAction action = SeekBy(Position(), offsetUs, player_.Length());
    if (action.next)
      player_.Next();
    else
      player_.SeekExactly(action.ms);
  });
}

void MediaPlayer::SetPosition(const QDBusObjectPath& track, qlonglong positionUs) {
  // A position for a track that is no longer playing is ignored, as the interface asks.
  if (track != TrackId()) return;
  Later([this, positionUs] {
    if (!CanSeek()) return;
    // Without a target from PositionTarget nothing happens; unlike Seek, this never moves on to
    // the next entry.
    if (const std::optional<std::int64_t> ms = PositionTarget(positionUs, player_.Length()))
      player_.SeekExactly(*ms);
  });
}

QString MediaPlayer::PlaybackStatus() const {
  switch (player_.State()) {
    case PlayerState::Playing:
      return QStringLiteral("Playing");
    case PlayerState::Paused:
      return QStringLiteral("Paused");
    case PlayerState::Stopped:
      break;
  }
  return QStringLiteral("Stopped");
}

// While stopped or without an entry this is the standard's fixed path for no track. Otherwise the
// path ends in the counter, such as "track/3" for the third file started.
QDBusObjectPath MediaPlayer::TrackId() const {
  if (player_.State() == PlayerState::Stopped || player_.Entry().empty())
    return QDBusObjectPath(QStringLiteral("/org/mpris/MediaPlayer2/TrackList/NoTrack"));
  return QDBusObjectPath(QStringLiteral("/org/mpris/MediaPlayer2/velok/track/%1").arg(track_));
}

QVariantMap MediaPlayer::Metadata() const {
  // The standard wants the id as a D-Bus object path, not as a string, hence the typed QVariant.
  // It is the only key while nothing is playing.
  QVariantMap metadata{{QStringLiteral("mpris:trackid"), QVariant::fromValue(TrackId())}};
  if (player_.State() == PlayerState::Stopped || player_.Entry().empty()) return metadata;
  const std::string& path = player_.Entry();
  // The file's own title, else its name as the caption shows it.
  metadata.insert(
      QStringLiteral("xesam:title"),
      Q(song_.title.empty() ? dos::UpperCaseName(dos::FileNamePart(path)) : song_.title));
  if (!song_.artist.empty())
    metadata.insert(QStringLiteral("xesam:artist"), QStringList{Q(song_.artist)});
  // The album is the last folder of the path: "A:\MUSIC\ROCK\SONG.MP3" loses the 8 characters of
  // its file name, then the trailing backslash, and the last part left is "ROCK". The key is left
  // out when that part is empty.
  const std::string folder =
      dos::TrimTrailingBackslash(path.substr(0, path.size() - dos::FileNamePart(path).size()));
  if (const std::string album = dos::FileNamePart(folder); !album.empty())
    metadata.insert(QStringLiteral("xesam:album"), Q(dos::UpperCaseName(album)));
  if (std::optional<std::string> host = dos::ToHostPath(path)) {
    metadata.insert(
        QStringLiteral("xesam:url"),
        QUrl::fromLocalFile(QString::fromStdString(*host)).toString(QUrl::FullyEncoded));
  }
  // Widened to 64 bits before the multiplication: 215000 ms become 215000000 microseconds.
  metadata.insert(QStringLiteral("mpris:length"), qlonglong{player_.Length()} * 1000);
  return metadata;
}

qlonglong MediaPlayer::Position() const {
  if (player_.State() == PlayerState::Stopped) return 0;
  return player_.Position() * 1000;
}

QString MediaPlayer::LoopStatus() const {
  if (!player_.Endless()) return QStringLiteral("None");
  return player_.PlayStep() == Step::Single ? QStringLiteral("Track") : QStringLiteral("Playlist");
}

void MediaPlayer::SetLoopStatus(const QString& status) {
  if (status == QStringLiteral("None")) {
    player_.SetEndless(false);
  } else if (status == QStringLiteral("Track")) {
    // The order is set before endless play. The other way round, LoopStatus would read "Playlist"
    // for a moment on the way from "None" to "Track".
    player_.SetPlayStep(Step::Single);
    player_.SetEndless(true);
  } else if (status == QStringLiteral("Playlist")) {
    // Only the single order has to give way; the random order stays, so Shuffle is unaffected.
    if (player_.PlayStep() == Step::Single) player_.SetPlayStep(Step::Sequential);
    player_.SetEndless(true);
  }
}

bool MediaPlayer::Shuffle() const {
  return player_.PlayStep() == Step::Random;
}

void MediaPlayer::SetShuffle(bool shuffle) {
  if (shuffle)
    player_.SetPlayStep(Step::Random);
  else if (Shuffle())
    player_.SetPlayStep(Step::Sequential);
}

double MediaPlayer::Volume() const {
  return player_.Volume();
}

void MediaPlayer::SetVolume(double volume) {
  player_.SetVolume(volume);
}

bool MediaPlayer::CanGoNext() const {
  return player_.PlayStep() != Step::Single;
}

bool MediaPlayer::CanPause() const {
  return player_.State() != PlayerState::Stopped;
}

// Also the guard inside Seek and SetPosition; a length of 0 leaves nothing to seek in.
bool MediaPlayer::CanSeek() const {
  return player_.State() != PlayerState::Stopped && player_.Length() > 0;
}

// The keys must match the property names MprisPlayer declares, as clients look them up by these.
// Position is left out because it changes all the time; clients read it when they need it and
// learn of jumps from Seeked.
QVariantMap MediaPlayer::Followed() const {
  return {{QStringLiteral("PlaybackStatus"), PlaybackStatus()},
          {QStringLiteral("Metadata"), Metadata()},
          {QStringLiteral("LoopStatus"), LoopStatus()},
          {QStringLiteral("Shuffle"), Shuffle()},
          {QStringLiteral("Volume"), Volume()},
          {QStringLiteral("CanGoNext"), CanGoNext()},
          {QStringLiteral("CanGoPrevious"), CanGoNext()},
          {QStringLiteral("CanPlay"), CanPlay()},
          {QStringLiteral("CanPause"), CanPause()},
          {QStringLiteral("CanSeek"), CanSeek()}};
}

// Going from paused to stopped, for example, sends the new PlaybackStatus, CanPause as false and
// metadata cut down to the track id. If nothing differs, no signal goes out.
void MediaPlayer::Announce() {
  QVariantMap changed;
  const QVariantMap now = Followed();
  for (auto it = now.begin(); it != now.end(); ++it) {
    if (announced_.value(it.key()) != it.value()) changed.insert(it.key(), it.value());
  }
  // A new track's CanSeek goes with its metadata, which widgets read together.
  if (changed.contains(QStringLiteral("Metadata")))
    changed.insert(QStringLiteral("CanSeek"), now.value(QStringLiteral("CanSeek")));
  // Stored before the signal, so that a slot leading back here compares with the new state and
  // does not announce the same change twice.
  announced_ = now;
  if (!changed.isEmpty()) Q_EMIT PropertiesChanged(changed);
}

void MediaPlayer::SendOnBus(const QVariantMap& changed) const {
  if (busName_.isEmpty()) return;
  QDBusMessage signal =
      QDBusMessage::createSignal(kObjectPath, QStringLiteral("org.freedesktop.DBus.Properties"),
                                 QStringLiteral("PropertiesChanged"));
  // The signal carries the interface, the changed values and the names of properties changed
  // without a value. The last list is empty, as the values are sent along.
  signal << kPlayerInterface << changed << QStringList();
  QDBusConnection::sessionBus().send(signal);
}

}  // namespace velok
