#pragma once
// A fake screen of windows for the window probe: what the dialogs see when a tool bar is docked,
// which this machine's offscreen session cannot show.

#include <QPoint>
#include <optional>
#include <string>
#include <vector>

#include "platform/desktop/desktop.h"

namespace velok::test {

struct FakeWindow {
  desktop::WindowHandle handle = 0;
  desktop::WindowRect rect;
  std::string text;         // CP932
  bool unreadable = false;  // reading its text fails (-1)
};

class FakeScreen final : public desktop::WindowProbe {
 public:
  static constexpr desktop::WindowHandle kDesktop = 1;

  // windows from the top-most down; the desktop (kDesktop, the whole screen, no text) lies below.
  FakeScreen(int width, int height, std::vector<FakeWindow> windows = {});

  // Installs a FakeScreen as the probe and returns it; the probe owns it until replaced.
  static FakeScreen& Install(int width, int height, std::vector<FakeWindow> windows = {});

  QSize ScreenSize() override;
  desktop::WindowHandle WindowFromPoint(int x, int y) override;
  bool GetWindowRect(desktop::WindowHandle window, desktop::WindowRect& rect) override;
  int GetWindowText(desktop::WindowHandle window, std::string& text, int maxChars) override;
  bool ManagedWorkArea(int x, int y, desktop::WindowRect& area) override;
  bool GetFrameExtents(desktop::WindowHandle window, desktop::FrameExtents& extents) override;

  std::vector<FakeWindow> windows;  // change freely; a removed window has vanished
  int width, height;
  int pointQueries = 0;  // WindowFromPoint calls so far
  int rectQueries = 0;   // GetWindowRect calls so far
  // What a window manager leaves of the monitor, none without one; the point last asked about.
  std::optional<desktop::WindowRect> managed;
  std::optional<QPoint> managedAskedAt;
  // The frame a window manager would draw around any window, none when it cannot tell.
  std::optional<desktop::FrameExtents> frame;

 private:
  const FakeWindow* Find(desktop::WindowHandle window) const;
};

}  // namespace velok::test
