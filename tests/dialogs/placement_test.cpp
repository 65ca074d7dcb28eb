// Placing a form over its source window and inside the work area, on a fake 1024 x 768 screen.
#include <gtest/gtest.h>

#include <QApplication>
#include <QDialog>
#include <QTest>
#include <QWidget>

#include "dialogs/placement.h"
#include "fakescreen.h"

using velok::dialogs::DialogWorkArea;
using velok::dialogs::OuterSize;
using velok::dialogs::PlaceDialog;
using velok::dialogs::SetMainWindow;
using velok::test::FakeScreen;
using velok::test::FakeWindow;

namespace {

constexpr int W = 1024;
constexpr int H = 768;

// Covers the top 30 rows and reaches one pixel past the screen on three sides, which leaves a work
// area of 1024 x 738 starting at y = 30.
FakeWindow TopBar() {
  FakeWindow bar;
  bar.handle = 20;
  bar.rect = {-1, -1, W + 1, 30};
  return bar;
}

class DialogPlacementTest : public ::testing::Test {
 protected:
  void SetUp() override {
    // The work area is remembered between calls, so a bar found by one test would still count in
    // the next.
    DialogWorkArea() = {};
    FakeScreen::Install(W, H);
    form.resize(300, 200);
  }
  void TearDown() override {
    // A main window is a local of the test body and already destroyed by now, so its pointer must
    // not stay registered.
    SetMainWindow(nullptr);
    velok::desktop::SetProbe(nullptr);
    DialogWorkArea() = {};
  }

  // A shown top-level window whose outer rectangle is frame.
  static void ShowAt(QWidget& window, const QRect& frame) {
    window.show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(&window));
    // The frame can be measured only once the window is on screen. resize() takes the size without
    // the frame, move() the position with it: if the frame adds 8 x 30, an outer 500 x 400 needs
    // resize(492, 370).
    const QSize extra = window.frameGeometry().size() - window.size();
    window.resize(frame.size() - extra);
    window.move(frame.topLeft());
    QApplication::processEvents();
    ASSERT_EQ(window.frameGeometry(), frame);
  }

  QDialog form;
};

}  // namespace

TEST_F(DialogPlacementTest, NoSourceAndNoMainWindowCentresInTheWorkArea) {
  const QSize outer = OuterSize(&form);
  PlaceDialog(&form, nullptr);
  // For an outer size of 300 x 200 this is (362, 284); with the bar below, y becomes (738 - 200) /
  // 2 + 30 = 299.
  EXPECT_EQ(form.pos(), QPoint((W - outer.width()) / 2, (H - outer.height()) / 2));

  FakeScreen::Install(W, H, {TopBar()});
  PlaceDialog(&form, nullptr);
  EXPECT_EQ(form.pos(), QPoint((W - outer.width()) / 2, (H - 30 - outer.height()) / 2 + 30));
}

TEST_F(DialogPlacementTest, CentresOverTheSourceOrTheMainWindow) {
  QWidget source;
  ShowAt(source, QRect(100, 120, 500, 400));
  QWidget mainWindow;
  ShowAt(mainWindow, QRect(300, 200, 600, 500));
  SetMainWindow(&mainWindow);
  const QSize outer = OuterSize(&form);

  PlaceDialog(&form, &source);
  EXPECT_EQ(form.pos(), QPoint((500 - outer.width()) / 2 + 100, (400 - outer.height()) / 2 + 120));
  PlaceDialog(&form, nullptr);
  EXPECT_EQ(form.pos(), QPoint((600 - outer.width()) / 2 + 300, (500 - outer.height()) / 2 + 200));

  // A control as the source: its own rectangle on the screen.
  QWidget child(&source);
  // Smaller than the form, so the offset from its corner is negative: (-100, -70) for an outer 300
  // x 200.
  child.setGeometry(10, 20, 100, 60);
  const QPoint corner = child.mapToGlobal(QPoint(0, 0));
  PlaceDialog(&form, &child);
  EXPECT_EQ(form.pos(), corner + QPoint((100 - outer.width()) / 2, (60 - outer.height()) / 2));
}

TEST_F(DialogPlacementTest, SourcePartlyOffScreenIsClampedIntoTheWorkArea) {
  FakeScreen::Install(W, H, {TopBar()});
  QWidget source;
  const QSize outer = OuterSize(&form);
  ShowAt(source, QRect(900, 600, 400, 300));
  PlaceDialog(&form, &source);
  // Centred, an outer 300 x 200 would land at (950, 650) and run past both edges; it is pulled
  // back to (724, 568).
  EXPECT_EQ(form.pos(), QPoint(W - outer.width(), H - outer.height()));

  // Above and left of the screen: centring alone would put the form off it.
  QWidget aboveLeft;
  aboveLeft.setGeometry(-350, -250, 400, 300);
  aboveLeft.show();
  ASSERT_TRUE(QTest::qWaitForWindowExposed(&aboveLeft));
  ASSERT_LT(aboveLeft.frameGeometry().center().x() - outer.width() / 2, 0);
  ASSERT_LT(aboveLeft.frameGeometry().center().y() - outer.height() / 2, 30);
  PlaceDialog(&form, &aboveLeft);
  EXPECT_EQ(form.pos(), QPoint(0, 30)) << "below the bar";
}

TEST_F(DialogPlacementTest, FormLargerThanTheWorkAreaGoesToItsTopLeft) {
  FakeWindow leftBar;
  leftBar.handle = 20;
  leftBar.rect = {-1, -1, 60, H + 1};
  FakeScreen::Install(W, H, {leftBar});
  form.resize(1100, 900);
  PlaceDialog(&form, nullptr);
  // The area is 964 pixels wide from x = 60. Aligning the right edges would give x = 1024 - 1100 =
  // -76 or less, so the top left corner has to win.
  EXPECT_EQ(form.pos(), QPoint(60, 0));
}

TEST_F(DialogPlacementTest, ShownFormSitsWhereItWasPlaced) {
  PlaceDialog(&form, nullptr);
  // Taken before the first show, so the outer size worked out in advance must match the real
  // frame.
  const QPoint placed = form.pos();
  const QSize outer = OuterSize(&form);
  form.show();
  ASSERT_TRUE(QTest::qWaitForWindowExposed(&form));
  EXPECT_EQ(form.frameGeometry(), QRect(placed, outer));
  form.hide();
}

// A panel along the top edge, which only the window manager tells of: a dialog over a window at
// the top of the screen opens below the panel, and the window manager is asked about the monitor
// the source window is on.
TEST_F(DialogPlacementTest, KeepsBelowAPanelTheWindowManagerTellsOf) {
  FakeWindow panel;
  panel.handle = 20;
  panel.rect = {0, 0, W, 30};
  panel.text = "panel";
  FakeScreen& screen = FakeScreen::Install(W, H, {panel});
  screen.managed = {0, 30, W, H};
  QWidget source;
  ShowAt(source, QRect(200, 0, 400, 100));
  PlaceDialog(&form, &source);
  EXPECT_EQ(form.pos().y(), 30);
  EXPECT_EQ(screen.managedAskedAt, QPoint(399, 49)) << "the source window's centre";
}

// Before it is shown a form's frame is what the window manager tells; the form is moved by its
// frame, so that the frame, not the client, starts where it was placed.
TEST_F(DialogPlacementTest, AFrameTheWindowManagerTellsIsPartOfTheForm) {
  FakeScreen& screen = FakeScreen::Install(W, H);
  screen.frame = velok::desktop::FrameExtents{2, 20, 3, 4};
  EXPECT_EQ(OuterSize(&form), QSize(300 + 5, 200 + 24));
  PlaceDialog(&form, nullptr);
  const QPoint frame((W - 305) / 2, (H - 224) / 2);
  EXPECT_EQ(form.geometry().topLeft(), frame + QPoint(2, 20)) << "the client inside the frame";
}
