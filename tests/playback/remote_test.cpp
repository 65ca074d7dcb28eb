// The desktop's remote control without a bus or a window: what it reports of the player, and the
// signals the desktop's player widgets follow.
#include <gtest/gtest.h>

#include <QSignalSpy>
#include <QTest>
#include <QUrl>

#include "mpris/mediaplayer.h"
#include "playerchain.h"

namespace velok::test {
namespace {

class RemoteTest : public PlayerChain {
 protected:
  // The PlaybackStatus values announced so far, in order.
  static QStringList Statuses(const QSignalSpy& spy) {
    QStringList statuses;
    for (const QList<QVariant>& args : spy) {
      const QVariantMap changed = args.at(0).toMap();
      if (changed.contains(QStringLiteral("PlaybackStatus")))
        statuses << changed.value(QStringLiteral("PlaybackStatus")).toString();
    }
    return statuses;
  }
  QString TrackId() const {
    return remote_.Metadata()
        .value(QStringLiteral("mpris:trackid"))
        .value<QDBusObjectPath>()
        .path();
  }
};

TEST_F(RemoteTest, PlaybackStatusFollowsThePlayerAndEachChangeIsAnnounced) {
  QSignalSpy announced(&remote_, &MediaPlayer::PropertiesChanged);
  EXPECT_EQ(remote_.PlaybackStatus(), QStringLiteral("Stopped"));
  ASSERT_NO_FATAL_FAILURE(StartRun());
  EXPECT_EQ(remote_.PlaybackStatus(), QStringLiteral("Playing"));
  remote_.Pause();
  ASSERT_TRUE(Settle());
  EXPECT_EQ(remote_.PlaybackStatus(), QStringLiteral("Paused"));
  remote_.Play();
  ASSERT_NO_FATAL_FAILURE(Poll());
  EXPECT_EQ(remote_.PlaybackStatus(), QStringLiteral("Playing"));
  // A seek holds the file until the next poll.
  remote_.Seek(1'000'000);
  ASSERT_TRUE(Settle());
  EXPECT_EQ(remote_.PlaybackStatus(), QStringLiteral("Paused"));
  ASSERT_NO_FATAL_FAILURE(Poll());
  remote_.Stop();
  ASSERT_TRUE(Settle());
  EXPECT_EQ(remote_.PlaybackStatus(), QStringLiteral("Stopped"));
  const QStringList expected = {QStringLiteral("Playing"), QStringLiteral("Paused"),
                                QStringLiteral("Playing"), QStringLiteral("Paused"),
                                QStringLiteral("Playing"), QStringLiteral("Stopped")};
  EXPECT_EQ(Statuses(announced), expected);
}

TEST_F(RemoteTest, MetadataNamesTheFilePlayingAndEachFileIsANewTrack) {
  QSignalSpy announced(&remote_, &MediaPlayer::PropertiesChanged);
  EXPECT_EQ(TrackId(), QStringLiteral("/org/mpris/MediaPlayer2/TrackList/NoTrack"));
  EXPECT_EQ(remote_.Metadata().size(), 1);
  ASSERT_NO_FATAL_FAILURE(StartRun());
  QVariantMap metadata = remote_.Metadata();
  EXPECT_EQ(metadata.value(QStringLiteral("xesam:title")).toString(), QStringLiteral("ONE.WAV"));
  EXPECT_EQ(metadata.value(QStringLiteral("xesam:url")).toString(),
            QUrl::fromLocalFile(QString::fromStdString(drives_.Host("c/MUSIC/ONE.WAV")))
                .toString(QUrl::FullyEncoded));
  EXPECT_NEAR(metadata.value(QStringLiteral("mpris:length")).toLongLong(), qlonglong{kWavMs} * 1000,
              1000);
  const QString first = TrackId();
  EXPECT_TRUE(remote_.CanSeek());

  remote_.Next();
  ASSERT_NO_FATAL_FAILURE(Poll());
  EXPECT_EQ(remote_.Metadata().value(QStringLiteral("xesam:title")).toString(),
            QStringLiteral("TWO.WAV"));
  EXPECT_NE(TrackId(), first);
  const QVariantMap last = announced.last().at(0).toMap();
  EXPECT_EQ(last.value(QStringLiteral("Metadata")).toMap(), remote_.Metadata());
  EXPECT_TRUE(last.value(QStringLiteral("CanSeek")).toBool());

  StopRun();
  EXPECT_EQ(TrackId(), QStringLiteral("/org/mpris/MediaPlayer2/TrackList/NoTrack"));
  EXPECT_EQ(remote_.Metadata().size(), 1);
  EXPECT_FALSE(remote_.CanSeek());
  EXPECT_EQ(remote_.Position(), 0);
}

TEST_F(RemoteTest, SeekedTellsWhereTheSeekWentAndPositionFollows) {
  QSignalSpy seeked(&remote_, &MediaPlayer::Seeked);
  remote_.Seek(1'000'000);
  ASSERT_TRUE(Settle());
  EXPECT_EQ(seeked.count(), 0);  // nothing plays

  ASSERT_NO_FATAL_FAILURE(StartRun());
  // The offset counts from where the music is: held still here, so that it stays there.
  remote_.Pause();
  ASSERT_TRUE(Settle());
  const qlonglong from = remote_.Position() / 1000;
  remote_.Seek(5'000'000);
  ASSERT_TRUE(Settle());
  ASSERT_EQ(seeked.count(), 1);
  const qlonglong us = seeked.at(0).at(0).toLongLong();
  EXPECT_EQ(us, (from + 5000) / play_.BarScale * play_.BarScale * 1000);
  EXPECT_EQ(remote_.Position(), us);
  // A seek before the start goes to the start.
  remote_.Seek(-60'000'000);
  ASSERT_TRUE(Settle());
  ASSERT_EQ(seeked.count(), 2);
  EXPECT_EQ(seeked.at(1).at(0).toLongLong(), 0);
  EXPECT_EQ(remote_.Position(), 0);
}

TEST_F(RemoteTest, QuitRunsFromTheEventLoopOnceTheCallIsAnswered) {
  remote_.Quit();
  EXPECT_EQ(quits_, 0);
  EXPECT_TRUE(QTest::qWaitFor([&] { return quits_ == 1; }));
}

}  // namespace
}  // namespace velok::test
