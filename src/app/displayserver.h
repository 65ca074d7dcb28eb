#pragma once
// The display server the program runs on and the names the desktop knows it by.

namespace velok {

// Before the application object is made: a request for Wayland alone (QT_QPA_PLATFORM=wayland)
// also allows X11, so that a desktop without a Wayland compositor or without Qt's Wayland plugin
// starts the program on X11 instead of ending it. Answers whether Wayland was asked for.
bool AllowX11Fallback();

// After it: the app id and X11 class that pair the window with its menu entry, and one line on
// standard error when Wayland was asked for and X11 stands in.
void NameForTheDesktop(bool waylandAsked);

// Whether the display server tells a window's place on the screen; Wayland keeps it to itself.
bool WindowPlacesKnown();

}  // namespace velok
