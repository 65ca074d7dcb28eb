/*
 * Gives the play chain's timers their names and intervals, tells whether a chain step is pending,
 * and switches Timer3 between normal, quick and immediate polling.
 */
#include "playback/playtimers.h"

namespace velok {

PlayTimers::PlayTimers(QObject* parent) {
  const struct {
    QTimer* timer;
    int interval;
    const char* name;
  } timers[] = {{&Timer1, 500, "Timer1"},         {&Timer2, 100, "Timer2"},
                {&Timer3, 1000, "Timer3"},        {&Timer4, 100, "Timer4"},
                {&Timer5, 100, "Timer5"},         {&Timer11, 100, "Timer11"},
                {&TimerRetry, 1000, "TimerRetry"}};
  for (const auto& t : timers) {
    // The timers are members, so this struct must be destroyed before parent, which would
    // otherwise delete them.
    t.timer->setParent(parent);
    t.timer->setObjectName(QString::fromLatin1(t.name));
    t.timer->setInterval(t.interval);
  }
}

// Timer1 is left out because it fires before a run exists.
bool PlayTimers::ChainArmed() const {
  return Timer2.isActive() || Timer11.isActive() || Timer3.isActive() || Timer4.isActive() ||
         Timer5.isActive() || TimerRetry.isActive();
}

void PlayTimers::PollQuickly() {
  Timer3.setInterval(quickPollMs_);
}

void PlayTimers::PollNormally() {
  // Setting a running QTimer's interval restarts its countdown, so an unchanged one is left alone.
  if (Timer3.interval() != pollMs_) Timer3.setInterval(pollMs_);
}

void PlayTimers::PollAtOnce() {
  if (!Timer3.isActive()) return;
  // The 0 stays until PollNormally restores pollMs_.
  Timer3.setInterval(0);
  Timer3.start();
}

void PlayTimers::SetPollIntervals(int pollMs, int quickPollMs) {
  pollMs_ = pollMs;
  quickPollMs_ = quickPollMs;
  Timer3.setInterval(pollMs_);
}

}  // namespace velok
