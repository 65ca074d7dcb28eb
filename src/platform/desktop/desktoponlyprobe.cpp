/*
 * One fixed handle ties the answers together: WindowFromPoint returns the only value that
 * GetWindowRect and GetWindowText accept. Built without Xlib, the X11 factories are stubs here,
 * whose nullptr makes the choice of probe fall through to this one.
 */
#include <QGuiApplication>
#include <QScreen>

#include "platform/desktop/probes.h"

namespace velok::desktop {

namespace {

constexpr WindowHandle kDesktop = 1;

class DesktopOnlyProbe final : public WindowProbe {
 public:
  QSize ScreenSize() override {
    const QScreen* screen = QGuiApplication::primaryScreen();
    // With no primary screen the size is 0 by 0, and GetWindowRect still succeeds, with an empty
    // rectangle.
    return screen ? screen->size() : QSize(0, 0);
  }
  WindowHandle WindowFromPoint(int, int) override { return kDesktop; }
  bool GetWindowRect(WindowHandle window, WindowRect& rect) override {
    if (window != kDesktop) return false;
    const QSize size = ScreenSize();
    rect = {0, 0, size.width(), size.height()};
    return true;
  }
  int GetWindowText(WindowHandle window, std::string& text, int) override {
    if (window != kDesktop) return -1;
    text.clear();
    return 0;
  }
};

}  // namespace

std::unique_ptr<WindowProbe> MakeDesktopOnlyProbe() {
  return std::make_unique<DesktopOnlyProbe>();
}

#ifndef VELOK_HAVE_X11
std::unique_ptr<WindowProbe> MakeX11Probe(const std::string&, double) {
  return nullptr;
}

std::unique_ptr<WindowProbe> MakeApplicationX11Probe(double) {
  return nullptr;
}
#endif

}  // namespace velok::desktop
