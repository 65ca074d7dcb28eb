/*
 * Draws the application icon in code, on a 32-unit square scaled to the size asked for, and can
 * put off handing it to Qt. The icon's engine calls AppIconImage anew for each paint or pixmap and
 * stores no picture. For a window that is not minimised, a filter on the application object waits
 * for the first paint event, sets the icon from the event loop and then deletes itself.
 */
#include "ui/appicon.h"

#include <QApplication>
#include <QEvent>
#include <QIconEngine>
#include <QPainter>
#include <QPainterPath>
#include <QPixmap>
#include <QTimer>
#include <QWidget>
#include <algorithm>

namespace velok {
namespace {

// Draws the icon at the size asked for, when asked: a window icon is handed to the window system
// at every size and then needs no picture in this process.
class AppIconEngine : public QIconEngine {
 public:
  void paint(QPainter* painter, const QRect& rect, QIcon::Mode, QIcon::State) override {
    // A rectangle that is not square gets the largest square that fits, centred: in 40 by 24 the
    // side is 24 and the picture starts 8 pixels from the left edge.
    const int side = std::min(rect.width(), rect.height());
    if (side <= 0) return;
    painter->drawImage(QRect(rect.x() + (rect.width() - side) / 2,
                             rect.y() + (rect.height() - side) / 2, side, side),
                       AppIconImage(side));
  }
  QPixmap pixmap(const QSize& size, QIcon::Mode, QIcon::State) override {
    const int side = std::min(size.width(), size.height());
    if (side <= 0) return {};
    return QPixmap::fromImage(AppIconImage(side));
  }
  QSize actualSize(const QSize& size, QIcon::Mode, QIcon::State) override {
    const int side = std::min(size.width(), size.height());
    return {side, side};
  }
  QList<QSize> availableSizes(QIcon::Mode, QIcon::State) override {
    QList<QSize> sizes;
    for (const int size : kAppIconSizes) sizes.append(QSize(size, size));
    return sizes;
  }
  QString key() const override { return QStringLiteral("velok-app-icon"); }
  QIconEngine* clone() const override { return new AppIconEngine; }
};

// Sets the icon after the first paint of any of the application's widgets, then goes.
class FirstPaintWatch : public QObject {
 public:
  explicit FirstPaintWatch(QObject* parent) : QObject(parent) { parent->installEventFilter(this); }

 protected:
  bool eventFilter(QObject*, QEvent* event) override {
    if (event->type() == QEvent::Paint && !seen_) {
      seen_ = true;
      // The filter sees the event before the widget has painted, so the zero timer leaves the icon
      // until control is back in the event loop. Paints that arrive meanwhile find seen_ set and
      // queue nothing more.
      QTimer::singleShot(0, this, [this] {
        QApplication::setWindowIcon(AppIcon());
        deleteLater();
      });
    }
    return false;
  }

 private:
  bool seen_ = false;
};

}  // namespace

QImage AppIconImage(int size) {
  QImage pm(size, size, QImage::Format_ARGB32_Premultiplied);
  pm.fill(Qt::transparent);
  QPainter p(&pm);
  p.setRenderHint(QPainter::Antialiasing);
  // The shapes below are in 32-unit coordinates: at size 64 the scale is 2, and the disc's box
  // from 1 to 31 covers pixels 2 to 62.
  p.scale(size / 32.0, size / 32.0);
  p.setPen(QPen(QColor(20, 30, 90), 1.2));
  p.setBrush(QColor(40, 90, 200));
  p.drawEllipse(QRectF(1, 1, 30, 30));
  p.setPen(Qt::NoPen);
  p.setBrush(QColor(255, 220, 60));
  p.drawEllipse(QRectF(8, 19, 8, 6));    // note head
  p.drawRect(QRectF(14.5, 7, 1.8, 15));  // stem
  QPainterPath flag;
  flag.moveTo(16, 7);
  flag.cubicTo(21, 9, 24, 12, 22, 17);
  flag.cubicTo(21, 14, 19, 12, 16, 12);
  flag.closeSubpath();
  p.drawPath(flag);
  p.end();
  return pm;
}

QIcon AppIcon() {
  return QIcon(new AppIconEngine);
}

void SetAppIconAfterFirstPaint(const QWidget& window) {
  if (window.isMinimized())
    QApplication::setWindowIcon(AppIcon());
  else
    new FirstPaintWatch(QApplication::instance());
}

}  // namespace velok
