#pragma once
// The work area: the part of the screen that a tool bar docked along one edge by another program
// leaves free. Found by probing the four screen corners, as the docked-bar arithmetic does in
// 16-bit signed numbers, and taken from the window manager, which knows the panels' struts.

#include <QPoint>
#include <cstdint>
#include <optional>

#include "platform/desktop/desktop.h"

namespace velok::dialogs {

struct WorkAreaRect {
  std::int16_t Left = 0, Top = 0, Width = 0, Height = 0;
  friend bool operator==(const WorkAreaRect&, const WorkAreaRect&) = default;
};

// One WorkArea / DockedBarHandle pair. DockedBarHandle 0 = no bar known.
struct WorkAreaState {
  WorkAreaRect WorkArea;
  desktop::WindowHandle DockedBarHandle = 0;
};

// The pair shared by all dialogs for the whole run.
WorkAreaState& DialogWorkArea();
// The pair of the main window's start-up.
WorkAreaState& StartupWorkArea();

// Recomputes state.WorkArea for a window at the point near (none: the screen's centre): what a
// bar found by the corner probe leaves, within what the window manager leaves on that point's
// monitor. True when a docked bar was found and the area is not empty.
bool GetWorkArea(WorkAreaState& state, std::optional<QPoint> near = std::nullopt);
// The same on the dialogs' pair.
bool GetWorkArea(std::optional<QPoint> near = std::nullopt);
// The main window's start-up probe: forgets any bar it knew, then probes afresh.
bool GetStartupWorkArea(std::optional<QPoint> near = std::nullopt);

}  // namespace velok::dialogs
