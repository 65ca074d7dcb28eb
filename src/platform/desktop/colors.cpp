/*
 * Reads system colours from the application's current palette, except a window-text colour that
 * has been overridden.
 */
#include <QApplication>
#include <QPalette>

#include "platform/desktop/desktop.h"

namespace velok::desktop {

namespace {
std::int64_t windowTextOverride = -1;
}

std::uint32_t WindowTextColor() {
  if (windowTextOverride >= 0) return static_cast<std::uint32_t>(windowTextOverride);
  const QColor c = QApplication::palette().color(QPalette::WindowText);
  // Red is the lowest byte: red 0x12, green 0x34 and blue 0x56 give 0x00563412.
  return static_cast<std::uint32_t>(c.red()) | static_cast<std::uint32_t>(c.green()) << 8 |
         static_cast<std::uint32_t>(c.blue()) << 16;
}

QColor WindowColor() {
  return QApplication::palette().color(QPalette::Base);
}
QColor ButtonFaceColor() {
  return QApplication::palette().color(QPalette::Button);
}

void SetWindowTextColorOverride(std::int64_t colorRef) {
  // The mask drops the top byte: 0xFF123456 is stored as 0x00123456.
  windowTextOverride = colorRef < 0 ? -1 : (colorRef & 0x00FFFFFF);
}

}  // namespace velok::desktop
