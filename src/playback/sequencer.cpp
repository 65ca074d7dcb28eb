#include "playback/sequencer.h"

#include "core/form1.h"

namespace velok {

Sequencer::Sequencer(TForm1& form) : f_(form) {
  auto& ui = f_.ui;
  int i = 0;
  for (QRadioButton* b :
       {ui.RadioGroup1Item0, ui.RadioGroup1Item1, ui.RadioGroup1Item2, ui.RadioGroup1Item3})
    group_.addButton(b, i++);
  QObject::connect(&group_, &QButtonGroup::idClicked, &f_, [this] { RadioGroup1Click(); });
}

int Sequencer::PlayOrder() const {
  return group_.checkedId();
}

void Sequencer::SetPlayOrder(int index) {
  if (QAbstractButton* b = group_.button(index)) {
    b->setChecked(true);
  } else if (QAbstractButton* checked = group_.checkedButton()) {
    // An index outside the four items leaves none selected.
    group_.setExclusive(false);
    checked->setChecked(false);
    group_.setExclusive(true);
  }
  RadioGroup1Click();
}

void Sequencer::RadioGroup1Click() {
  switch (PlayOrder()) {
    case 0:
      f_.st.PlayStep = 1;
      break;
    case 1:
      f_.st.PlayStep = -1;
      break;
    case 2:
      f_.st.PlayStep = 0;
      break;
    case 3:
      f_.st.PlayStep = 2;
      break;
    default:
      f_.st.PlayStep = 1;
      break;
  }
}

}  // namespace velok
