// System colours and the beep.
#include <gtest/gtest.h>

#include <QApplication>
#include <QPalette>

#include "platform/desktop/desktop.h"

namespace velok::desktop {
namespace {

TEST(Colors, ComeFromThePaletteInWindowsByteOrder) {
  const QPalette saved = QApplication::palette();
  QPalette p = saved;
  p.setColor(QPalette::WindowText, QColor(0x12, 0x34, 0x56));
  p.setColor(QPalette::Base, QColor(1, 2, 3));
  p.setColor(QPalette::Button, QColor(4, 5, 6));
  QApplication::setPalette(p);
  // Red goes into the lowest byte: 0x12, 0x34, 0x56 becomes 0x00563412.
  EXPECT_EQ(WindowTextColor(), 0x00563412u);
  EXPECT_EQ(WindowColor(), QColor(1, 2, 3));
  EXPECT_EQ(ButtonFaceColor(), QColor(4, 5, 6));

  // Zero is a real colour, black, and must win over the palette; only -1 removes the override.
  SetWindowTextColorOverride(0);
  EXPECT_EQ(WindowTextColor(), 0u);
  SetWindowTextColorOverride(0x00FF0000);
  EXPECT_EQ(WindowTextColor(), 0x00FF0000u);
  SetWindowTextColorOverride(-1);
  EXPECT_EQ(WindowTextColor(), 0x00563412u);
  // The palette is shared by the whole application, so later tests need the old one back.
  QApplication::setPalette(saved);
}

TEST(Beep, IsCounted) {
  // The counter runs on across tests, so only the difference counts.
  const int before = BeepCount();
  MessageBeep();
  MessageBeep();
  EXPECT_EQ(BeepCount(), before + 2);
}

}  // namespace
}  // namespace velok::desktop
