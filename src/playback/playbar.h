#pragma once
// The play bar: a panel over the information line while a file plays, with a stop button and a
// scroll bar that follows the position and seeks where the user moves it; "再生バーＯＮ" and the
// click on the date of the information line show and hide it.

#include <QObject>
#include <QTimer>
#include <cstdint>
#include <functional>

#include "ui/eventhook.h"

class QAction;
class QLabel;
class QPushButton;
class QScrollBar;

namespace velok {

class PlaybackControl;
struct PlayState;
struct PlayTimers;
struct RunFlags;

struct PlayBarControls {
  QScrollBar* ScrollBar1;
  QPushButton* ButtonStop2;  // "■"
  QLabel* Label6;            // elapsed seconds
  QAction* SAISEIBAR;        // "再生バーＯＮ"
  QLabel* Label4;            // the information line's date, a click on which toggles the bar
};

class PlayBar : public QObject {
 public:
  PlayBar(const PlayBarControls& controls, PlayTimers& timers, RunFlags& run, PlayState& play,
          PlaybackControl& control);

  // Every scroll notification of ScrollBar1: pause, then seek to the bar's position as it is
  // when the notification arrives.
  void ScrollBar1Scroll();
  // "■": waits until a file is being polled, then stops the device where it is.
  void ButtonStop2Click();
  // "再生バーＯＮ".
  void SAISEIBARClick();
  // While a file plays, the bar comes and goes.
  void Label4Click();

  // Called with the place in milliseconds each time the bar has sent a seek (observers such as
  // the desktop's media player interface).
  std::function<void(std::int64_t)> Seeked;

 protected:
  bool eventFilter(QObject* watched, QEvent* event) override;

 private:
  void ScrollAction();

  PlayBarControls ui_;
  PlayTimers& timers_;
  RunFlags& run_;
  PlayState& play_;
  PlaybackControl& control_;
  Hook label4Click_;
  // The end-of-scroll notification that closes each scroll action.
  QTimer endScroll_;
  bool scrolling_ = false;
  bool held_ = false;  // a mouse button or key on the bar is down
};

}  // namespace velok
