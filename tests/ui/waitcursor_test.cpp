// The hourglass over the program's windows while a wait lasts.
#include "ui/waitcursor.h"

#include <gtest/gtest.h>

#include <QWidget>

namespace velok {
namespace {

bool Hourglass() {
  return QApplication::overrideCursor() &&
         QApplication::overrideCursor()->shape() == Qt::WaitCursor;
}

TEST(WaitCursorTest, ShowsOverAWindowOnTheScreenAndOnlyThen) {
  ASSERT_EQ(QApplication::overrideCursor(), nullptr);
  {
    // A window made but not shown yet, as the main window while it is made.
    QWidget hidden;
    hidden.winId();
    WaitCursor wait;
    EXPECT_EQ(QApplication::overrideCursor(), nullptr);
  }
  QWidget window;
  window.show();
  {
    WaitCursor wait;
    EXPECT_TRUE(Hourglass());
    {
      WaitCursor nested;
      EXPECT_TRUE(Hourglass());
    }
    EXPECT_TRUE(Hourglass());
  }
  EXPECT_EQ(QApplication::overrideCursor(), nullptr);
}

}  // namespace
}  // namespace velok
