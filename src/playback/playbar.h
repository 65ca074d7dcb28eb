#pragma once
// The play bar: a panel over the information line while a file plays, with a stop button and a
// scroll bar that follows the position and seeks where the user moves it; "再生バーＯＮ" and the
// click on the date of the information line show and hide it. Its seek and "■" call the player.

#include <QObject>
#include <QTimer>
#include <cstdint>

#include "ui/eventhook.h"

class QAction;
class QLabel;
class QPushButton;
class QScrollBar;

namespace velok {

class PlaybackControl;
class Player;
struct PlayState;
struct RunFlags;

struct PlayBarControls {
  QScrollBar* ScrollBar1;    // the position: moving it seeks, a seek from elsewhere moves it
  QPushButton* ButtonStop2;  // "■": the player pauses
  QLabel* Label6;            // elapsed seconds, set by each seek
  QAction* SAISEIBAR;        // "再生バーＯＮ": whether the bar comes while a file plays
  QLabel* Label4;            // the information line's date, a click on which toggles the bar
};

class PlayBar : public QObject {
 public:
  PlayBar(const PlayBarControls& controls, RunFlags& run, PlayState& play, PlaybackControl& control,
          Player& player);

  // Every scroll notification of ScrollBar1: pause, then seek to the bar's position as it is
  // when the notification arrives.
  void ScrollBar1Scroll();
  // "■": waits until a file is being polled, then holds the device where it is.
  void ButtonStop2Click();
  // "再生バーＯＮ".
  void SAISEIBARClick();
  // While a file plays, the bar comes and goes.
  void Label4Click();

 protected:
  bool eventFilter(QObject* watched, QEvent* event) override;

 private:
  void ScrollAction();
  // The bar and the elapsed seconds show where a seek went.
  void ShowSeek(std::int64_t ms);

  PlayBarControls ui_;
  RunFlags& run_;
  PlayState& play_;
  PlaybackControl& control_;
  Player& player_;
  Hook label4Click_;
  // The end-of-scroll notification that closes each scroll action.
  QTimer endScroll_;
  bool scrolling_ = false;
  bool held_ = false;     // a mouse button or key on the bar is down
  bool ownSeek_ = false;  // the seek under way is the bar's own
};

}  // namespace velok
