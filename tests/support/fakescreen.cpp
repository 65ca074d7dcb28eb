/*
 * Plays the part of the window system with a plain list of windows that a test fills and may
 * change between calls. Once Install has made it the probe, position queries walk the list from
 * the front and handle queries go through Find, while the desktop handle is answered without the
 * list. The query counters and the last point asked about let a test check how the probe was used.
 */
#include "fakescreen.h"

#include <memory>

namespace velok::test {

FakeScreen::FakeScreen(int w, int h, std::vector<FakeWindow> ws)
    : windows(std::move(ws)), width(w), height(h) {}

FakeScreen& FakeScreen::Install(int w, int h, std::vector<FakeWindow> ws) {
  auto screen = std::make_unique<FakeScreen>(w, h, std::move(ws));
  // Taken before the move, as screen is null afterwards.
  FakeScreen& ref = *screen;
  desktop::SetProbe(std::move(screen));
  return ref;
}

QSize FakeScreen::ScreenSize() {
  return {width, height};
}

desktop::WindowHandle FakeScreen::WindowFromPoint(int x, int y) {
  ++pointQueries;
  for (const FakeWindow& w : windows) {
    // The right and bottom edges lie outside: a window from 0 to 100 contains x = 99 but not 100.
    if (x >= w.rect.left && x < w.rect.right && y >= w.rect.top && y < w.rect.bottom)
      return w.handle;
  }
  return kDesktop;
}

bool FakeScreen::GetWindowRect(desktop::WindowHandle window, desktop::WindowRect& rect) {
  ++rectQueries;
  if (window == kDesktop) {
    rect = {0, 0, width, height};
    return true;
  }
  const FakeWindow* w = Find(window);
  if (!w) return false;
  rect = w->rect;
  return true;
}

int FakeScreen::GetWindowText(desktop::WindowHandle window, std::string& text, int maxChars) {
  if (window == kDesktop) {
    text.clear();
    return 0;
  }
  const FakeWindow* w = Find(window);
  // -1 tells a failed reading from an empty text, which gives 0.
  if (!w || w->unreadable) return -1;
  text = w->text.substr(0, static_cast<std::size_t>(std::max(maxChars, 0)));
  return static_cast<int>(text.size());
}

bool FakeScreen::ManagedWorkArea(int x, int y, desktop::WindowRect& area) {
  // Noted even when there is no managed area to report.
  managedAskedAt = QPoint(x, y);
  if (!managed) return false;
  area = *managed;
  return true;
}

bool FakeScreen::GetFrameExtents(desktop::WindowHandle, desktop::FrameExtents& extents) {
  if (!frame) return false;
  extents = *frame;
  return true;
}

const FakeWindow* FakeScreen::Find(desktop::WindowHandle window) const {
  for (const FakeWindow& w : windows) {
    if (w.handle == window) return &w;
  }
  return nullptr;
}

}  // namespace velok::test
