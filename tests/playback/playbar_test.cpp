// The play bar: seeking where the thumb is left, the stop button, and showing and hiding.
#include <gtest/gtest.h>

#include <QApplication>
#include <QMouseEvent>
#include <QScrollBar>
#include <QSignalSpy>
#include <QStyle>
#include <QStyleOptionSlider>
#include <QTest>

#include "platform/mci/mci.h"
#include "playback/playbackcontrol.h"
#include "playback/playbar.h"
#include "playback/player.h"
#include "playfixture.h"

namespace velok::test {
namespace {

class PlayBarTest : public PlayFixture {
 protected:
  // Plays a 100000 ms MIDI with the bar on; the polls are made by the test.
  TForm1& StartLong() {
    Midi("MUSIC/LONG.MID", 100000);
    Wav("MUSIC/SHORT.WAV", 40);
    WriteIni("SAISEIM=0,0,0,0,0,1,1,0\r\nSAISEIBAR=1\r\n");
    TForm1& f = Start();
    timers().SetPollIntervals(60000, 60000);
    ui().Button2->click();
    while (started_.empty() && st().run.Playing == 1) QTest::qWait(1);
    return f;
  }
  static std::string Position() {
    std::string reply;
    mci::mciSendString("status Zorpa position", &reply, 30, 0);
    return reply;
  }
  // The last seek went to ms and the poll it asked for has played on (the test's own polls come
  // once a minute).
  bool PlayedOnFrom(const QSignalSpy& seeked, qlonglong ms) {
    return WaitUntil([&] {
      return !seeked.isEmpty() && seeked.last().at(0).toLongLong() == ms &&
             !st().play.ResumePending;
    });
  }
  static std::string Mode() {
    std::string reply;
    mci::mciSendString("status Zorpa mode", &reply, 30, 0);
    return reply;
  }
};

TEST_F(PlayBarTest, ThumbLeftAtAPlaceSeeksThereAndPlaysOnAtOnce) {
  StartLong();
  ASSERT_EQ(started_, std::vector<std::string>({"LONG.MID"}));
  EXPECT_TRUE(ui().PanelBar->isVisible());
  ASSERT_EQ(ui().ScrollBar1->maximum(), 512);
  ASSERT_EQ(st().play.BarScale, 195);
  QSignalSpy seeked(&player(), &Player::Seeked);

  // One move of the thumb: the step's notification sees the old place, the end of the action
  // the new one. The device holds there until the poll that comes at once, not a second later,
  // plays on.
  ui().ScrollBar1->setSliderPosition(256);
  ASSERT_TRUE(PlayedOnFrom(seeked, 49920))
      << "no poll played on; the next would come a minute later";
  EXPECT_EQ(ui().ScrollBar1->value(), 256);
  EXPECT_EQ(ui().Label6->text().toStdString(), "49");
  EXPECT_EQ(Mode(), "playing");
  EXPECT_GE(std::stoi(Position()), 49920);
  EXPECT_TRUE(timers().Timer3.isActive());
  EXPECT_EQ(timers().Timer3.interval(), 60000) << "the poll after it comes at the normal pace";

  // A line step to the right from 256 ends at 257.
  ui().ScrollBar1->triggerAction(QAbstractSlider::SliderSingleStepAdd);
  ASSERT_TRUE(PlayedOnFrom(seeked, 257 * 195));
  // The device counts in frames: a seek may read back one millisecond short.
  EXPECT_GE(std::stoi(Position()), 257 * 195 - 1);

  // The far left seeks to the start.
  ui().ScrollBar1->setSliderPosition(0);
  ASSERT_TRUE(PlayedOnFrom(seeked, 0));
  EXPECT_EQ(ui().Label6->text().toStdString(), "0");
  EXPECT_EQ(Mode(), "playing");
}

TEST_F(PlayBarTest, DraggingTheThumbWithTheMouseSeeksWhereItIsReleased) {
  StartLong();
  QScrollBar* bar = ui().ScrollBar1;
  QStyleOptionSlider opt;
  opt.initFrom(bar);
  opt.orientation = Qt::Horizontal;
  opt.minimum = bar->minimum();
  opt.maximum = bar->maximum();
  opt.sliderPosition = bar->sliderPosition();
  opt.sliderValue = bar->value();
  opt.singleStep = bar->singleStep();
  opt.pageStep = bar->pageStep();
  const QRect thumb =
      bar->style()->subControlRect(QStyle::CC_ScrollBar, &opt, QStyle::SC_ScrollBarSlider, bar);
  ASSERT_TRUE(thumb.isValid());
  QTest::mousePress(bar, Qt::LeftButton, {}, thumb.center());
  QMouseEvent move(QEvent::MouseMove, QPointF(thumb.center() + QPoint(40, 0)),
                   bar->mapToGlobal(QPointF(thumb.center() + QPoint(40, 0))), Qt::NoButton,
                   Qt::LeftButton, {});
  QApplication::sendEvent(bar, &move);
  const int released = bar->value();
  ASSERT_GT(released, 0);
  QSignalSpy seeked(&player(), &Player::Seeked);
  QTest::mouseRelease(bar, Qt::LeftButton, {}, thumb.center() + QPoint(40, 0));
  ASSERT_TRUE(PlayedOnFrom(seeked, released * 195));
  // The device counts in frames: a seek may read back one millisecond short. It plays on from
  // there at once.
  EXPECT_GE(std::stoi(Position()), released * 195 - 1);
  EXPECT_EQ(Mode(), "playing");
}

TEST_F(PlayBarTest, ASeekFromElsewhereMovesTheThumbAndTheSeconds) {
  StartLong();
  // The desktop's remote seeks through the player: the bar shows the step it went to.
  player().SeekTo(30000);
  EXPECT_EQ(ui().ScrollBar1->value(), 30000 / 195);
  EXPECT_EQ(ui().Label6->text().toStdString(), std::to_string(30000 / 195 * 195 / 1000));
  EXPECT_NEAR(std::stoi(Position()), 30000 / 195 * 195, 1);
  player().SeekTo(0);
  EXPECT_EQ(ui().ScrollBar1->value(), 0);
  EXPECT_EQ(ui().Label6->text().toStdString(), "0");
  // A remote's seek to the millisecond, past the middle of a step: the thumb shows the nearer.
  player().SeekExactly(30150);
  EXPECT_EQ(ui().ScrollBar1->value(), 155);
  EXPECT_EQ(ui().Label6->text().toStdString(), "30");
  EXPECT_EQ(std::stoi(Position()), 30150);
}

TEST_F(PlayBarTest, StopButtonHoldsTheDeviceWhereItIs) {
  StartLong();
  ASSERT_EQ(playbackControl().Send("seek Zorpa to 30000 wait").result, 0u);
  ui().ButtonStop2->click();
  EXPECT_EQ(Mode(), "stopped");
  EXPECT_TRUE(timers().Timer3.isActive());
  EXPECT_EQ(timers().Timer3.interval(), 60000) << "the quick poll of this test's hook";
  playbackControl().Timer3Timer();
  EXPECT_EQ(st().play.TrackPosition, 30000);
  EXPECT_TRUE(timers().Timer3.isActive()) << "the file does not end by itself";
}

TEST_F(PlayBarTest, StopButtonBetweenFilesWaitsForTheNextFile) {
  Wav("MUSIC/A.WAV", 40);
  Midi("MUSIC/B.MID", 100000);
  WriteIni("SAISEIM=0,0,0,0,0,1,1,0\r\n");
  TForm1& f = Start();
  bool stopped = false;
  onStart_ = [&](int count) {
    if (count == 1) {
      // Between A's end and B's start the stop button waits for B.
      QTimer::singleShot(0, &f, [&] {
        while (timers().Timer3.isActive()) QTest::qWait(1);
        ui().ButtonStop2->click();
        stopped = true;
      });
    }
  };
  ui().Button2->click();
  while (!stopped) QTest::qWait(1);
  EXPECT_EQ(started_, std::vector<std::string>({"A.WAV", "B.MID"}));
  EXPECT_EQ(Mode(), "stopped");

  // With the run ended meanwhile the button gives up waiting.
  ui().Button5->click();
  ASSERT_TRUE(WaitIdle());
  ui().ButtonStop2->click();
  EXPECT_TRUE(Idle());
}

TEST_F(PlayBarTest, MenuSwitchShowsAndHidesTheBarDuringARun) {
  StartLong();
  ASSERT_TRUE(ui().PanelBar->isVisible());
  ui().SAISEIBAR->trigger();
  EXPECT_FALSE(ui().SAISEIBAR->isChecked());
  EXPECT_FALSE(ui().PanelBar->isVisible());
  ui().SAISEIBAR->trigger();
  EXPECT_TRUE(ui().SAISEIBAR->isChecked());
  EXPECT_TRUE(ui().PanelBar->isVisible());
  // While start-up or a menu handler holds MenuBusy the click does nothing.
  st().run.MenuBusy = 1;
  ui().SAISEIBAR->trigger();
  EXPECT_TRUE(ui().SAISEIBAR->isChecked());
  st().run.MenuBusy = 0;
  // The click on the date label toggles the bar while playing.
  QTest::mouseClick(ui().Label4, Qt::LeftButton, {}, QPoint(20, 9));
  EXPECT_FALSE(ui().PanelBar->isVisible());
  QTest::mouseClick(ui().Label4, Qt::LeftButton, {}, QPoint(20, 9));
  EXPECT_TRUE(ui().PanelBar->isVisible());
  // The end of the run hides it; the option stays on.
  ui().Button5->click();
  timers().SetPollIntervals(10, 5);
  ASSERT_TRUE(WaitIdle());
  EXPECT_FALSE(ui().PanelBar->isVisible());
  ui().SAISEIBAR->trigger();
  EXPECT_FALSE(ui().PanelBar->isVisible()) << "nothing shows while idle";
  QTest::mouseClick(ui().Label4, Qt::LeftButton, {}, QPoint(20, 9));
  EXPECT_FALSE(ui().PanelBar->isVisible());
}

}  // namespace
}  // namespace velok::test
