#include "dialogs/workarea.h"

#include <QSize>
#include <algorithm>
#include <string>
#include <vector>

namespace velok::dialogs {
namespace {

using desktop::WindowHandle;
using desktop::WindowProbe;

// Wraps as the 16-bit arithmetic of the bar detection does.
std::int16_t S16(int value) {
  return static_cast<std::int16_t>(value);
}

struct Rect16 {
  std::int16_t L, T, R, B;
};

bool ReadRect(WindowProbe& probe, WindowHandle window, Rect16& r) {
  desktop::WindowRect rect;
  if (!probe.GetWindowRect(window, rect)) return false;
  r = {S16(rect.left), S16(rect.top), S16(rect.right), S16(rect.bottom)};
  return true;
}

// A bar spans a whole edge, so it is centred on the screen in one direction, is at most about half
// the screen thick, and has no caption text. The desktop itself fails these tests.
bool IsCandidate(WindowProbe& probe, WindowHandle window, std::int16_t W, std::int16_t H) {
  if (window == 0) return false;
  Rect16 r;
  if (!ReadRect(probe, window, r)) return false;
  const bool spansWidth = S16(r.L + r.R) == W;
  const bool spansHeight = S16(r.T + r.B) == H;
  if (!spansWidth && !spansHeight) return false;
  if (spansWidth && (r.L == 0 || S16(r.B - r.T) > S16(H / 2 + 2))) return false;
  if (spansHeight && (r.T == 0 || S16(r.R - r.L) > S16(W / 2 + 2))) return false;
  std::string text;
  return probe.GetWindowText(window, text, 100) == 0;
}

// The candidate with the smallest handle among the windows at the four corners, 0 for none. A
// window at several corners (the desktop, most often) is looked at once.
WindowHandle FindDockedBar(WindowProbe& probe, std::int16_t W, std::int16_t H) {
  const std::vector<QPoint> corners = {
      {1, 1}, {1, S16(H - 1)}, {S16(W - 1), 1}, {S16(W - 1), S16(H - 1)}};
  std::vector<WindowHandle> windows = probe.WindowsFromPoints(corners);
  std::sort(windows.begin(), windows.end());
  windows.erase(std::unique(windows.begin(), windows.end()), windows.end());
  for (const WindowHandle window : windows)
    if (IsCandidate(probe, window, W, H)) return window;
  return 0;
}

bool Measure(WindowProbe& probe, WindowHandle bar, std::int16_t W, std::int16_t H,
             WorkAreaRect& area) {
  Rect16 r;
  if (!ReadRect(probe, bar, r)) return false;
  if (S16(r.L + r.R) == W) {
    area.Left = 0;
    area.Width = W;
    if (r.T < 0) {
      area.Top = r.B;
      area.Height = S16(H - r.B);
    } else {
      area.Top = 0;
      area.Height = r.T;
    }
  } else {
    if (r.L < 0) {
      area.Left = r.R;
      area.Width = S16(W - r.R);
    } else {
      area.Left = 0;
      area.Width = r.L;
    }
    area.Top = 0;
    area.Height = H;
  }
  return true;
}

// Narrows the area to what the window manager leaves on the monitor at the point.
void KeepToManagedArea(WindowProbe& probe, QPoint near, WorkAreaRect& area) {
  desktop::WindowRect managed;
  if (!probe.ManagedWorkArea(near.x(), near.y(), managed)) return;
  const int left = std::max<int>(area.Left, managed.left);
  const int top = std::max<int>(area.Top, managed.top);
  const int right = std::min(area.Left + area.Width, managed.right);
  const int bottom = std::min(area.Top + area.Height, managed.bottom);
  if (right <= left || bottom <= top) return;
  area = {S16(left), S16(top), S16(right - left), S16(bottom - top)};
}

// The docked-bar probe: true when a bar was found and leaves a part of the screen.
bool ProbeDockedBar(WindowProbe& probe, WorkAreaState& state, std::int16_t W, std::int16_t H) {
  WindowHandle bar = state.DockedBarHandle;
  WorkAreaRect area;
  // A remembered bar that can no longer be measured is gone: probe afresh.
  if (bar == 0 || !Measure(probe, bar, W, H, area)) {
    state.DockedBarHandle = 0;
    bar = FindDockedBar(probe, W, H);
    if (bar == 0 || !Measure(probe, bar, W, H, area)) return false;
  }
  if (area.Width <= 0 || area.Height <= 0) {
    state.DockedBarHandle = 0;
    return false;
  }
  state.WorkArea = area;
  state.DockedBarHandle = bar;
  return true;
}

}  // namespace

WorkAreaState& DialogWorkArea() {
  static WorkAreaState state;
  return state;
}

WorkAreaState& StartupWorkArea() {
  static WorkAreaState state;
  return state;
}

bool GetWorkArea(WorkAreaState& state, std::optional<QPoint> near) {
  WindowProbe& probe = desktop::Probe();
  const QSize screen = probe.ScreenSize();
  const std::int16_t W = S16(screen.width());
  const std::int16_t H = S16(screen.height());
  state.WorkArea = {0, 0, W, H};
  const bool found = ProbeDockedBar(probe, state, W, H);
  KeepToManagedArea(probe, near.value_or(QPoint(W / 2, H / 2)), state.WorkArea);
  return found;
}

bool GetWorkArea(std::optional<QPoint> near) {
  return GetWorkArea(DialogWorkArea(), near);
}

bool GetStartupWorkArea(std::optional<QPoint> near) {
  StartupWorkArea().DockedBarHandle = 0;
  return GetWorkArea(StartupWorkArea(), near);
}

}  // namespace velok::dialogs
