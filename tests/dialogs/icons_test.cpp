// The drawn icons: only the colours of a 16-colour bitmap of the described kind, so that the key
// copy leaves no fringe, and the corners in the key colour.
#include <gtest/gtest.h>

#include <QSet>

#include "dialogs/icons.h"

using namespace velok::dialogs;

namespace {

QSet<QRgb> Colours(const QImage& image) {
  QSet<QRgb> colours;
  for (int y = 0; y < image.height(); ++y)
    for (int x = 0; x < image.width(); ++x) colours.insert(image.pixel(x, y));
  return colours;
}

}  // namespace

TEST(DialogIcons, DrawnInTheirColoursWithKeyCorners) {
  struct Case {
    const char* what;
    QImage image;
    QRgb key, disc;
  };
  const Case cases[] = {
      {"message", MessageIcon(), kMessageIconKey, qRgb(0, 0, 255)},
      {"question", QuestionIcon(), kQuestionIconKey, qRgb(255, 0, 0)},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    ASSERT_EQ(c.image.size(), QSize(32, 32));
    EXPECT_EQ(Colours(c.image), (QSet<QRgb>{c.key, c.disc, qRgb(255, 255, 255)}));
    for (const QPoint& corner : {QPoint(0, 0), QPoint(31, 0), QPoint(0, 31), QPoint(31, 31)})
      EXPECT_EQ(c.image.pixel(corner), c.key);
    // The ring is white, the disc inside it coloured.
    EXPECT_EQ(c.image.pixel(16, 1), qRgb(255, 255, 255));
    EXPECT_EQ(c.image.pixel(6, 16), c.disc);

    const QImage copied = ReplaceKeyColor(c.image, c.key, QColor(0, 128, 0));
    EXPECT_FALSE(Colours(copied).contains(c.key));
    EXPECT_EQ(copied.pixel(0, 0), qRgb(0, 128, 0));
    EXPECT_EQ(copied.pixel(6, 16), c.disc);
  }
}
