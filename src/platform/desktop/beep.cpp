/*
 * Rings the toolkit's beep and counts the calls in one shared atomic counter.
 */
#include <QApplication>
#include <atomic>

#include "platform/desktop/desktop.h"

namespace velok::desktop {

namespace {
std::atomic<int> beeps{0};
}

void MessageBeep() {
  ++beeps;
  QApplication::beep();
}

int BeepCount() {
  return beeps;
}

}  // namespace velok::desktop
