// The player without a window: what each request of the play buttons, the play bar and the
// desktop's remote control leads to from each state, over the real device and WAV files.
#include "playback/player.h"

#include <gtest/gtest.h>

#include <QTest>

#include <functional>

#include "playerchain.h"

namespace velok::test {
namespace {

using PlayerTest = PlayerChain;

// The words double as the expected value of the remote's PlaybackStatus, so they must stay exactly
// the three that MPRIS defines. Stopped leaves the switch for the final return, so a value comes
// back on every path, and with no default label a compiler can warn when an enumerator is added.
const char* Name(PlayerState state) {
  switch (state) {
    case PlayerState::Playing:
      return "Playing";
    case PlayerState::Paused:
      return "Paused";
    case PlayerState::Stopped:
      break;
  }
  return "Stopped";
}

// Each row is brought to its starting state, its request is run, and then the files started, the
// player's state, the remote's status and the entry are compared. Rows that differ only in a
// trailing poll pin down what waits for it: after 中断 the state is Stopped at once while the entry
// stays ONE.WAV, and only the poll empties it. The button's Play restarts a playing file (1
// started), the remote's leaves it alone (0).
TEST_F(PlayerTest, EachRequestLeadsToItsStateAndEntry) {
  enum class From { Stopped, PlayingOne, PlayingTwo, PausedOne };
  struct Case {
    const char* request;
    From from;
    std::function<void()> steps;
    PlayerState state;
    // Empty when no entry is current afterwards.
    const char* entry;
    int started;  // files started by the request: a resume plays on, a restart starts anew
  };
  const auto poll = [this] { Poll(); };
  // Reads the id when the step runs, not when the table is built, because no run has started by
  // then.
  const auto track = [this] {
    return remote_.Metadata().value(QStringLiteral("mpris:trackid")).value<QDBusObjectPath>();
  };
  // Names a track other than the current one, so a SetPosition carrying it must leave the run as
  // it is.
  const QDBusObjectPath other(QStringLiteral("/org/mpris/MediaPlayer2/velok/track/99"));
  // MPRIS counts in microseconds. Seek takes an offset from the current place, so the length plus
  // one second passes the end from wherever the file stands. The sum is widened to 64 bits before
  // the multiplication, as 32 bits would overflow for files beyond about 35 minutes.
  const qlonglong pastTheEndUs = qlonglong{kWavMs + 1000} * 1000;
  const Case cases[] = {
      // The buttons and the play bar.
      {"再生", From::Stopped, [&] { player_.Play(); }, PlayerState::Playing, "ONE.WAV", 1},
      {"再生 while playing starts again at the play position", From::PlayingTwo,
       [&] { player_.Play(); }, PlayerState::Playing, "TWO.WAV", 1},
      {"Skip", From::PlayingOne, [&] { player_.Next(), poll(); }, PlayerState::Playing, "TWO.WAV",
       1},
      {"Skip without a run starts one", From::Stopped, [&] { player_.Next(); },
       PlayerState::Playing, "ONE.WAV", 1},
      {"Skip while held", From::PausedOne, [&] { player_.Next(), poll(); }, PlayerState::Playing,
       "TWO.WAV", 1},
      {"BS", From::PlayingTwo, [&] { player_.Previous(), poll(); }, PlayerState::Playing, "ONE.WAV",
       1},
      {"中断", From::PlayingOne, [&] { player_.Stop(); }, PlayerState::Stopped, "ONE.WAV", 0},
      {"中断 and the poll that ends the file", From::PlayingOne, [&] { player_.Stop(), poll(); },
       PlayerState::Stopped, "", 0},
      {"中断 while held", From::PausedOne, [&] { player_.Stop(), poll(); }, PlayerState::Stopped,
       "", 0},
      {"■", From::PlayingOne, [&] { player_.Pause(); }, PlayerState::Paused, "ONE.WAV", 0},
      {"■ without a run", From::Stopped, [&] { player_.Pause(); }, PlayerState::Stopped, "", 0},
      {"resume, before the poll", From::PausedOne, [&] { player_.Resume(); }, PlayerState::Paused,
       "ONE.WAV", 0},
      {"resume and the poll", From::PausedOne, [&] { player_.Resume(), poll(); },
       PlayerState::Playing, "ONE.WAV", 0},
      {"resume while playing", From::PlayingOne, [&] { player_.Resume(), poll(); },
       PlayerState::Playing, "ONE.WAV", 0},
      {"seek plays on at once, before the poll", From::PlayingOne, [&] { player_.SeekTo(5000); },
       PlayerState::Playing, "ONE.WAV", 0},
      {"seek and the poll", From::PlayingOne, [&] { player_.SeekTo(5000), poll(); },
       PlayerState::Playing, "ONE.WAV", 0},
      {"double click", From::PlayingOne, [&] { SetPlayPosition(2), player_.PlayEntry(false); },
       PlayerState::Playing, "THREE.WAV", 1},
      // The desktop's remote control.
      {"Play", From::Stopped, [&] { remote_.Play(); }, PlayerState::Playing, "ONE.WAV", 1},
      {"Play while playing", From::PlayingTwo, [&] { remote_.Play(); }, PlayerState::Playing,
       "TWO.WAV", 0},
      {"Play while paused", From::PausedOne, [&] { remote_.Play(), poll(); }, PlayerState::Playing,
       "ONE.WAV", 0},
      {"PlayPause", From::Stopped, [&] { remote_.PlayPause(); }, PlayerState::Playing, "ONE.WAV",
       1},
      {"PlayPause while playing", From::PlayingOne, [&] { remote_.PlayPause(); },
       PlayerState::Paused, "ONE.WAV", 0},
      {"PlayPause while paused", From::PausedOne, [&] { remote_.PlayPause(), poll(); },
       PlayerState::Playing, "ONE.WAV", 0},
      {"Pause", From::PlayingOne, [&] { remote_.Pause(); }, PlayerState::Paused, "ONE.WAV", 0},
      {"Pause without a run", From::Stopped, [&] { remote_.Pause(); }, PlayerState::Stopped, "", 0},
      {"Stop", From::PlayingOne, [&] { remote_.Stop(), poll(); }, PlayerState::Stopped, "", 0},
      {"Next", From::PlayingOne, [&] { remote_.Next(), poll(); }, PlayerState::Playing, "TWO.WAV",
       1},
      {"Previous", From::PlayingTwo, [&] { remote_.Previous(), poll(); }, PlayerState::Playing,
       "ONE.WAV", 1},
      {"Seek", From::PlayingOne, [&] { remote_.Seek(3'000'000); }, PlayerState::Playing, "ONE.WAV",
       0},
      {"Seek while held", From::PausedOne, [&] { remote_.Seek(3'000'000); }, PlayerState::Paused,
       "ONE.WAV", 0},
      {"Seek past the end", From::PlayingOne, [&] { remote_.Seek(pastTheEndUs), poll(); },
       PlayerState::Playing, "TWO.WAV", 1},
      {"Seek without a run", From::Stopped, [&] { remote_.Seek(3'000'000); }, PlayerState::Stopped,
       "", 0},
      {"SetPosition", From::PlayingOne, [&] { remote_.SetPosition(track(), 2'000'000); },
       PlayerState::Playing, "ONE.WAV", 0},
      {"SetPosition while held", From::PausedOne,
       [&] { remote_.SetPosition(track(), 2'000'000), poll(); }, PlayerState::Paused, "ONE.WAV", 0},
      {"SetPosition of another track", From::PlayingOne,
       [&] { remote_.SetPosition(other, 2'000'000); }, PlayerState::Playing, "ONE.WAV", 0},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.request);
    // All rows share one player, so each begins by ending the run of the row before.
    StopRun();
    // The double click row leaves position 2 and the single order behind. Without these two resets
    // later rows would start at THREE.WAV and Next would repeat the same entry.
    SetPlayPosition(0);
    play_.PlayStep = Step::Sequential;
    if (c.from != From::Stopped) {
      ASSERT_NO_FATAL_FAILURE(StartRun());
    }
    // Next only asks for the skip; the poll carries it out, so the second file is reached in two
    // steps.
    if (c.from == From::PlayingTwo) {
      player_.Next();
      ASSERT_NO_FATAL_FAILURE(Poll());
      ASSERT_EQ(EntryName(), "TWO.WAV");
    }
    if (c.from == From::PausedOne) player_.Pause();
    // Whatever the setup set going has to finish before the counter below is connected, or its
    // file would count as started by the request.
    ASSERT_TRUE(Settle());

    int started = 0;
    // Context object of the connection: it is destroyed before the counter at the end of each
    // pass, which disconnects the lambda before its reference dangles.
    const QObject watch;
    QObject::connect(&player_, &Player::EntryChanged, &watch, [&](const std::string& entry) {
      // An empty entry announces the end of a run, not a file starting.
      if (!entry.empty()) ++started;
    });
    c.steps();
    ASSERT_TRUE(Settle());
    EXPECT_EQ(started, c.started);
    // Compared as words so that a failure prints the state's name instead of a number.
    EXPECT_STREQ(Name(player_.State()), Name(c.state));
    EXPECT_EQ(remote_.PlaybackStatus().toStdString(), Name(c.state));
    EXPECT_EQ(EntryName(), c.entry);
  }
}

TEST_F(PlayerTest, ADoubleClickPlaysThatEntryAloneAndLeavesTheArchiveUnlessItIsInIt) {
  std::vector<Step> steps;
  const QObject watch;  // the connections end with the test's own values
  QObject::connect(&player_, &Player::PlayStepChanged, &watch,
                   [&](Step step) { steps.push_back(step); });
  for (const bool inArchive : {false, true}) {
    SCOPED_TRACE(inArchive);
    archivesLeft_ = 0;
    // Set directly, which sends no signal, so that the second pass changes the order to Single
    // again and is announced again.
    play_.PlayStep = Step::Sequential;
    SetPlayPosition(1);
    ASSERT_TRUE(player_.PlayEntry(inArchive));
    ASSERT_TRUE(Settle());
    EXPECT_EQ(EntryName(), "TWO.WAV");
    EXPECT_EQ(player_.PlayStep(), Step::Single);
    EXPECT_EQ(archivesLeft_, inArchive ? 0 : 1);
    // The single entry is played again, not the next one.
    player_.Next();
    ASSERT_NO_FATAL_FAILURE(Poll());
    EXPECT_EQ(EntryName(), "TWO.WAV");
    StopRun();
  }
  // One announcement per pass: neither the reset to Sequential nor the skip within the single
  // order adds another.
  EXPECT_EQ(steps, std::vector<Step>({Step::Single, Step::Single}));
}

TEST_F(PlayerTest, ASeekHoldsTheDeviceAtTheBarsStepAndThePollPlaysOn) {
  ASSERT_NO_FATAL_FAILURE(StartRun());
  std::vector<std::int64_t> seeks, positions;
  const QObject watch;
  QObject::connect(&player_, &Player::Seeked, &watch,
                   [&](std::int64_t ms) { seeks.push_back(ms); });
  QObject::connect(&player_, &Player::PositionChanged, &watch,
                   [&](std::int64_t ms) { positions.push_back(ms); });
  // Milliseconds per step of the bar, rounded down. At a scale of 195, for example, 5000 would
  // become 25 * 195 = 4875 and the last place 512 * 195 = 99840.
  const std::int64_t scale = play_.BarScale;
  ASSERT_EQ(scale, kWavMs / 512);
  // A place between two steps of the bar goes to the step below; past the end, the bar's last.
  for (const auto& [to, at] : {std::pair<std::int64_t, std::int64_t>{5000, 5000 / scale * scale},
                               {0, 0},
                               {std::int64_t{kWavMs} * 10, 512 * scale}}) {
    SCOPED_TRACE(to);
    seeks.clear();
    // No Settle follows, because the checks look at the hold itself: the state reads Paused only
    // until the poll that plays on.
    player_.SeekTo(to);
    EXPECT_EQ(seeks, std::vector<std::int64_t>{at});
    EXPECT_EQ(player_.Position(), at);
    EXPECT_EQ(player_.State(), PlayerState::Paused);
    EXPECT_TRUE(play_.ResumePending);
  }
  // The loop left the device at the bar's last step, so it is moved back to have music left to
  // play.
  player_.SeekTo(5000);
  ASSERT_NO_FATAL_FAILURE(Poll());
  EXPECT_EQ(player_.State(), PlayerState::Playing);
  EXPECT_FALSE(play_.ResumePending);
  // The polls read the device, which plays on from the place sought (on a busy machine its output
  // may not have taken a frame by the first).
  positions.clear();
  // Polls until one reports a position. A fatal failure ends the wait too, since inside the lambda
  // it only leaves Poll and the loop would otherwise run to its timeout.
  EXPECT_TRUE(QTest::qWaitFor([&] {
    Poll();
    return !positions.empty() || HasFatalFailure();
  }));
  ASSERT_FALSE(HasFatalFailure());
  ASSERT_EQ(positions.size(), 1u);
  // The device counts in frames, so a seek may read back one millisecond short.
  EXPECT_GE(positions[0], 5000 / scale * scale - 1);
  // Between polls the position is the device's own, which has played on since.
  EXPECT_GE(player_.Position(), positions[0]);
}

// Between the polls, which come once a second, a remote asking where the music is hears the device.
TEST_F(PlayerTest, ThePositionBetweenPollsIsTheDevicesOwn) {
  ASSERT_NO_FATAL_FAILURE(StartRun());
  // The test makes no poll of its own here; asking for the position has to be enough to see it
  // move.
  EXPECT_TRUE(QTest::qWaitFor([&] { return player_.Position() > 0; }));
  player_.Stop();
  ASSERT_TRUE(Settle());
  EXPECT_EQ(player_.Position(), 0);
}

// The second Pause must add nothing to the states, and the skip from the first file to the second
// changes the entry but not the state, so four states and three entries are expected. Pausing and
// resuming do not announce the entry again.
TEST_F(PlayerTest, TheStateSignalsTellEachChangeOnce) {
  std::vector<PlayerState> states;
  std::vector<std::string> entries;
  const QObject watch;
  QObject::connect(&player_, &Player::StateChanged, &watch,
                   [&](PlayerState s) { states.push_back(s); });
  QObject::connect(&player_, &Player::EntryChanged, &watch,
                   [&](const std::string& e) { entries.push_back(e); });
  ASSERT_NO_FATAL_FAILURE(StartRun());
  player_.Pause();
  player_.Pause();
  ASSERT_TRUE(Settle());
  // The change back to Playing comes with the poll below, not with this call.
  player_.Resume();
  ASSERT_NO_FATAL_FAILURE(Poll());
  player_.Next();
  ASSERT_NO_FATAL_FAILURE(Poll());
  player_.Stop();
  ASSERT_NO_FATAL_FAILURE(Poll());
  EXPECT_EQ(states, std::vector<PlayerState>({PlayerState::Playing, PlayerState::Paused,
                                              PlayerState::Playing, PlayerState::Stopped}));
  EXPECT_EQ(entries, std::vector<std::string>({entries_[0], entries_[1], ""}));
}

}  // namespace
}  // namespace velok::test
