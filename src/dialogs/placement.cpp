#include "dialogs/placement.h"

#include <QApplication>
#include <QPointer>
#include <QRect>
#include <QWindow>
#include <algorithm>

namespace velok::dialogs {
namespace {

// The QPointer turns null when the main window is destroyed, so MainWindow never returns a
// dangling pointer.
QPointer<QWidget>& MainWindowSlot() {
  static QPointer<QWidget> mainWindow;
  return mainWindow;
}

QMargins MarginsOf(const QWidget* window) {
  const QRect frame = window->frameGeometry();
  const QRect client = window->geometry();
  return {client.left() - frame.left(), client.top() - frame.top(), frame.right() - client.right(),
          frame.bottom() - client.bottom()};
}

// The window's rectangle in screen coordinates, as the window system reports it.
QRect WindowRect(const QWidget* window) {
  if (window->isWindow()) return window->frameGeometry();
  return {window->mapToGlobal(QPoint(0, 0)), window->size()};
}

}  // namespace

void SetMainWindow(QWidget* mainWindow) {
  MainWindowSlot() = mainWindow;
}

QWidget* MainWindow() {
  return MainWindowSlot().data();
}

QMargins FrameMargins(QWidget* form) {
  if (form->isVisible()) return MarginsOf(form);
  // The window manager, or some window systems, know the frame of a window that is created but
  // not yet shown; the window manager's word comes first, as Qt knows an X11 window's frame only
  // once it is mapped.
  if (form->isWindow()) {
    desktop::FrameExtents e;
    if (desktop::Probe().GetFrameExtents(form->winId(), e))
      return {e.left, e.top, e.right, e.bottom};
    const QMargins own = form->windowHandle()->frameMargins();
    if (!own.isNull()) return own;
  }
  const QWidgetList windows = QApplication::topLevelWidgets();
  for (const QWidget* window : windows) {
    if (window == form || !window->isVisible()) continue;
    if (window->windowFlags() & Qt::FramelessWindowHint) continue;
    const Qt::WindowType type = window->windowType();
    if (type != Qt::Window && type != Qt::Dialog) continue;
    const QMargins margins = MarginsOf(window);
    if (!margins.isNull()) return margins;
  }
  return {};
}

QSize OuterSize(QWidget* form) {
  const QMargins m = FrameMargins(form);
  return form->size().grownBy(m);
}

void MoveFrameTo(QWidget* form, QPoint topLeft) {
  MoveFrameTo(form, topLeft, FrameMargins(form));
}

void MoveFrameTo(QWidget* form, QPoint topLeft, const QMargins& m) {
  form->setGeometry(QRect(topLeft + QPoint(m.left(), m.top()), form->size()));
  // A created window that is not on screen yet keeps a place of its own, which its first showing
  // gives the window manager; asked for as the frame's, it is the frame's whatever frame is drawn.
  if (QWindow* window = form->windowHandle(); window != nullptr && !form->isVisible())
    window->setFramePosition(topLeft);
}

void PlaceDialog(QWidget* form, QWidget* source) {
  const QWidget* anchor = source != nullptr ? source : MainWindow();
  if (anchor != nullptr) {
    GetWorkArea(WindowRect(anchor).center());
  } else {
    GetWorkArea();
  }
  const WorkAreaRect& area = DialogWorkArea().WorkArea;
  const QRect a =
      anchor != nullptr ? WindowRect(anchor) : QRect(area.Left, area.Top, area.Width, area.Height);
  const QSize outer = OuterSize(form);
  int x = (a.width() - outer.width()) / 2 + a.left();
  int y = (a.height() - outer.height()) / 2 + a.top();
  x = std::min(x, area.Left + area.Width - outer.width());
  y = std::min(y, area.Top + area.Height - outer.height());
  x = std::max(x, static_cast<int>(area.Left));
  y = std::max(y, static_cast<int>(area.Top));
  MoveFrameTo(form, {x, y});
}

}  // namespace velok::dialogs
