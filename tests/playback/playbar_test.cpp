// The play bar: seeking where the thumb is left, the stop button, and showing and hiding.
#include <gtest/gtest.h>

#include <QApplication>
#include <QMouseEvent>
#include <QScrollBar>
#include <QStyle>
#include <QStyleOptionSlider>
#include <QTest>

#include "platform/mci/mci.h"
#include "playback/playbackcontrol.h"
#include "playback/playbar.h"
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
    f.playbackControl->SetPollIntervals(60000, 60000);
    f.ui.Button2->click();
    while (started_.empty() && f.st.Playing == 1) QTest::qWait(1);
    return f;
  }
  static std::string Position() {
    std::string reply;
    mci::mciSendString("status Zorpa position", &reply, 30, 0);
    return reply;
  }
  static std::string Mode() {
    std::string reply;
    mci::mciSendString("status Zorpa mode", &reply, 30, 0);
    return reply;
  }
};

TEST_F(PlayBarTest, ThumbLeftAtAPlaceSeeksThereAndThePollResumes) {
  TForm1& f = StartLong();
  ASSERT_EQ(started_, std::vector<std::string>({"LONG.MID"}));
  EXPECT_TRUE(f.ui.PanelBar->isVisible());
  ASSERT_EQ(f.ui.ScrollBar1->maximum(), 512);
  ASSERT_EQ(f.st.BarScale, 195);

  // One move of the thumb: the step's notification sees the old place, the end of the action
  // the new one.
  f.ui.ScrollBar1->setSliderPosition(256);
  QTest::qWait(5);
  EXPECT_EQ(f.ui.ScrollBar1->value(), 256);
  EXPECT_EQ(f.st.ResumePending, 1);
  EXPECT_NE(Mode(), "playing");
  EXPECT_EQ(Position(), "49920");
  EXPECT_EQ(f.ui.Label6->text().toStdString(), "49");

  f.playbackControl->Timer3Timer();
  EXPECT_EQ(f.st.ResumePending, 0);
  EXPECT_EQ(Mode(), "playing");
  EXPECT_TRUE(f.Timer3.isActive());

  // A line step to the right from 256 ends at 257.
  f.ui.ScrollBar1->triggerAction(QAbstractSlider::SliderSingleStepAdd);
  QTest::qWait(5);
  // The device counts in frames: a seek may read back one millisecond short.
  EXPECT_NEAR(std::stoi(Position()), 257 * 195, 1);

  // The far left seeks to the start.
  f.ui.ScrollBar1->setSliderPosition(0);
  QTest::qWait(5);
  EXPECT_EQ(Position(), "0");
  EXPECT_EQ(f.ui.Label6->text().toStdString(), "0");
}

TEST_F(PlayBarTest, DraggingTheThumbWithTheMouseSeeksWhereItIsReleased) {
  TForm1& f = StartLong();
  QScrollBar* bar = f.ui.ScrollBar1;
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
  QTest::mouseRelease(bar, Qt::LeftButton, {}, thumb.center() + QPoint(40, 0));
  QTest::qWait(5);
  // The device counts in frames: a seek may read back one millisecond short.
  EXPECT_NEAR(std::stoi(Position()), released * 195, 1);
}

TEST_F(PlayBarTest, StopButtonHoldsTheDeviceWhereItIs) {
  TForm1& f = StartLong();
  ASSERT_EQ(f.playbackControl->Send("seek Zorpa to 30000 wait"), 0u);
  f.ui.ButtonStop2->click();
  EXPECT_EQ(Mode(), "stopped");
  EXPECT_TRUE(f.Timer3.isActive());
  EXPECT_EQ(f.Timer3.interval(), 60000) << "the quick poll of this test's hook";
  f.playbackControl->Timer3Timer();
  EXPECT_EQ(f.st.TrackPosition, 30000);
  EXPECT_TRUE(f.Timer3.isActive()) << "the file does not end by itself";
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
        while (f.Timer3.isActive()) QTest::qWait(1);
        f.ui.ButtonStop2->click();
        stopped = true;
      });
    }
  };
  f.ui.Button2->click();
  while (!stopped) QTest::qWait(1);
  EXPECT_EQ(started_, std::vector<std::string>({"A.WAV", "B.MID"}));
  EXPECT_EQ(Mode(), "stopped");

  // With the run ended meanwhile the button gives up waiting.
  f.ui.Button5->click();
  ASSERT_TRUE(WaitIdle());
  f.ui.ButtonStop2->click();
  EXPECT_TRUE(Idle());
}

TEST_F(PlayBarTest, MenuSwitchShowsAndHidesTheBarDuringARun) {
  TForm1& f = StartLong();
  ASSERT_TRUE(f.ui.PanelBar->isVisible());
  f.ui.SAISEIBAR->trigger();
  EXPECT_FALSE(f.ui.SAISEIBAR->isChecked());
  EXPECT_FALSE(f.ui.PanelBar->isVisible());
  f.ui.SAISEIBAR->trigger();
  EXPECT_TRUE(f.ui.SAISEIBAR->isChecked());
  EXPECT_TRUE(f.ui.PanelBar->isVisible());
  // While start-up or a menu handler holds MenuBusy the click does nothing.
  f.st.MenuBusy = 1;
  f.ui.SAISEIBAR->trigger();
  EXPECT_TRUE(f.ui.SAISEIBAR->isChecked());
  f.st.MenuBusy = 0;
  // The click on the date label toggles the bar while playing.
  QTest::mouseClick(f.ui.Label4, Qt::LeftButton, {}, QPoint(20, 9));
  EXPECT_FALSE(f.ui.PanelBar->isVisible());
  QTest::mouseClick(f.ui.Label4, Qt::LeftButton, {}, QPoint(20, 9));
  EXPECT_TRUE(f.ui.PanelBar->isVisible());
  // The end of the run hides it; the option stays on.
  f.ui.Button5->click();
  f.playbackControl->SetPollIntervals(10, 5);
  ASSERT_TRUE(WaitIdle());
  EXPECT_FALSE(f.ui.PanelBar->isVisible());
  f.ui.SAISEIBAR->trigger();
  EXPECT_FALSE(f.ui.PanelBar->isVisible()) << "nothing shows while idle";
  QTest::mouseClick(f.ui.Label4, Qt::LeftButton, {}, QPoint(20, 9));
  EXPECT_FALSE(f.ui.PanelBar->isVisible());
}

}  // namespace
}  // namespace velok::test
