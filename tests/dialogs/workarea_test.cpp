// Finding the work area on a fake screen of windows: the docked tool bars this machine cannot show.
#include <gtest/gtest.h>

#include <optional>
#include <vector>

#include "dialogs/workarea.h"
#include "fakescreen.h"

using velok::dialogs::DialogWorkArea;
using velok::dialogs::GetStartupWorkArea;
using velok::dialogs::GetWorkArea;
using velok::dialogs::StartupWorkArea;
using velok::dialogs::WorkAreaRect;
using velok::dialogs::WorkAreaState;
using velok::test::FakeScreen;
using velok::test::FakeWindow;

namespace {

constexpr int W = 1024;
constexpr int H = 768;

// Takes the four edges, not a size. The text stays empty by default because a window with a
// caption is not accepted as a bar.
FakeWindow Bar(velok::desktop::WindowHandle handle, int l, int t, int r, int b,
               std::string text = {}) {
  FakeWindow w;
  w.handle = handle;
  w.rect = {l, t, r, b};
  w.text = std::move(text);
  return w;
}

// Dialogs and start-up each keep their own remembered area. Both outlive a test, so both are
// cleared before and after it.
class DialogWorkAreaTest : public ::testing::Test {
 protected:
  void SetUp() override {
    DialogWorkArea() = {};
    StartupWorkArea() = {};
  }
  void TearDown() override {
    velok::desktop::SetProbe(nullptr);
    DialogWorkArea() = {};
    StartupWorkArea() = {};
  }
};

}  // namespace

// Each case gets a new screen and a new state, so no remembered bar can stand in for the probe.
TEST_F(DialogWorkAreaTest, OneProbe) {
  struct Case {
    const char* what;
    std::vector<FakeWindow> windows;
    bool found;
    WorkAreaRect area;
    // The handle of the bar that was found, or 0 when the whole screen is the result.
    velok::desktop::WindowHandle remembered;
  };
  FakeWindow unreadable = Bar(21, -1, -1, W + 1, 30);
  unreadable.unreadable = true;
  // An area is left, top, width and height, unlike the edges given to Bar: a left bar 60 wide
  // leaves {60, 0, 964, 768}.
  const WorkAreaRect full{0, 0, W, H};
  // The height limit is tested from both sides: from -1 to 385 is 386 rows, half the screen plus
  // 2, and still a bar, while one row more is refused. A left edge of 0 is refused although left +
  // right is 1024 there too, so the sum alone does not make a bar.
  const std::vector<Case> cases = {
      {"nothing but the desktop", {}, false, full, 0},
      {"top bar", {Bar(20, -1, -1, W + 1, 30)}, true, {0, 30, W, H - 30}, 20},
      {"bottom bar", {Bar(20, -2, H - 28, W + 2, H + 2)}, true, {0, 0, W, H - 28}, 20},
      {"right bar", {Bar(20, W - 60, -1, W + 1, H + 1)}, true, {0, 0, W - 60, H}, 20},
      {"left bar", {Bar(20, -1, -1, 60, H + 1)}, true, {60, 0, W - 60, H}, 20},
      {"full-width window with left edge 0", {Bar(20, 0, 0, W, 30)}, false, full, 0},
      {"bar-shaped window with a caption", {Bar(20, -1, -1, W + 1, 30, "Editor")}, false, full, 0},
      {"window text cannot be read", {unreadable}, false, full, 0},
      {"full-width window taller than half the screen",
       {Bar(20, -1, -1, W + 1, H / 2 + 2)},
       false,
       full,
       0},
      {"full-width window exactly half the screen plus 2",
       {Bar(20, -1, -1, W + 1, H / 2 + 1)},
       true,
       {0, H / 2 + 1, W, H / 2 - 1},
       20},
      {"top edge exactly 0 counts as docked at the bottom, leaving nothing",
       {Bar(20, -1, 0, W + 1, 30)},
       false,
       full,
       0},
      // 66561 is 1025 in 16 bits, so L + R = W there.
      {"coordinates wrap at 16 bits", {Bar(20, -1, -1, 66561, 30)}, true, {0, 30, W, H - 30}, 20},
      // Top bar at (1,1) and (W-1,1), a left bar under it at (1,H-1): the smaller handle wins.
      {"two bars",
       {Bar(50, -1, -1, W + 1, 30), Bar(40, -1, -1, 60, H + 1)},
       true,
       {60, 0, W - 60, H},
       40},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    FakeScreen::Install(W, H, c.windows);
    WorkAreaState state;
    EXPECT_EQ(GetWorkArea(state), c.found);
    EXPECT_EQ(state.WorkArea, c.area);
    EXPECT_EQ(state.DockedBarHandle, c.remembered);
  }
}

TEST_F(DialogWorkAreaTest, RemembersTheBarAcrossCalls) {
  // Kept as a reference so that the windows can change under the remembered bar; installing a new
  // screen is not needed.
  FakeScreen& screen = FakeScreen::Install(W, H, {Bar(20, -1, -1, W + 1, 30)});
  ASSERT_TRUE(GetWorkArea());
  EXPECT_EQ(DialogWorkArea().DockedBarHandle, 20u);

  // The bar grows: measured again without probing the corners.
  screen.windows[0].rect = {-1, -1, W + 1, 50};
  // An unchanged count of point queries proves that the next call measured the remembered window
  // by its handle.
  const int queries = screen.pointQueries;
  EXPECT_TRUE(GetWorkArea());
  EXPECT_EQ(screen.pointQueries, queries);
  EXPECT_EQ(DialogWorkArea().WorkArea, (WorkAreaRect{0, 30 + 20, W, H - 50}));

  // The bar moves so that the area beside it is empty: forgotten, full screen.
  screen.windows[0].rect = {-1, 0, W + 1, 30};
  // With its top edge at 0 the bar counts as docked at the bottom, which leaves a height of 0. The
  // call then reports the full screen and drops the handle.
  EXPECT_FALSE(GetWorkArea());
  EXPECT_EQ(DialogWorkArea().DockedBarHandle, 0u);
  EXPECT_EQ(DialogWorkArea().WorkArea, (WorkAreaRect{0, 0, W, H}));

  // Next call probes again.
  screen.windows[0].rect = {-2, H - 28, W + 2, H + 2};
  EXPECT_TRUE(GetWorkArea());
  EXPECT_GT(screen.pointQueries, queries);
  EXPECT_EQ(DialogWorkArea().WorkArea, (WorkAreaRect{0, 0, W, H - 28}));
}

// A window seen at several corners is looked at once: the desktop at the bottom corners and the
// bar at the top ones cost one look each, and the bar one more to be measured.
TEST_F(DialogWorkAreaTest, LooksAtEachCornerWindowOnce) {
  FakeScreen& screen = FakeScreen::Install(W, H, {Bar(20, -1, -1, W + 1, 30)});
  ASSERT_TRUE(GetWorkArea());
  EXPECT_EQ(DialogWorkArea().WorkArea, (WorkAreaRect{0, 30, W, H - 30}));
  EXPECT_EQ(screen.rectQueries, 3);
}

TEST_F(DialogWorkAreaTest, RememberedBarThatVanishedIsProbedAfresh) {
  FakeScreen& screen = FakeScreen::Install(W, H, {Bar(20, -1, -1, W + 1, 30)});
  ASSERT_TRUE(GetWorkArea());
  // Handle 20 no longer exists. Unlike a bar that is still there but leaves no area, this makes
  // the same call go on to probe, and it finds bar 30 at once.
  screen.windows = {Bar(30, W - 60, -1, W + 1, H + 1)};
  EXPECT_TRUE(GetWorkArea());
  EXPECT_EQ(DialogWorkArea().DockedBarHandle, 30u);
  EXPECT_EQ(DialogWorkArea().WorkArea, (WorkAreaRect{0, 0, W - 60, H}));
  screen.windows.clear();
  EXPECT_FALSE(GetWorkArea());
  EXPECT_EQ(DialogWorkArea().DockedBarHandle, 0u);
}

TEST_F(DialogWorkAreaTest, StartupProbeAlwaysStartsAfresh) {
  FakeScreen& screen = FakeScreen::Install(W, H, {Bar(20, -1, -1, W + 1, 30)});
  ASSERT_TRUE(GetWorkArea());

  // A second bar with a smaller handle appears at the bottom.
  screen.windows.push_back(Bar(10, -2, H - 28, W + 2, H + 2));
  // Bar 20 is still remembered and still valid, so the dialogs' call does not notice bar 10.
  EXPECT_TRUE(GetWorkArea());
  EXPECT_EQ(DialogWorkArea().WorkArea, (WorkAreaRect{0, 30, W, H - 30})) << "dialogs keep theirs";
  EXPECT_TRUE(GetStartupWorkArea());
  // The start-up probe sees both bars and takes the smaller handle, 10, at the bottom: 768 - 28 =
  // 740 rows remain.
  EXPECT_EQ(StartupWorkArea().WorkArea, (WorkAreaRect{0, 0, W, H - 28}));

  // Bar 10 leaves the edge but still exists: the start-up probe does not measure it again.
  screen.windows[1].rect = {100, 100, 200, 200};
  // Had handle 10 been kept from the last call, its new rectangle would be measured and give no
  // area; the fresh probe finds bar 20 instead.
  EXPECT_TRUE(GetStartupWorkArea());
  EXPECT_EQ(StartupWorkArea().DockedBarHandle, 20u);
  EXPECT_EQ(StartupWorkArea().WorkArea, (WorkAreaRect{0, 30, W, H - 30}));
}

// Linux panels start at 0 and have names, so the corner probe never sees them; the window
// manager's area of the monitor narrows what the probe leaves, and the result stays the probe's.
TEST_F(DialogWorkAreaTest, TheWindowManagersAreaNarrowsTheProbesArea) {
  struct Case {
    const char* what;
    std::vector<FakeWindow> windows;
    std::optional<velok::desktop::WindowRect> managed;
    bool found;
    WorkAreaRect area;
  };
  const FakeWindow panel = Bar(20, 0, 0, W, 30, "panel");
  const std::vector<Case> cases = {
      {"a named panel and no window manager", {panel}, std::nullopt, false, {0, 0, W, H}},
      {"a named panel the window manager knows",
       {panel},
       {{0, 30, W, H}},
       false,
       {0, 30, W, H - 30}},
      {"a docked bar at the bottom and a panel at the top",
       {panel, Bar(21, -2, H - 28, W + 2, H + 2)},
       {{0, 30, W, H}},
       true,
       {0, 30, W, H - 58}},
      {"a window manager's area off this screen is no area",
       {},
       {{W + 10, 0, W + 500, H}},
       false,
       {0, 0, W, H}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    FakeScreen& screen = FakeScreen::Install(W, H, c.windows);
    screen.managed = c.managed;
    WorkAreaState state;
    EXPECT_EQ(GetWorkArea(state), c.found);
    EXPECT_EQ(state.WorkArea, c.area);
  }
}

TEST_F(DialogWorkAreaTest, AsksAboutTheMonitorOfTheWindow) {
  FakeScreen& screen = FakeScreen::Install(W, H);
  GetWorkArea();
  EXPECT_EQ(screen.managedAskedAt, QPoint(W / 2, H / 2)) << "no window: the screen's centre";
  GetStartupWorkArea(QPoint(100, 700));
  EXPECT_EQ(screen.managedAskedAt, QPoint(100, 700));
}
