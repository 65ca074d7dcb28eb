// The desktop's remote control without a bus or a window: what it reports of the player, and the
// signals the desktop's player widgets follow.
#include <gtest/gtest.h>

#include <QGuiApplication>
#include <QSignalSpy>
#include <QTest>
#include <QUrl>

#include <algorithm>
#include <fstream>
#include <iterator>
#include <limits>

#include "mpris/mediaplayer.h"
#include "mpris/mprisadaptors.h"
#include "platform/mci/mci.h"
#include "platform/mci/smfwriter.h"
#include "platform/sjis/sjis.h"
#include "playerchain.h"
#include "ui/applicationtitle.h"
#include "ui/text.h"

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
  // A property as the bus reads it, from the application's or the transport's adaptor.
  QVariant Root(const char* name) const { return remote_.findChild<MprisRoot*>()->property(name); }
  QVariant Transport(const char* name) const {
    return remote_.findChild<MprisPlayer*>()->property(name);
  }
  void SetTransport(const char* name, const QVariant& value) {
    remote_.findChild<MprisPlayer*>()->setProperty(name, value);
  }
  // The values of one property announced so far, in order.
  static QVariantList Announced(const QSignalSpy& spy, const QString& name) {
    QVariantList values;
    for (const QList<QVariant>& args : spy) {
      const QVariantMap changed = args.at(0).toMap();
      if (changed.contains(name)) values << changed.value(name);
    }
    return values;
  }
  // Plays a file of the test's own alone: the play list holds only it.
  void PlayAlone(const std::string& name, const std::string& bytes) {
    drives_.WriteFile("c/MUSIC/" + name, bytes);
    entries_ = {"C:\\MUSIC\\" + name};
    ASSERT_NO_FATAL_FAILURE(StartRun());
    ASSERT_EQ(EntryName(), name);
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
  // A seek plays on from the new place at once.
  remote_.Seek(1'000'000);
  ASSERT_TRUE(Settle());
  EXPECT_EQ(remote_.PlaybackStatus(), QStringLiteral("Playing"));
  ASSERT_NO_FATAL_FAILURE(Poll());
  remote_.Stop();
  ASSERT_TRUE(Settle());
  EXPECT_EQ(remote_.PlaybackStatus(), QStringLiteral("Stopped"));
  const QStringList expected = {QStringLiteral("Playing"), QStringLiteral("Paused"),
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
  EXPECT_EQ(us, (from + 5000) * 1000);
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

// A MIDI file of one note and an end ms later: 480 ticks a quarter at 500000 µs a quarter.
std::string LongMidi(std::int64_t ms) {
  mci::SmfWriter smf(480);
  const int track = smf.AddTrack();
  smf.Tempo(track, 0, 500000);
  smf.Note(track, 0, 96, 0, 60, 100);
  smf.EndAt(static_cast<std::uint32_t>(ms * 960 / 1000));
  return smf.Bytes();
}

// A RIFF chunk with its length and the pad byte after an odd body.
std::string Chunk(const std::string& id, const std::string& body) {
  std::string out = id;
  for (int shift = 0; shift < 32; shift += 8) out += static_cast<char>(body.size() >> shift & 0xFF);
  return out + body + (body.size() % 2 ? std::string(1, '\0') : "");
}

TEST_F(RemoteTest, TheApplicationIsNamedByItsMenuEntryAndItsOwnNameNotTheCaption) {
  // The menu entry is the one the application names itself by (the end-to-end run reads the
  // program's against the install).
  QGuiApplication::setDesktopFileName(QStringLiteral("org.velok.Velok"));
  EXPECT_EQ(Root("DesktopEntry").toString(), QStringLiteral("org.velok.Velok"));
  QGuiApplication::setDesktopFileName({});
  const QString name = Root("Identity").toString();
  EXPECT_EQ(name, Q(sjis::J("ヴェロク")));
  // The caption names the file playing, as the application's title; the player's name stays.
  SetApplicationTitle(Q(sjis::J("ヴェロク1 ONE.WAV (再生中)")));
  EXPECT_EQ(Root("Identity").toString(), name);
  SetApplicationTitle({});
}

// 無限@ is LoopStatus: off is None, on is Track in the single order (単独 plays its entry again)
// and Playlist in the others; ﾗﾝﾀﾞﾑ is Shuffle. A remote's setting changes the program's order
// and mark as little as it can: Playlist leaves 単独 for 連続, Shuffle off leaves ﾗﾝﾀﾞﾑ for 連続.
TEST_F(RemoteTest, LoopStatusAndShuffleAreEndlessPlayAndTheRandomOrder) {
  struct Case {
    bool endless;
    Step step;
    const char* property;
    QVariant set;
    bool endlessAfter;
    Step stepAfter;
    const char* loop;
    bool shuffle;
  };
  const Case cases[] = {
      {false, Step::Sequential, nullptr, {}, false, Step::Sequential, "None", false},
      {true, Step::Reverse, nullptr, {}, true, Step::Reverse, "Playlist", false},
      {true, Step::Single, nullptr, {}, true, Step::Single, "Track", false},
      {true, Step::Random, nullptr, {}, true, Step::Random, "Playlist", true},
      {false, Step::Random, nullptr, {}, false, Step::Random, "None", true},
      {false, Step::Reverse, "LoopStatus", QStringLiteral("Track"), true, Step::Single, "Track",
       false},
      {false, Step::Single, "LoopStatus", QStringLiteral("Playlist"), true, Step::Sequential,
       "Playlist", false},
      {false, Step::Reverse, "LoopStatus", QStringLiteral("Playlist"), true, Step::Reverse,
       "Playlist", false},
      {true, Step::Single, "LoopStatus", QStringLiteral("None"), false, Step::Single, "None",
       false},
      {true, Step::Reverse, "LoopStatus", QStringLiteral("Sometimes"), true, Step::Reverse,
       "Playlist", false},
      {false, Step::Reverse, "Shuffle", true, false, Step::Random, "None", true},
      {true, Step::Single, "Shuffle", true, true, Step::Random, "Playlist", true},
      {true, Step::Random, "Shuffle", false, true, Step::Sequential, "Playlist", false},
      {true, Step::Reverse, "Shuffle", false, true, Step::Reverse, "Playlist", false},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(testing::Message() << c.loop << " " << (c.property ? c.property : "read") << " "
                                    << c.set.toString().toStdString());
    player_.SetEndless(c.endless);
    player_.SetPlayStep(c.step);
    if (c.property) SetTransport(c.property, c.set);
    EXPECT_EQ(player_.Endless(), c.endlessAfter);
    EXPECT_EQ(player_.PlayStep(), c.stepAfter);
    EXPECT_EQ(Transport("LoopStatus").toString().toStdString(), c.loop);
    EXPECT_EQ(Transport("Shuffle").toBool(), c.shuffle);
  }
}

// The check box and the radio group change them through the player: the desktop hears of each.
TEST_F(RemoteTest, TheProgramsOwnChangesOfOrderEndlessPlayAndVolumeAreAnnounced) {
  player_.SetEndless(false);
  player_.SetPlayStep(Step::Sequential);
  QSignalSpy announced(&remote_, &MediaPlayer::PropertiesChanged);
  player_.SetEndless(true);
  player_.SetPlayStep(Step::Single);
  player_.SetPlayStep(Step::Random);
  player_.SetEndless(false);
  player_.SetVolume(0.5);
  EXPECT_EQ(Announced(announced, QStringLiteral("LoopStatus")),
            QVariantList({QStringLiteral("Playlist"), QStringLiteral("Track"),
                          QStringLiteral("Playlist"), QStringLiteral("None")}));
  EXPECT_EQ(Announced(announced, QStringLiteral("Shuffle")), QVariantList({true}));
  EXPECT_EQ(Announced(announced, QStringLiteral("Volume")), QVariantList({0.5}));
  player_.SetVolume(1.0);
}

// Volume is the sound output's: what the next file sends out is that much quieter.
TEST_F(RemoteTest, VolumeIsTheOutputsAndChangesWhatIsHeard) {
  EXPECT_EQ(Transport("Volume").toDouble(), 1.0);
  // Out of range is the nearer end; what is no number leaves it.
  for (const auto& [set, is] : {std::pair{2.0, 1.0},
                                {-0.5, 0.0},
                                {std::numeric_limits<double>::quiet_NaN(), 0.0},
                                {0.25, 0.25}}) {
    SetTransport("Volume", set);
    EXPECT_EQ(Transport("Volume").toDouble(), is);
    EXPECT_EQ(mci::OutputVolume(), is);
  }
  ASSERT_NO_FATAL_FAILURE(StartRun());
  const std::string out = audioDir_.filePath(QStringLiteral("out.raw")).toStdString();
  std::vector<std::int16_t> samples;
  // The tone peaks at 8000: a quarter of it, and sound, not silence.
  EXPECT_TRUE(QTest::qWaitFor([&] {
    std::ifstream in(out, std::ios::binary);
    const std::string bytes{std::istreambuf_iterator<char>(in), {}};
    samples.resize(bytes.size() / 2);
    std::copy_n(bytes.data(), samples.size() * 2, reinterpret_cast<char*>(samples.data()));
    return samples.size() > 8000;
  }));
  const auto [low, high] = std::minmax_element(samples.begin(), samples.end());
  EXPECT_NEAR(std::max<int>(-*low, *high), 2000, 20);
  SetTransport("Volume", 1.0);
}

// The file's own title and artist where it names them, else its name; the folder is the album.
TEST_F(RemoteTest, MetadataOfAnRmiIsItsInfoListAndTheFolderIsTheAlbum) {
  const std::string title = sjis::J("夜の曲"), artist = sjis::J("作曲者");
  const std::string smf = LongMidi(30000);
  PlayAlone("NIGHT.RMI", Chunk("RIFF", "RMID" + Chunk("data", smf) +
                                           Chunk("LIST", "INFO" + Chunk("INAM", title + '\0') +
                                                             Chunk("IART", artist + '\0'))));
  const QVariantMap metadata = remote_.Metadata();
  EXPECT_EQ(metadata.value(QStringLiteral("xesam:title")).toString(), Q(title));
  EXPECT_EQ(metadata.value(QStringLiteral("xesam:artist")).toStringList(), QStringList{Q(artist)});
  EXPECT_EQ(metadata.value(QStringLiteral("xesam:album")).toString(), QStringLiteral("MUSIC"));
  StopRun();
  // A file that names nothing is titled by its name, and has no artist.
  PlayAlone("PLAIN.MID", smf);
  EXPECT_EQ(remote_.Metadata().value(QStringLiteral("xesam:title")).toString(),
            QStringLiteral("PLAIN.MID"));
  EXPECT_FALSE(remote_.Metadata().contains(QStringLiteral("xesam:artist")));
}

// What the desktop's buttons may do follows the state and the order, and is announced.
TEST_F(RemoteTest, WhatCanBeDoneFollowsTheStateAndTheOrder) {
  struct Can {
    bool next, previous, play, pause, seek;
  };
  const auto can = [&] {
    return Can{Transport("CanGoNext").toBool(), Transport("CanGoPrevious").toBool(),
               Transport("CanPlay").toBool(), Transport("CanPause").toBool(),
               Transport("CanSeek").toBool()};
  };
  const auto expect = [](const Can& got, const Can& want) {
    EXPECT_EQ(got.next, want.next);
    EXPECT_EQ(got.previous, want.previous);
    EXPECT_EQ(got.play, want.play);
    EXPECT_EQ(got.pause, want.pause);
    EXPECT_EQ(got.seek, want.seek);
  };
  player_.SetPlayStep(Step::Sequential);
  QSignalSpy announced(&remote_, &MediaPlayer::PropertiesChanged);
  {
    SCOPED_TRACE("stopped");
    expect(can(), {true, true, true, false, false});
  }
  ASSERT_NO_FATAL_FAILURE(StartRun());
  {
    SCOPED_TRACE("playing");
    expect(can(), {true, true, true, true, true});
  }
  player_.SetPlayStep(Step::Single);
  {
    SCOPED_TRACE("single");
    expect(can(), {false, false, true, true, true});
  }
  remote_.Pause();
  ASSERT_TRUE(Settle());
  {
    SCOPED_TRACE("paused");
    expect(can(), {false, false, true, true, true});
  }
  StopRun();
  EXPECT_EQ(Announced(announced, QStringLiteral("CanPause")), QVariantList({true, false}));
  EXPECT_EQ(Announced(announced, QStringLiteral("CanGoNext")), QVariantList({false}));
  EXPECT_EQ(Announced(announced, QStringLiteral("CanGoPrevious")), QVariantList({false}));
}

// On a file of ten hours the bar's steps are 70 s long: a remote goes to the millisecond, and a
// file playing goes on playing from there, with no pause announced.
TEST_F(RemoteTest, SeeksGoToTheMillisecondOnATenHourFileAndPlayOn) {
  constexpr std::int64_t kTenHours = 36'000'000;
  PlayAlone("LONG.MID", LongMidi(kTenHours));
  ASSERT_EQ(player_.Length(), kTenHours);
  ASSERT_GT(play_.BarScale, 70000);
  QSignalSpy announced(&remote_, &MediaPlayer::PropertiesChanged);
  QSignalSpy seeked(&remote_, &MediaPlayer::Seeked);
  remote_.SetPosition(QDBusObjectPath(TrackId()), 12'345'678'000);
  ASSERT_TRUE(Settle());
  EXPECT_EQ(player_.State(), PlayerState::Playing);
  // Played on from there (the disk driver plays faster than time), not from a step of the bar,
  // which lies 41 s before or 29 s after.
  const qlonglong at = remote_.Position();
  EXPECT_GE(at, 12'345'678'000);
  EXPECT_LT(at, 12'345'678'000 + 20'000'000);
  ASSERT_EQ(seeked.count(), 1);
  EXPECT_EQ(seeked.at(0).at(0).toLongLong(), 12'345'678'000);
  EXPECT_EQ(Announced(announced, QStringLiteral("PlaybackStatus")), QVariantList());

  // Held, the device stands still: each offset lands exactly.
  remote_.Pause();
  ASSERT_TRUE(Settle());
  remote_.SetPosition(QDBusObjectPath(TrackId()), 12'345'678'000);
  ASSERT_TRUE(Settle());
  EXPECT_EQ(remote_.Position(), 12'345'678'000);
  for (const auto& [offset, expected] :
       {std::pair<qlonglong, qlonglong>{30'000'000, 12'375'678'000},
        {-60'000'000, 12'315'678'000},
        {1'000, 12'315'679'000}}) {
    SCOPED_TRACE(offset);
    remote_.Seek(offset);
    ASSERT_TRUE(Settle());
    EXPECT_EQ(remote_.Position(), expected);
    EXPECT_EQ(seeked.last().at(0).toLongLong(), expected);
    EXPECT_EQ(player_.State(), PlayerState::Paused);
  }
}

}  // namespace
}  // namespace velok::test
