/*
 * Passes the bus calls and the playback properties on to the MediaPlayer and relays its Seeked
 * signal. The actions return before they take effect, because the player queues them for the event
 * loop, while property reads are answered at once.
 */
#include "mpris/mprisadaptors.h"

#include "mpris/mediaplayer.h"
#include "ui/applicationtitle.h"

namespace velok {

MprisRoot::MprisRoot(MediaPlayer* player) : QDBusAbstractAdaptor(player), player_(player) {}

QString MprisRoot::Identity() const {
  return ApplicationTitle();
}

void MprisRoot::Raise() {
  player_->Raise();
}

void MprisRoot::Quit() {
  player_->Quit();
}

MprisPlayer::MprisPlayer(MediaPlayer* player) : QDBusAbstractAdaptor(player), player_(player) {
  // The player is registered with its adaptors only, so its own Seeked reaches the bus through
  // this signal of the same shape.
  connect(player_, &MediaPlayer::Seeked, this, &MprisPlayer::Seeked);
}

QString MprisPlayer::PlaybackStatus() const {
  return player_->PlaybackStatus();
}

QVariantMap MprisPlayer::Metadata() const {
  return player_->Metadata();
}

qlonglong MprisPlayer::Position() const {
  return player_->Position();
}

bool MprisPlayer::CanSeek() const {
  return player_->CanSeek();
}

void MprisPlayer::Next() {
  player_->Next();
}

void MprisPlayer::Previous() {
  player_->Previous();
}

void MprisPlayer::Pause() {
  player_->Pause();
}

void MprisPlayer::PlayPause() {
  player_->PlayPause();
}

void MprisPlayer::Stop() {
  player_->Stop();
}

void MprisPlayer::Play() {
  player_->Play();
}

void MprisPlayer::Seek(qlonglong Offset) {
  player_->Seek(Offset);
}

void MprisPlayer::SetPosition(const QDBusObjectPath& TrackId, qlonglong Position) {
  player_->SetPosition(TrackId, Position);
}

}  // namespace velok
