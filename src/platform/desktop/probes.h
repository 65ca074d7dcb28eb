#pragma once
// The platform's own window probes behind Probe().

#include <memory>
#include <string>

#include "platform/desktop/desktop.h"

namespace velok::desktop {

// Sees only the desktop: every point is the desktop window (handle 1) covering the whole primary
// screen, without text. For sessions without X (offscreen, Wayland).
std::unique_ptr<WindowProbe> MakeDesktopOnlyProbe();

// Asks the X server of displayName (empty: $DISPLAY), whose device pixels are pixelRatio logical
// pixels each way; nullptr when no display can be opened or the program is built without Xlib.
std::unique_ptr<WindowProbe> MakeX11Probe(const std::string& displayName, double pixelRatio);

// Asks the X server over Qt's own connection (the X11 application's display), so that the program
// opens no second one; nullptr when Qt has no Xlib display (not on X11, or built without Xlib).
std::unique_ptr<WindowProbe> MakeApplicationX11Probe(double pixelRatio);

}  // namespace velok::desktop
