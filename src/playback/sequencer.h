#pragma once
// The play sequencer: the play order and the chain that chooses, checks and advances entries.

#include <QButtonGroup>

namespace velok {

class TForm1;

class Sequencer {
 public:
  explicit Sequencer(TForm1& form);

  // RadioGroup1's selected index (0 "連続", 1 "逆連", 2 "単独", 3 "ﾗﾝﾀﾞﾑ"; -1 none).
  int PlayOrder() const;
  // Selects the order as the settings do, running RadioGroup1Click.
  void SetPlayOrder(int index);
  void RadioGroup1Click();

 private:
  TForm1& f_;
  QButtonGroup group_;
};

}  // namespace velok
