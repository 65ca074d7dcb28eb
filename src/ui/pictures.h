#pragma once
// The main window's pictures, drawn here. The browser's items: closed and open folders (19x19) and
// the drive types floppy, fixed and network (16x9), each an image on pure red, the colour that
// stays transparent when the picture is drawn. The trash icon's empty and full bins (24x24).

#include <QImage>
#include <QPixmap>

class QPainter;

namespace velok {

inline constexpr QRgb kPictureKey = 0xFFFF0000;  // RGB 255,0,0

const QImage& ClosedFolderImage();  // Image5
const QImage& OpenFolderImage();    // Image6
const QImage& FloppyImage();
const QImage& FixedImage();
const QImage& NetworkImage();

QPixmap EmptyTrashPicture();
QPixmap FullTrashPicture();

// The image with its key-coloured pixels made transparent.
QImage KeyedImage(const QImage& image);
// The same as a pixmap.
QPixmap KeyedPixmap(const QImage& image);
// Copies image to (x, y) at its own size, leaving its key-coloured pixels out.
void DrawKeyed(QPainter& painter, int x, int y, const QImage& image);

}  // namespace velok
