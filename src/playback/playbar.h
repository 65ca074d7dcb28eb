#pragma once
// The play bar: a panel over the information line while a file plays, with a stop button and a
// scroll bar that follows the position and seeks where the user moves it.

#include <QObject>
#include <QTimer>

namespace velok {

class TForm1;

class PlayBar : public QObject {
 public:
  explicit PlayBar(TForm1& form);

  // Every scroll notification of ScrollBar1: pause, then seek to the bar's position as it is
  // when the notification arrives.
  void ScrollBar1Scroll();
  // "■": waits until a file is being polled, then stops the device where it is.
  void ButtonStop2Click();
  // "再生バーＯＮ".
  void SAISEIBARClick();

 protected:
  bool eventFilter(QObject* watched, QEvent* event) override;

 private:
  void ScrollAction();
  TForm1& f_;
  // The end-of-scroll notification that closes each scroll action.
  QTimer endScroll_;
  bool scrolling_ = false;
  bool held_ = false;  // a mouse button or key on the bar is down
};

}  // namespace velok
