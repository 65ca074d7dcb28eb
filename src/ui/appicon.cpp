#include "ui/appicon.h"

#include <QPainter>
#include <QPainterPath>
#include <QPixmap>

namespace velok {

QImage AppIconImage(int size) {
  QImage pm(size, size, QImage::Format_ARGB32_Premultiplied);
  pm.fill(Qt::transparent);
  QPainter p(&pm);
  p.setRenderHint(QPainter::Antialiasing);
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
  QIcon icon;
  for (const int size : kAppIconSizes) icon.addPixmap(QPixmap::fromImage(AppIconImage(size)));
  return icon;
}

}  // namespace velok
