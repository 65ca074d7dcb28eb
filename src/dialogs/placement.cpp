/*
 * Centres a dialog over its source window, the main window or the work area, and keeps it inside
 * the work area. PlaceDialog needs the outer size before the form is shown, so FrameMargins finds
 * the frame in steps: the form's own, then that of another visible window, then none.
 */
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
  // Some window systems know the frame of a window that is created but not yet shown.
  if (form->isWindow()) {
    // winId() forces the native window into being; without it windowHandle() could be null.
    form->winId();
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

void PlaceDialog(QWidget* form, QWidget* source) {
  GetWorkArea();
  const WorkAreaRect& area = DialogWorkArea().WorkArea;
  const QWidget* anchor = source != nullptr ? source : MainWindow();
  const QRect a =
      anchor != nullptr ? WindowRect(anchor) : QRect(area.Left, area.Top, area.Width, area.Height);
  const QSize outer = OuterSize(form);
  // An anchor 800 wide at left 100 and a form 300 wide give 500 / 2 + 100 = 350.
  int x = (a.width() - outer.width()) / 2 + a.left();
  int y = (a.height() - outer.height()) / 2 + a.top();
  x = std::min(x, area.Left + area.Width - outer.width());
  y = std::min(y, area.Top + area.Height - outer.height());
  // The left and top limits are applied last, so a form larger than the work area keeps its upper
  // left corner visible: width 1200 in an area of 1000 from 0 gives -200, then 0.
  x = std::max(x, static_cast<int>(area.Left));
  y = std::max(y, static_cast<int>(area.Top));
  form->move(x, y);
}

}  // namespace velok::dialogs
