#pragma once
// The desktop as the program sees it: the window probe behind the work-area detection, system
// colours, the exclamation beep, other running copies and the set-up window, the shell's open.

#include <QColor>
#include <QPoint>
#include <QSize>
#include <cstdint>
#include <functional>
#include <memory>
#include <string>
#include <vector>

class QObject;

namespace velok::desktop {

using WindowHandle = std::uint64_t;  // 0 = none

struct WindowRect {
  int left = 0, top = 0, right = 0, bottom = 0;
};

// The frame a window manager draws around a window's client area, edge by edge.
struct FrameExtents {
  int left = 0, top = 0, right = 0, bottom = 0;
};

// The window-system calls that finding a docked tool bar and placing a window need, all in Qt's
// logical pixels (the X11 implementation converts the X server's device pixels). Tests install a
// fake screen of windows.
class WindowProbe {
 public:
  virtual ~WindowProbe() = default;
  virtual QSize ScreenSize() = 0;
  virtual WindowHandle WindowFromPoint(int x, int y) = 0;
  // The window at each point, as WindowFromPoint finds it; a window system may look at its windows
  // once for all of them.
  virtual std::vector<WindowHandle> WindowsFromPoints(const std::vector<QPoint>& points) {
    std::vector<WindowHandle> windows;
    for (const QPoint& p : points) windows.push_back(WindowFromPoint(p.x(), p.y()));
    return windows;
  }
  virtual bool GetWindowRect(WindowHandle window, WindowRect& rect) = 0;
  // Length of the window's text (at most maxChars), -1 when it cannot be read.
  virtual int GetWindowText(WindowHandle window, std::string& text, int maxChars) = 0;
  // The part of the monitor at (x, y) that the window manager leaves to windows, its panels'
  // reserved edges taken off; false when no window manager says.
  virtual bool ManagedWorkArea(int /*x*/, int /*y*/, WindowRect& /*area*/) { return false; }
  // The frame the window manager will draw around a created window, known before it is shown;
  // false when no one can tell.
  virtual bool GetFrameExtents(WindowHandle /*window*/, FrameExtents& /*extents*/) { return false; }
};

// The probe in use: X11 when the session has an X display, else one that sees only the desktop.
WindowProbe& Probe();
// Replaces the probe (tests); nullptr restores the platform's own.
void SetProbe(std::unique_ptr<WindowProbe> probe);

// System colours: COLOR_WINDOWTEXT as 0x00BBGGRR (0 = black), window background, button face.
std::uint32_t WindowTextColor();
QColor WindowColor();
QColor ButtonFaceColor();
// Overrides the window-text colour (tests); nullopt-like -1 restores the palette's.
void SetWindowTextColorOverride(std::int64_t colorRef);

// The exclamation sound (MessageBeep(MB_ICONEXCLAMATION)). Counts calls for tests.
void MessageBeep();
int BeepCount();

// Running copies of the program that share one settings file (scope: settingsHostPath).
// MarkRunning registers this process until it exits or ends its registration with UnmarkRunning
// (a copy that has closed is no longer running, however long its process takes to end);
// OtherInstanceRunning tells whether any other live process is registered.
void MarkRunning(const std::string& settingsHostPath);
void UnmarkRunning(const std::string& settingsHostPath);
bool OtherInstanceRunning(const std::string& settingsHostPath);

// The set-up window (class TBGMSETUPForm) of any running copy with the same scope.
void MarkSetupWindowOpen(const std::string& settingsHostPath);
bool SetupWindowOpen(const std::string& settingsHostPath);

// Opens a file or program as the shell does (ShellExecute "open"); false when nothing could start.
// Windows' text viewer becomes the desktop's application for plain text, given a Shift-JIS text
// as a UTF-8 rendering (ReadableText); it may fail to start only later: failed then runs on the
// GUI thread, unless context has gone by then.
bool ShellOpen(const std::string& program, const std::string& parameters,
               const std::string& workingFolder, QObject* context = nullptr,
               std::function<void()> failed = {});

}  // namespace velok::desktop
