// An input device for a compositor that has none (weston's headless back end), preloaded into
// the program (LD_PRELOAD): once the main window is on screen, a drag of the file list's entries
// ends on the memory list, delivered to the window as the desktop delivers a drop. A drag needs
// its source, which Qt knows only while a drag of its own runs, and no drag can run without a
// seat: for the drop it delivers, the device answers QDropEvent::source() with the file list.
// It tells on standard error where the drop was in the window and where the move/copy menu
// opened, in the window's points: with no seat Qt maps the menu as a window of its own, which
// the compositor places, so the menu's place is Qt's, the one it would ask a seat's compositor
// for.
#include <dlfcn.h>
#include <QAbstractScrollArea>
#include <QApplication>
#include <QDropEvent>
#include <QMenu>
#include <QMimeData>
#include <QTimer>
#include <QWindow>
#include <cstdio>
#include <cstring>

namespace {

QObject* dropSource = nullptr;

QWidget* ShownMainWindow() {
  for (QWidget* w : QApplication::topLevelWidgets())
    if (w->objectName() == QLatin1String("TForm1") && w->isVisible() && w->windowHandle() &&
        w->windowHandle()->isExposed())
      return w;
  return nullptr;
}

class DropInput : public QObject {
 public:
  DropInput() : QObject(qApp) {
    timer_.setInterval(100);
    connect(&timer_, &QTimer::timeout, this, &DropInput::Step);
    timer_.start();
  }

 private:
  void Step() {
    QWidget* form = ShownMainWindow();
    if (form == nullptr) return;
    if (!dropped_) return Drop(form);
    auto* menu = form->findChild<QMenu*>(QStringLiteral("PopupMenu1"));
    if (menu == nullptr || !menu->isVisible()) return;
    timer_.stop();
    const QPoint menuAt = menu->pos() - form->mapToGlobal(QPoint(0, 0));
    std::fprintf(stderr, "dropinput: drop %d,%d menu %d,%d\n", at_.x(), at_.y(), menuAt.x(),
                 menuAt.y());
  }

  void Drop(QWidget* form) {
    auto* files = form->findChild<QAbstractScrollArea*>(QStringLiteral("ListBox4"));
    auto* list = form->findChild<QAbstractScrollArea*>(QStringLiteral("ListBox2"));
    if (files == nullptr || list == nullptr || !list->isVisible()) return;
    QWidget* viewport = list->viewport();
    at_ = viewport->mapTo(form, QPoint(viewport->width() / 2, viewport->height() / 3));
    QMimeData mime;
    mime.setData(QStringLiteral("application/x-velok-entries"), QByteArrayLiteral("ListBox4"));
    dropSource = files;
    QDragEnterEvent enter(at_, Qt::MoveAction, &mime, Qt::LeftButton, Qt::NoModifier);
    QApplication::sendEvent(form->windowHandle(), &enter);
    QDropEvent drop(QPointF(at_), Qt::MoveAction, &mime, Qt::LeftButton, Qt::NoModifier);
    QApplication::sendEvent(form->windowHandle(), &drop);
    dropSource = nullptr;
    dropped_ = true;
  }

  QTimer timer_;
  bool dropped_ = false;
  QPoint at_;
};

void StartDropInput() {
  new DropInput;
}

}  // namespace

Q_COREAPP_STARTUP_FUNCTION(StartDropInput)

// Qt's own answer while a drag of Qt's runs, the file list for the drop above.
QObject* QDropEvent::source() const {
  using Source = QObject* (*)(const QDropEvent*);
  static const Source qtSource = [] {
    Source f = nullptr;
    void* symbol = dlsym(RTLD_NEXT, "_ZNK10QDropEvent6sourceEv");
    std::memcpy(&f, &symbol, sizeof f);
    return f;
  }();
  if (QObject* source = qtSource(this)) return source;
  return dropSource;
}
