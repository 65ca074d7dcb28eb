// The probe in use and its replacement by tests.
#include <gtest/gtest.h>

#include <QGuiApplication>
#include <QScreen>

#include "fakescreen.h"
#include "platform/desktop/desktop.h"

namespace velok::desktop {
namespace {

TEST(Probe, WithoutXTheProbeSeesOnlyTheDesktop) {
  // The expectations below hold only without X, so the test stops here on that platform.
  ASSERT_NE(QGuiApplication::platformName(), QStringLiteral("xcb"));
  // Null selects the built-in probe, whatever an earlier test installed.
  SetProbe(nullptr);
  WindowProbe& probe = Probe();
  const QSize size = QGuiApplication::primaryScreen()->size();
  EXPECT_EQ(probe.ScreenSize(), size);
  // The second point is the last pixel: right and bottom equal the size and lie just outside.
  for (const auto& [x, y] : {std::pair{1, 1}, {size.width() - 1, size.height() - 1}}) {
    const WindowHandle w = probe.WindowFromPoint(x, y);
    EXPECT_EQ(w, 1u);
    WindowRect r;
    ASSERT_TRUE(probe.GetWindowRect(w, r));
    EXPECT_EQ(std::tuple(r.left, r.top, r.right, r.bottom),
              std::tuple(0, 0, size.width(), size.height()));
    // The old text must be cleared even though the length returned is 0.
    std::string text = "stale";
    EXPECT_EQ(probe.GetWindowText(w, text, 100), 0);
    EXPECT_EQ(text, "");
  }
  WindowRect r;
  // Handle 7 is unknown. Its text gives -1, whereas a window with an empty title gives 0.
  EXPECT_FALSE(probe.GetWindowRect(7, r));
  std::string text;
  EXPECT_EQ(probe.GetWindowText(7, text, 100), -1);
}

TEST(Probe, AFakeScreenReplacesItUntilReset) {
  // Listed from front to back: at (1, 1) both rectangles match and the first, 5, wins.
  test::FakeScreen& fake = test::FakeScreen::Install(
      800, 600, {{5, {-1, -1, 801, 30}, ""}, {9, {0, 0, 400, 300}, "Title", false}});
  EXPECT_EQ(&Probe(), &fake);
  EXPECT_EQ(Probe().ScreenSize(), QSize(800, 600));
  EXPECT_EQ(Probe().WindowFromPoint(1, 1), 5u);  // the bar lies above the window
  EXPECT_EQ(Probe().WindowFromPoint(1, 100), 9u);
  EXPECT_EQ(Probe().WindowFromPoint(799, 599), 1u);  // the desktop
  std::string text;
  // The limit of 3 cuts "Title" to "Tit", and the result is the length copied.
  EXPECT_EQ(Probe().GetWindowText(9, text, 3), 3);
  EXPECT_EQ(text, "Tit");
  fake.windows[1].unreadable = true;
  EXPECT_EQ(Probe().GetWindowText(9, text, 100), -1);
  // Drops window 9, the last in the list.
  fake.windows.pop_back();
  WindowRect r;
  EXPECT_FALSE(Probe().GetWindowRect(9, r));
  // One for each WindowFromPoint call above; the other queries do not count.
  EXPECT_EQ(fake.pointQueries, 3);
  // Later tests would otherwise still see the fake screen.
  SetProbe(nullptr);
  EXPECT_EQ(Probe().WindowFromPoint(1, 1), 1u);
}

}  // namespace
}  // namespace velok::desktop
