#pragma once
// Whether the file open on the device goes round, as a repeat plays it: its position falls back
// while the one file stays open.

#include <QTest>
#include <functional>
#include <string>

#include "platform/mci/mci.h"

namespace velok::test {

// True once the device's position fell back; false when started() passed 1 first (the file was
// opened again instead) or 20 s went by.
inline bool WentRound(const std::function<int()>& started) {
  int last = -1;
  bool wrapped = false;
  const bool done = QTest::qWaitFor(
      [&] {
        std::string at;
        if (mci::mciSendString("status Zorpa position", &at, 30, 0) != 0) return false;
        const int ms = std::stoi(at);
        wrapped = last > 150 && ms < last;
        last = ms;
        return wrapped || started() > 1;
      },
      20000);
  return done && wrapped;
}

}  // namespace velok::test
