#pragma once
// Where a dialog goes: centred over its source window (or the main window), then pushed back
// inside the work area. Also brings in the work area and the traits every dialog form shares.

#include <QMargins>
#include <QSize>
#include <QWidget>

#include "dialogs/dialogtraits.h"
#include "dialogs/workarea.h"

namespace velok::dialogs {

// The application's main window, the anchor of dialogs that name no source; nullptr = none.
void SetMainWindow(QWidget* mainWindow);
QWidget* MainWindow();

// The frame around a top-level form's client area: the form's own once it is on screen, else what
// the window system or the window manager tells for the created window (this creates it), else
// that of another framed top-level window on screen, else none.
QMargins FrameMargins(QWidget* form);
// The form's outer size, frame and caption included.
QSize OuterSize(QWidget* form);
// Moves the form so that its outer rectangle, frame and caption included, starts at topLeft; the
// frame may be given when the caller has just asked FrameMargins for it.
void MoveFrameTo(QWidget* form, QPoint topLeft);
void MoveFrameTo(QWidget* form, QPoint topLeft, const QMargins& frame);

// Moves the form (by its outer rectangle) to the centre of source, or of the main window when
// source is nullptr, or of the work area when there is no main window; then into the work area,
// the left and top edges winning over the right and bottom ones.
void PlaceDialog(QWidget* form, QWidget* source);

}  // namespace velok::dialogs
