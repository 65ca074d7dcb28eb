// The program's icon as the window system and the about box take it.
#include "ui/appicon.h"

#include <gtest/gtest.h>

#include <QApplication>
#include <QCoreApplication>
#include <QElapsedTimer>
#include <QImage>
#include <QPixmap>
#include <QWidget>
#include <QWindow>

namespace velok {
namespace {

TEST(AppIconTest, OffersEverySizeDrawnAtThatSize) {
  const QIcon icon = AppIcon();
  QList<QSize> expected;
  for (const int size : kAppIconSizes) expected.append(QSize(size, size));
  EXPECT_EQ(icon.availableSizes(), expected);
  // The sizes offered and one between them, each drawn for its own size rather than scaled.
  for (const int size : {16, 32, 40, 256}) {
    const QImage image = icon.pixmap(size, size).toImage();
    ASSERT_EQ(image.size(), QSize(size, size));
    EXPECT_EQ(image.convertToFormat(QImage::Format_ARGB32_Premultiplied), AppIconImage(size))
        << size;
  }
  EXPECT_FALSE(icon.isNull());
  EXPECT_NE(AppIconImage(32).pixelColor(16, 16).alpha(), 0);
}

// The icon the window system is handed for the window, as its sizes.
QList<QSize> HandedSizes(const QWidget& window) {
  return window.windowHandle() ? window.windowHandle()->icon().availableSizes() : QList<QSize>();
}

QList<QSize> OfferedSizes() {
  QList<QSize> sizes;
  for (const int size : kAppIconSizes) sizes.append(QSize(size, size));
  return sizes;
}

// Processes events until the application has an icon, for at most ten seconds.
void WaitForIcon() {
  QElapsedTimer waited;
  waited.start();
  while (QApplication::windowIcon().isNull() && waited.elapsed() < 10000)
    QCoreApplication::processEvents(QEventLoop::AllEvents, 50);
}

// A window made and shown before its first paint has no icon to draw; the icon comes after it.
TEST(AppIconTest, ComesAfterTheFirstPaint) {
  QApplication::setWindowIcon(QIcon());
  QWidget window;
  window.resize(300, 200);
  window.winId();
  window.show();
  SetAppIconAfterFirstPaint(window);
  EXPECT_TRUE(HandedSizes(window).isEmpty());
  WaitForIcon();
  EXPECT_EQ(QApplication::windowIcon().availableSizes(), OfferedSizes());
  EXPECT_EQ(HandedSizes(window), OfferedSizes());
  QApplication::setWindowIcon(QIcon());
}

// A window that starts minimised shows only its icon: it has it at once.
TEST(AppIconTest, ComesAtOnceToAMinimisedWindow) {
  QApplication::setWindowIcon(QIcon());
  QWidget window;
  window.setWindowState(Qt::WindowMinimized);
  window.show();
  SetAppIconAfterFirstPaint(window);
  EXPECT_EQ(HandedSizes(window), OfferedSizes());
  QApplication::setWindowIcon(QIcon());
}

}  // namespace
}  // namespace velok
