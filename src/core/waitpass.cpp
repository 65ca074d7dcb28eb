/*
 * Makes the caller wait for a settable time while Qt events go on being handled.
 */
#include "core/waitpass.h"

#include <QCoreApplication>
#include <QEventLoop>
#include <QTimer>

namespace velok {
namespace {

int passMilliseconds = 1;

}  // namespace

void WaitPass() {
  // Without a positive time, only pending events are handled.
  if (passMilliseconds <= 0) {
    QCoreApplication::processEvents();
    return;
  }
  QEventLoop loop;
  QTimer::singleShot(passMilliseconds, Qt::PreciseTimer, &loop, &QEventLoop::quit);
  loop.exec();
}

void SetWaitPassMilliseconds(int milliseconds) {
  passMilliseconds = milliseconds;
}

}  // namespace velok
