/*
 * Runs a nested event loop, handlers included, until a 1 ms timer quits it.
 */
#include "playback/waitpass.h"

#include <QEventLoop>
#include <QTimer>

namespace velok {

void WaitPass() {
  QEventLoop loop;
  QTimer::singleShot(1, Qt::PreciseTimer, &loop, &QEventLoop::quit);
  loop.exec();
}

}  // namespace velok
