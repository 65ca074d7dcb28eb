#include "dialogs/icons.h"

#include <QFont>
#include <QPainter>
#include <QPixmap>

namespace velok::dialogs {
namespace {

constexpr int kSize = 32;

// Ring and disc without anti-aliasing, as in a 16-colour bitmap: no edge pixel may come near the
// key colour, or the key copy would leave a fringe.
QImage Disc(QRgb key, const QColor& disc) {
  QImage image(kSize, kSize, QImage::Format_ARGB32);
  image.fill(key);
  QPainter p(&image);
  p.setRenderHint(QPainter::Antialiasing, false);
  p.setPen(Qt::NoPen);
  p.setBrush(Qt::white);
  p.drawEllipse(0, 0, kSize, kSize);
  p.setBrush(disc);
  p.drawEllipse(3, 3, kSize - 6, kSize - 6);
  return image;
}

}  // namespace

QImage MessageIcon() {
  QImage image = Disc(kMessageIconKey, QColor(0, 0, 255));
  QPainter p(&image);
  p.setRenderHint(QPainter::Antialiasing, false);
  p.setPen(Qt::NoPen);
  p.setBrush(Qt::white);
  p.drawRect(14, 7, 4, 4);    // the dot
  p.drawRect(14, 13, 4, 12);  // the stem
  p.drawRect(12, 13, 2, 2);   // serif at the top left
  p.drawRect(12, 23, 8, 2);   // foot
  return image;
}

QImage QuestionIcon() {
  QImage image = Disc(kQuestionIconKey, QColor(255, 0, 0));
  QPainter p(&image);
  p.setRenderHint(QPainter::Antialiasing, false);
  p.setPen(Qt::NoPen);
  p.setBrush(Qt::white);
  p.drawRect(10, 8, 12, 3);  // top of the hook
  p.drawRect(19, 8, 3, 9);   // right side
  p.drawRect(14, 15, 8, 3);  // turn back to the middle
  p.drawRect(14, 15, 3, 6);  // stem
  p.drawRect(10, 8, 3, 4);   // left end of the hook
  p.drawRect(14, 23, 3, 3);  // the dot
  return image;
}

QImage ReplaceKeyColor(const QImage& source, QRgb key, const QColor& brush) {
  QImage image = source.convertToFormat(QImage::Format_ARGB32);
  const QRgb replacement = brush.rgba();
  for (int y = 0; y < image.height(); ++y) {
    auto* line = reinterpret_cast<QRgb*>(image.scanLine(y));
    for (int x = 0; x < image.width(); ++x) {
      if (line[x] == key) line[x] = replacement;
    }
  }
  return image;
}

void RefreshIcon(QLabel* visible, const QLabel* hidden, QRgb key, const QColor& background) {
  const QImage source = hidden->pixmap().toImage().copy(0, 0, kSize, kSize);
  const QImage wanted = ReplaceKeyColor(source, key, background);
  if (visible->pixmap().toImage().convertToFormat(QImage::Format_ARGB32) == wanted) return;
  visible->setPixmap(QPixmap::fromImage(wanted));
}

}  // namespace velok::dialogs
