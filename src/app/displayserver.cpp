#include "app/displayserver.h"

#include <QGuiApplication>
#include <cstdio>
#include <cstdlib>
#include <string>
#include <string_view>

namespace velok {
namespace {

bool IsWayland(std::string_view platform) {
  return platform.starts_with("wayland");
}

}  // namespace

bool AllowX11Fallback() {
  const char* asked = std::getenv("QT_QPA_PLATFORM");
  if (asked == nullptr || !IsWayland(asked)) return false;
  // Qt tries the plugins of a list in turn; a list the user gave stays as it is.
  if (std::string_view(asked).find(';') == std::string_view::npos)
    setenv("QT_QPA_PLATFORM", (std::string(asked) + ";xcb").c_str(), 1);
  return true;
}

void NameForTheDesktop(bool waylandAsked) {
  // The menu entry is org.velok.Velok.desktop: Wayland's app id names it, and X11's class is the
  // entry's StartupWMClass whatever name the program was started by.
  QGuiApplication::setDesktopFileName(QStringLiteral("org.velok.Velok"));
  QGuiApplication::setApplicationName(QStringLiteral("velok"));
  if (waylandAsked && WindowPlacesKnown())
    std::fputs(
        "velok: Wayland could not be used (is qt6-wayland installed and a Wayland compositor "
        "running?); running on X11\n",
        stderr);
}

bool WindowPlacesKnown() {
  return !IsWayland(QGuiApplication::platformName().toStdString());
}

}  // namespace velok
