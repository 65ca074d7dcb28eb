#pragma once
// The timers of the play chain. Each is one-shot in use: its handler stops it first and, when the
// chain goes on, starts exactly one successor.

#include <QTimer>

namespace velok {

struct PlayTimers {
  explicit PlayTimers(QObject* parent);

  QTimer Timer1;   // the automatic start after start-up
  QTimer Timer2;   // choose and check the next entry
  QTimer Timer3;   // poll the position once a second, detect the end
  QTimer Timer4;   // advance by the play order
  QTimer Timer5;   // list an archive
  QTimer Timer11;  // open and start the chosen file
  // The pause after the sound output could not be started, before the chain advances: a device
  // that has gone (a sound server that ended) is tried again at this pace, not raced through.
  QTimer TimerRetry;

  // A step of the chain is armed: a run is still going even where Playing has been cleared.
  bool ChainArmed() const;

  // Timer3 polls quickly while a stop is awaited, and once a second again at its next tick.
  void PollQuickly();
  void PollNormally();
  // A file that is being polled gets its next poll as soon as the window is free (a seek's resume
  // is heard at once); the tick after it is at the normal pace again. A poll still to come is
  // moved, not added to.
  void PollAtOnce();
  int PollInterval() const { return pollMs_; }
  // Tests run the chain faster with shorter intervals; the program never calls this.
  void SetPollIntervals(int pollMs, int quickPollMs);

 private:
  int pollMs_ = 1000;
  int quickPollMs_ = 500;
};

}  // namespace velok
