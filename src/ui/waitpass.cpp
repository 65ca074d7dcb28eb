#include "ui/waitpass.h"

#include <QCoreApplication>
#include <QEventLoop>
#include <QThread>
#include <QTimer>

#include "ui/programend.h"

namespace velok {
namespace {

int passMilliseconds = 1;

}  // namespace

void WaitPass() {
  if (passMilliseconds <= 0) {
    QCoreApplication::processEvents();
    return;
  }
  // While the program ends, the event loops have been left and no new one runs: the pass runs
  // what is pending itself, then sleeps.
  if (programend::Begun()) {
    QCoreApplication::processEvents();
    QThread::msleep(static_cast<unsigned long>(passMilliseconds));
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
