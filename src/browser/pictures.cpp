/*
 * Paints small folder and drive pictures with QPainter on a background of kPictureKey. Each
 * accessor paints its picture at the first call and then hands out the same stored image.
 * KeyedImage makes a copy with the background turned transparent, and KeyedPixmap and DrawKeyed
 * build on that copy.
 */
#include "browser/pictures.h"

#include <QPainter>
#include <QPolygon>

namespace velok {
namespace {

const QColor kYellow(255, 255, 0);
const QColor kDarkYellow(160, 128, 0);
const QColor kBlack(0, 0, 0);
const QColor kGrey(192, 192, 192);
const QColor kDarkGrey(96, 96, 96);

// The pictures rely on QPainter's default of no antialiasing: blended edge pixels would differ
// from the key colour and stay visible after KeyedImage.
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
  // With a pen, drawRect covers one pixel more than the given width and height, so this fills
  // columns 1 to 8 and rows 3 to 6. The body starts at row 5 and must be painted later to cover
  // the tab's lower edge.
  p.drawRect(1, 3, 7, 3);  // tab
  p.setBrush(kYellow);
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
  // The conversion gives each pixel an alpha byte, 255 for the RGB32 pictures. It works on a copy,
  // so the shared static images keep their key colour.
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

void DrawKeyed(QPainter& painter, int x, int y, const QImage& image) {
  painter.drawImage(x, y, KeyedImage(image));
}

}  // namespace velok
