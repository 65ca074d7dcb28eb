#pragma once
// The play sequencer: the play buttons and orders, and the chain steps that choose and check the
// next entry of the list being played (Timer2) and move the play position on (Timer4).

#include <QButtonGroup>

#include "playback/defaultbuttons.h"
#include "playback/playrandom.h"

class QObject;

namespace velok {

class TForm1;
class TListBox;

class Sequencer {
 public:
  explicit Sequencer(TForm1& form);

  // RadioGroup1's selected index (0 "連続", 1 "逆連", 2 "単独", 3 "ﾗﾝﾀﾞﾑ"; -1 none).
  int PlayOrder() const;
  // Selects the order as the settings do, running RadioGroup1Click.
  void SetPlayOrder(int index);
  void RadioGroup1Click();

  // "再生", and the double click on the six lists (sender: the button or the list).
  void Button2Click(QObject* sender);
  // "Skip" (Button10) and "BS" (Button3).
  void Button3Click(QObject* sender);
  // "中断".
  void Button5Click();
  // The automatic start after start-up.
  void Timer1Timer();
  void Timer2Timer();
  void Timer4Timer();
  // Ends the run: the bar hides, Playing is cleared, the caption goes back to IdleTitle.
  void StopPlayback();

  PlayRandom& Random() { return random_; }

 private:
  bool ChainArmed() const;
  void NothingToPlay();
  // The list has been passed, or a single entry has ended: go round again only with endless
  // play, and not after a whole pass that started no file (false: the run has ended).
  bool GoRound();
  TForm1& f_;
  DefaultButtons defaultButtons_;
  QButtonGroup group_;
  PlayRandom random_;
};

}  // namespace velok
