/*
 * Holds one probe for the whole process, made on demand by Probe(); SetProbe() destroys the one
 * held, so a reference from Probe() must not be used after it.
 */
#include <QGuiApplication>
#include <QScreen>

#include "platform/desktop/desktop.h"
#include "platform/desktop/probes.h"

namespace velok::desktop {

namespace {

std::unique_ptr<WindowProbe>& Current() {
  static std::unique_ptr<WindowProbe> probe;
  return probe;
}

std::unique_ptr<WindowProbe> PlatformProbe() {
  if (QGuiApplication::platformName() == QStringLiteral("xcb")) {
    const QScreen* screen = QGuiApplication::primaryScreen();
    const double ratio = screen ? screen->devicePixelRatio() : 1.0;
    if (auto x11 = MakeApplicationX11Probe(ratio)) return x11;
    if (auto x11 = MakeX11Probe({}, ratio)) return x11;
  }
  return MakeDesktopOnlyProbe();
}

}  // namespace

WindowProbe& Probe() {
  // Null at the start and after SetProbe(nullptr): the platform's probe is made only at the next
  // use.
  if (!Current()) Current() = PlatformProbe();
  return *Current();
}

void SetProbe(std::unique_ptr<WindowProbe> probe) {
  Current() = std::move(probe);
}

}  // namespace velok::desktop
