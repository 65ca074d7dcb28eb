// The box layout arithmetic with plain numbers: sizes are outer sizes, the frame is what the window
// system adds around the client area.
#include <gtest/gtest.h>

#include "dialogs/boxlayout.h"

using velok::dialogs::BoxMetrics;
using velok::dialogs::MessageBoxLayout;
using velok::dialogs::QuestionBoxLayout;
using velok::dialogs::QuestionMetrics;

namespace {

BoxMetrics Box(int Mw, int Mh, int frameWidth = 0, int frameHeight = 0) {
  BoxMetrics m;
  m.Mw = Mw;
  m.Mh = Mh;
  m.FrameWidth = frameWidth;
  m.FrameHeight = frameHeight;
  return m;
}

}  // namespace

TEST(DialogLayout, MessageBoxWithoutCountdown) {
  struct Case {
    const char* what;
    BoxMetrics m;
    int formWidth, formHeight, clientWidth, iconTop, okLeft, okTop;
  };
  const Case cases[] = {
      // A one-line message shorter than the icon: 3*32 + 33 + 16 = 145 high.
      {"one short line", Box(20, 14), 116, 145, 116, 16, 13, 80},
      // The same with a frame 8 wide and 26 high: the OK button is centred in the client area.
      {"one line, framed", Box(20, 14, 8, 26), 116, 145, 108, 16, 9, 67},
      // Three lines: Mh + 113 high, the icon centred on the text 4 pixels higher.
      {"three lines", Box(100, 42), 196, 155, 196, 17, 53, 90},
      {"text exactly as high as the icon", Box(40, 32), 136, 145, 136, 16, 23, 80},
      {"icon would rise above 16", Box(40, 38), 136, 151, 136, 16, 23, 86},
      {"six lines", Box(150, 84), 246, 197, 246, 38, 78, 132},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    const auto l = MessageBoxLayout(c.m);
    EXPECT_EQ(l.MsgLeft, 64);
    EXPECT_EQ(l.FormWidth, c.formWidth);
    EXPECT_EQ(l.FormHeight, c.formHeight);
    EXPECT_EQ(l.ClientWidth, c.clientWidth);
    EXPECT_EQ(l.ClientHeight, c.formHeight - c.m.FrameHeight);
    EXPECT_EQ(l.IconTop, c.iconTop);
    EXPECT_EQ(l.OkLeft, c.okLeft);
    EXPECT_EQ(l.OkTop, c.okTop);
    if (c.m.Mh >= 32) {
      EXPECT_EQ(l.FormHeight, c.m.Mh + 113);
    }
  }
}

TEST(DialogLayout, MessageBoxWithCountdown) {
  struct Case {
    const char* what;
    BoxMetrics m;
    int formWidth, clientWidth, okLeft, pauseLeft, labelLeft, labelTop;
  };
  auto timed = [](BoxMetrics m) {
    m.Countdown = true;
    m.Lw = 30;
    m.Lh = 14;
    return m;
  };
  const Case cases[] = {
      // Room enough: three equal gaps, the label in the bottom-right corner.
      {"wide message", timed(Box(200, 14)), 296, 296, 39, 167, 266, 131},
      // Too narrow: the gap is negative and becomes 10; the form widens for the label.
      {"short message", timed(Box(20, 14)), 228, 228, 10, 109, 198, 131},
      {"short message, framed", timed(Box(20, 14, 8, 26)), 236, 228, 10, 109, 198, 105},
      // The gap is positive but the label would overlap the pause button.
      {"label would overlap", timed(Box(90, 14)), 212, 212, 2, 93, 182, 131},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    const auto l = MessageBoxLayout(c.m);
    EXPECT_EQ(l.FormWidth, c.formWidth);
    EXPECT_EQ(l.ClientWidth, c.clientWidth);
    EXPECT_EQ(l.OkLeft, c.okLeft);
    EXPECT_EQ(l.PauseLeft, c.pauseLeft);
    EXPECT_EQ(l.LabelLeft, c.labelLeft);
    EXPECT_EQ(l.LabelTop, c.labelTop);
    EXPECT_GE(l.LabelLeft, l.PauseLeft + c.m.Pw) << "label overlaps the pause button";
    EXPECT_EQ(l.LabelLeft + c.m.Lw, l.ClientWidth);
  }
}

TEST(DialogLayout, QuestionBox) {
  struct Case {
    const char* what;
    QuestionMetrics m;
    int formWidth;
  };
  auto question = [](int Mw, int Mh, int frameWidth) {
    QuestionMetrics m;
    m.Mw = Mw;
    m.Mh = Mh;
    m.FrameWidth = frameWidth;
    return m;
  };
  const Case cases[] = {
      {"short question", question(14, 14, 0), 198},
      {"short question, framed", question(14, 14, 8), 198},
      {"one pixel over the minimum", question(103, 14, 0), 199},
      {"two pixels over the minimum", question(104, 14, 0), 200},
      {"long question", question(300, 42, 6), 396},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    const auto l = QuestionBoxLayout(c.m);
    EXPECT_EQ(l.FormWidth, c.formWidth);
    EXPECT_EQ(l.MsgLeft, 64);
    const int gap = l.YesLeft;
    EXPECT_EQ(l.NoLeft - (l.YesLeft + c.m.Yw), gap);
    const int rightGap = l.ClientWidth - (l.NoLeft + c.m.Nw);
    EXPECT_GE(rightGap, gap);
    EXPECT_LE(rightGap, gap + 2);
  }
  // Same height rule as the message box.
  EXPECT_EQ(QuestionBoxLayout(question(14, 14, 0)).FormHeight, 145);
  EXPECT_EQ(QuestionBoxLayout(question(14, 14, 0)).ButtonTop, 80);
  EXPECT_EQ(QuestionBoxLayout(question(300, 42, 0)).FormHeight, 155);
}
