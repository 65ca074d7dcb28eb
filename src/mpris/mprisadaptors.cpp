/*
 * Passes D-Bus calls and property reads straight to the MediaPlayer that owns the adaptors,
 * keeping no state of its own beyond the pointer. Transport calls such as Play return once
 * MediaPlayer has queued them, whereas property writes reach the player before they return. Seeked
 * is the one signal going the other way.
 */
#include "mpris/mprisadaptors.h"

#include <QGuiApplication>

#include "mpris/mediaplayer.h"
#include "platform/sjis/sjis.h"
#include "ui/text.h"

namespace velok {

MprisRoot::MprisRoot(MediaPlayer* player) : QDBusAbstractAdaptor(player), player_(player) {}

// The program's own name, not the caption, which names the file playing and the copy's number.
QString MprisRoot::Identity() const {
  return Q(sjis::J("ヴェロク"));
}

QString MprisRoot::DesktopEntry() const {
  return QGuiApplication::desktopFileName();
}

void MprisRoot::Raise() {
  player_->Raise();
}

void MprisRoot::Quit() {
  player_->Quit();
}

MprisPlayer::MprisPlayer(MediaPlayer* player) : QDBusAbstractAdaptor(player), player_(player) {
  // Only the adaptors are exported, so MediaPlayer's own signal would stay inside the program;
  // repeating it on the adaptor is what puts it on the bus.
  connect(player_, &MediaPlayer::Seeked, this, &MprisPlayer::Seeked);
}

QString MprisPlayer::PlaybackStatus() const {
  return player_->PlaybackStatus();
}

QString MprisPlayer::LoopStatus() const {
  return player_->LoopStatus();
}

void MprisPlayer::SetLoopStatus(const QString& status) {
  player_->SetLoopStatus(status);
}

bool MprisPlayer::Shuffle() const {
  return player_->Shuffle();
}

void MprisPlayer::SetShuffle(bool shuffle) {
  player_->SetShuffle(shuffle);
}

double MprisPlayer::Volume() const {
  return player_->Volume();
}

void MprisPlayer::SetVolume(double volume) {
  player_->SetVolume(volume);
}

bool MprisPlayer::CanGoNext() const {
  return player_->CanGoNext();
}

bool MprisPlayer::CanPlay() const {
  return player_->CanPlay();
}

bool MprisPlayer::CanPause() const {
  return player_->CanPause();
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

// The track id goes along so that MediaPlayer can drop a request meant for an earlier file.
void MprisPlayer::SetPosition(const QDBusObjectPath& TrackId, qlonglong Position) {
  player_->SetPosition(TrackId, Position);
}

}  // namespace velok
