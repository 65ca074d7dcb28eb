#include "mpris/mediaplayer.h"

#include <QDBusConnection>
#include <QDBusMessage>
#include <QFileInfo>
#include <QPushButton>
#include <QScrollBar>
#include <QUrl>
#include <QWidget>
#include <algorithm>
#include <charconv>

#include "core/mainstate.h"
#include "mpris/mprisadaptors.h"
#include "mpris/seeking.h"
#include "platform/dos/dos.h"
#include "platform/dos/pathtext.h"
#include "playback/playbackcontrol.h"
#include "playback/playbar.h"
#include "playback/sequencer.h"
#include "ui/text.h"

namespace velok {
namespace {

const QString kObjectPath = QStringLiteral("/org/mpris/MediaPlayer2");
const QString kPlayerInterface = QStringLiteral("org.mpris.MediaPlayer2.Player");
// How often the state is looked at for the desktop's player widgets.
constexpr int kWatchMs = 250;

// Whether a session bus can be there: libdbus finds it by this variable or else by the socket in
// the user's runtime folder. Without one there is nobody to announce the player to, and asking
// Qt for the bus would only start its D-Bus thread.
bool SessionBusMayExist() {
  if (!qEnvironmentVariableIsEmpty("DBUS_SESSION_BUS_ADDRESS")) return true;
  const QString runtime = qEnvironmentVariable("XDG_RUNTIME_DIR");
  return !runtime.isEmpty() && QFileInfo::exists(runtime + QStringLiteral("/bus"));
}

qlonglong Number(const MciAnswer& answer) {
  qlonglong value = 0;
  const char* end = answer.text.data() + answer.text.size();
  const auto [ptr, ec] = std::from_chars(answer.text.data(), end, value);
  return answer.result == 0 && ec == std::errc() && ptr == end ? value : -1;
}

}  // namespace

MediaPlayer::MediaPlayer(const MediaPlayerControls& controls, const RunFlags& run, PlayState& play,
                         Sequencer& sequencer, PlayBar& playBar, PlaybackControl& control,
                         std::function<void()> quit)
    : ui_(controls),
      run_(run),
      play_(play),
      sequencer_(sequencer),
      playBar_(playBar),
      control_(control),
      quit_(std::move(quit)) {
  new MprisRoot(this);
  new MprisPlayer(this);
  playBar_.Seeked = [this](std::int64_t ms) { Q_EMIT Seeked(ms * 1000); };
  watch_.setInterval(kWatchMs);
  connect(&watch_, &QTimer::timeout, this, &MediaPlayer::Announce);
}

MediaPlayer::~MediaPlayer() {
  playBar_.Seeked = nullptr;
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
  if (!bus.registerObject(kObjectPath, this, QDBusConnection::ExportAdaptors)) return false;
  if (!bus.registerService(name)) {
    bus.unregisterObject(kObjectPath);
    return false;
  }
  busName_ = name;
  lastStatus_ = PlaybackStatus();
  lastMetadata_ = Metadata();
  watch_.start();
  return true;
}

void MediaPlayer::Later(std::function<void()> step) {
  QTimer::singleShot(0, this, std::move(step));
}

void MediaPlayer::Raise() {
  Later([this] {
    ui_.window->showNormal();
    ui_.window->raise();
    ui_.window->activateWindow();
  });
}

void MediaPlayer::Quit() {
  Later(quit_);
}

void MediaPlayer::PlayPause() {
  Later([this] {
    if (!run_.Playing || DeviceHalted()) {
      Play();
    } else {
      Pause();
    }
  });
}

void MediaPlayer::Play() {
  Later([this] {
    if (!run_.Playing) {
      sequencer_.Button2Click(ui_.Button2);
    } else if (DeviceHalted()) {
      // As after a seek on the bar: the next position poll plays on from where it stands.
      play_.ResumePending = true;
    }
  });
}

void MediaPlayer::Pause() {
  Later([this] {
    if (run_.Playing && !DeviceHalted()) playBar_.ButtonStop2Click();
  });
}

void MediaPlayer::Stop() {
  Later([this] { sequencer_.Button5Click(); });
}

void MediaPlayer::Next() {
  Later([this] { sequencer_.Button3Click(ui_.Button10); });
}

void MediaPlayer::Previous() {
  Later([this] { sequencer_.Button3Click(ui_.Button3); });
}

void MediaPlayer::Seek(qlonglong offsetUs) {
  Later([this, offsetUs] {
    if (!CanSeek()) return;
    const SeekAction action = SeekBy(Position(), offsetUs, play_.TrackLength);
    if (action.next)
      Next();
    else
      SeekTo(action.ms);
  });
}

void MediaPlayer::SetPosition(const QDBusObjectPath& track, qlonglong positionUs) {
  // A position for a track that is no longer playing is ignored, as the interface asks.
  if (track != TrackId()) return;
  Later([this, positionUs] {
    if (!CanSeek()) return;
    if (const std::optional<std::int64_t> ms = PositionTarget(positionUs, play_.TrackLength))
      SeekTo(*ms);
  });
}

void MediaPlayer::SeekTo(qlonglong ms) {
  // The bar's last step may lie past the file's end: the next poll then ends the file, as a drag
  // to the right does.
  const qlonglong scale = std::max(play_.BarScale, 1);
  ui_.ScrollBar1->setValue(
      static_cast<int>(std::min<qlonglong>(ms / scale, ui_.ScrollBar1->maximum())));
  playBar_.ScrollBar1Scroll();
}

bool MediaPlayer::DeviceHalted() const {
  // Stopped by "■" or paused by a seek, short of the file's end.
  const MciAnswer mode = control_.Send("status Zorpa mode");
  if (mode.result != 0 || mode.text == "playing") return false;
  const qlonglong position = Number(control_.Send("status Zorpa position"));
  return position >= 0 && position < play_.TrackLength;
}

QString MediaPlayer::PlaybackStatus() const {
  if (!run_.Playing) return QStringLiteral("Stopped");
  return DeviceHalted() ? QStringLiteral("Paused") : QStringLiteral("Playing");
}

QDBusObjectPath MediaPlayer::TrackId() const {
  if (!run_.Playing || play_.CurrentFile.empty())
    return QDBusObjectPath(QStringLiteral("/org/mpris/MediaPlayer2/TrackList/NoTrack"));
  return QDBusObjectPath(QStringLiteral("/org/mpris/MediaPlayer2/velok/track/%1").arg(track_));
}

QVariantMap MediaPlayer::Metadata() const {
  QVariantMap metadata{{QStringLiteral("mpris:trackid"), QVariant::fromValue(TrackId())}};
  if (!run_.Playing || play_.CurrentFile.empty()) return metadata;
  const std::string& path = play_.CurrentFile.str();
  // The file name as the caption shows it.
  metadata.insert(QStringLiteral("xesam:title"), Q(dos::UpperCaseName(dos::FileNamePart(path))));
  if (std::optional<std::string> host = dos::ToHostPath(path)) {
    metadata.insert(
        QStringLiteral("xesam:url"),
        QUrl::fromLocalFile(QString::fromStdString(*host)).toString(QUrl::FullyEncoded));
  }
  // The length of the file open on the device; none while the next one is being opened.
  if (const qlonglong ms = Number(control_.Send("status Zorpa length")); ms >= 0)
    metadata.insert(QStringLiteral("mpris:length"), ms * 1000);
  return metadata;
}

qlonglong MediaPlayer::Position() const {
  if (!run_.Playing) return 0;
  const qlonglong ms = Number(control_.Send("status Zorpa position"));
  return (ms >= 0 ? ms : qlonglong{play_.TrackPosition}) * 1000;
}

bool MediaPlayer::CanSeek() const {
  return run_.Playing && play_.TrackLength > 0;
}

void MediaPlayer::Announce() {
  QVariantMap changed;
  const QString status = PlaybackStatus();
  if (status != lastStatus_) changed.insert(QStringLiteral("PlaybackStatus"), lastStatus_ = status);
  QVariantMap metadata = Metadata();
  if (metadata.value(QStringLiteral("xesam:url")) !=
          lastMetadata_.value(QStringLiteral("xesam:url")) ||
      metadata.value(QStringLiteral("xesam:title")) !=
          lastMetadata_.value(QStringLiteral("xesam:title"))) {
    ++track_;  // a new file: a new track id
    metadata = Metadata();
  }
  if (metadata != lastMetadata_) {
    changed.insert(QStringLiteral("Metadata"), lastMetadata_ = metadata);
    changed.insert(QStringLiteral("CanSeek"), CanSeek());
  }
  if (changed.isEmpty()) return;
  QDBusMessage signal =
      QDBusMessage::createSignal(kObjectPath, QStringLiteral("org.freedesktop.DBus.Properties"),
                                 QStringLiteral("PropertiesChanged"));
  signal << kPlayerInterface << changed << QStringList();
  QDBusConnection::sessionBus().send(signal);
}

}  // namespace velok
