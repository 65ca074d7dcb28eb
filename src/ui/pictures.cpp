/*
 * Paints the small pictures in code. Folders and drives are opaque images on the key colour, built
 * on first use and then shared by reference; KeyedImage turns the key into transparency in a copy,
 * which KeyedPixmap and DrawKeyed use. The bins are painted on a transparent pixmap instead,
 * because their smoothed edges need partial alpha.
 */
#include "ui/pictures.h"

#include <QPainter>
#include <QPainterPath>
#include <QPolygon>

namespace velok {
namespace {

const QColor kYellow(255, 255, 0);
const QColor kDarkYellow(160, 128, 0);
const QColor kBlack(0, 0, 0);
const QColor kGrey(192, 192, 192);
const QColor kDarkGrey(96, 96, 96);

// Painters on these images leave antialiasing off: an edge blended with the key colour would no
// longer equal it and would show as a reddish fringe.
QImage Blank(int w, int h) {
  QImage image(w, h, QImage::Format_RGB32);
  image.fill(kPictureKey);
  return image;
}

QImage DrawClosedFolder() {
  QImage image = Blank(19, 19);
  QPainter p(&image);
  p.setPen(kBlack);
  p.setBrush(kDarkYellow);
  p.drawRect(1, 3, 7, 3);  // tab
  p.setBrush(kYellow);
  // An outlined rectangle reaches one pixel past its width and height: this one covers columns 1
  // to 17 and rows 5 to 16, and hides the tab's lower edge.
  p.drawRect(1, 5, 16, 11);  // body
  p.setPen(QColor(255, 255, 192));
  p.drawLine(2, 6, 16, 6);
  return image;
}

QImage DrawOpenFolder() {
  QImage image = Blank(19, 19);
  QPainter p(&image);
  p.setPen(kBlack);
  p.setBrush(kDarkYellow);
  p.drawRect(1, 3, 6, 2);    // tab
  p.drawRect(1, 5, 14, 11);  // back
  p.setBrush(kYellow);
  const QPolygon front({QPoint(1, 16), QPoint(4, 9), QPoint(18, 9), QPoint(15, 16)});
  p.drawPolygon(front);
  return image;
}

QImage DrawFloppy() {
  QImage image = Blank(16, 9);
  QPainter p(&image);
  p.setPen(kBlack);
  p.setBrush(kGrey);
  p.drawRect(0, 1, 15, 6);
  p.setPen(kBlack);
  p.drawLine(3, 4, 12, 4);  // slot
  p.setPen(kDarkGrey);
  p.drawLine(1, 7, 14, 7);
  return image;
}

QImage DrawFixed() {
  QImage image = Blank(16, 9);
  QPainter p(&image);
  p.setPen(kBlack);
  p.setBrush(kGrey);
  p.drawRect(0, 1, 15, 6);
  p.fillRect(2, 5, 2, 1, QColor(0, 192, 0));  // lamp
  p.setPen(kDarkGrey);
  p.drawLine(6, 3, 13, 3);
  return image;
}

QImage DrawNetwork() {
  QImage image = Blank(16, 9);
  QPainter p(&image);
  p.setPen(kBlack);
  p.setBrush(kGrey);
  p.drawRect(0, 0, 15, 5);
  p.fillRect(2, 3, 2, 1, QColor(0, 192, 0));
  p.drawLine(8, 6, 8, 7);  // cable
  p.drawLine(2, 8, 13, 8);
  return image;
}

constexpr int kTrashIconSize = 24;

// A grey bin with a lid; a full one has crumpled paper over its rim.
QPixmap DrawBin(bool full) {
  QPixmap pix(kTrashIconSize, kTrashIconSize);
  pix.fill(Qt::transparent);
  QPainter p(&pix);
  p.setRenderHint(QPainter::Antialiasing);
  const QColor body(150, 150, 160), edge(60, 60, 70);
  p.setPen(QPen(edge, 1));
  // The paper is painted before the can, which then covers whatever hangs below the rim at y 9.
  if (full) {
    p.setBrush(QColor(250, 250, 235));
    p.drawEllipse(QRectF(5, 3, 7, 6));
    p.drawEllipse(QRectF(10, 2, 8, 7));
    p.setBrush(QColor(225, 235, 255));
    p.drawEllipse(QRectF(8, 5, 6, 5));
  }
  QPainterPath can;
  can.moveTo(5, 9);
  can.lineTo(19, 9);
  can.lineTo(17, 22);
  can.lineTo(7, 22);
  can.closeSubpath();
  p.setBrush(body);
  p.drawPath(can);
  for (const qreal x : {9.5, 12.0, 14.5}) p.drawLine(QPointF(x, 11), QPointF(x, 20));
  p.setBrush(body.lighter(120));
  if (full) {
    // The lid is drawn around its own centre, moved to (12, 8). Turning by -18 degrees lifts its
    // right end by about 2.8 pixels and lowers the left one as much.
    p.save();
    p.translate(12, 8);
    p.rotate(-18);
    p.drawRect(QRectF(-9, -1.5, 18, 3));
    p.restore();
  } else {
    p.drawRect(QRectF(3, 6.5, 18, 2.5));
    p.drawRect(QRectF(10, 4.5, 4, 2));
  }
  return pix;
}

}  // namespace

const QImage& ClosedFolderImage() {
  static const QImage image = DrawClosedFolder();
  return image;
}
const QImage& OpenFolderImage() {
  static const QImage image = DrawOpenFolder();
  return image;
}
const QImage& FloppyImage() {
  static const QImage image = DrawFloppy();
  return image;
}
const QImage& FixedImage() {
  static const QImage image = DrawFixed();
  return image;
}
const QImage& NetworkImage() {
  static const QImage image = DrawNetwork();
  return image;
}

QImage KeyedImage(const QImage& image) {
  // The conversion gives opaque pixels an alpha of 255, as the key has, so whole values can be
  // compared. The caller's image stays unchanged.
  QImage copy = image.convertToFormat(QImage::Format_ARGB32);
  for (int row = 0; row < copy.height(); ++row) {
    auto* line = reinterpret_cast<QRgb*>(copy.scanLine(row));
    for (int col = 0; col < copy.width(); ++col)
      if (line[col] == kPictureKey) line[col] = qRgba(0, 0, 0, 0);
  }
  return copy;
}

QPixmap KeyedPixmap(const QImage& image) {
  return QPixmap::fromImage(KeyedImage(image));
}

// The keyed copy is made anew on every call; for repeated drawing, a kept KeyedPixmap saves that
// work.
void DrawKeyed(QPainter& painter, int x, int y, const QImage& image) {
  painter.drawImage(x, y, KeyedImage(image));
}

QPixmap EmptyTrashPicture() {
  return DrawBin(false);
}

QPixmap FullTrashPicture() {
  return DrawBin(true);
}

}  // namespace velok
