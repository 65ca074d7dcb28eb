// The program's icon as the window system and the about box take it.
#include "ui/appicon.h"

#include <gtest/gtest.h>

#include <QImage>
#include <QPixmap>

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

}  // namespace
}  // namespace velok
