/*
 * Works out where the controls of a box go and how large its form must be, from the measured sizes
 * alone. CommonLayout settles what depends on the icon, the message and the button height; the two
 * public functions add the widths and spread the buttons. Controls are placed in client
 * coordinates, so the frame is taken off the form size first.
 */
#include "dialogs/boxlayout.h"

#include <algorithm>

namespace velok::dialogs {
namespace {

// The part both boxes share: message left, form height, icon top and the bottom of the content.
struct Common {
  int msgLeft, formHeight, iconTop, contentBottom;
};

Common CommonLayout(int Iw, int Ih, int Mh, int Mt, int Bh) {
  Common c{};
  c.msgLeft = 2 * Iw;
  // A message shorter than the icon counts as high as the icon: Ih 32, Mh 16 and Bh 33 give 96 +
  // 33 + 16 = 145.
  c.formHeight = Mh < Ih ? 3 * Ih + Bh + Ih / 2 : Mh + Bh + 2 * Ih + Ih / 2;
  c.iconTop = std::max((Mh - Ih) / 2 + Mt - 4, 16);
  c.contentBottom = std::max(Mt + Mh, c.iconTop + Ih);
  return c;
}

}  // namespace

BoxLayout MessageBoxLayout(const BoxMetrics& m) {
  const Common c = CommonLayout(m.Iw, m.Ih, m.Mh, m.Mt, m.Bh);
  BoxLayout l;
  l.MsgLeft = c.msgLeft;
  l.IconTop = c.iconTop;
  l.FormWidth = 3 * m.Iw + m.Mw;
  l.FormHeight = c.formHeight;
  l.ClientWidth = l.FormWidth - m.FrameWidth;
  l.ClientHeight = l.FormHeight - m.FrameHeight;
  l.OkTop = (l.ClientHeight - c.contentBottom - m.Bh) / 2 + c.contentBottom;
  if (!m.Countdown) {
    l.OkLeft = (l.ClientWidth - m.Bw) / 2;
    return l;
  }
  int gap = (l.ClientWidth - m.Bw - m.Pw) / 3;
  // Buttons wider than the client area make the gap negative: width 146 with two buttons of 89
  // gives -32 / 3 = -10, replaced by 10.
  if (gap < 0) gap = 10;
  l.OkLeft = gap;
  l.PauseLeft = l.OkLeft + m.Bw + gap;
  l.LabelTop = l.ClientHeight - m.Lh;
  // Too little room right of the pause button widens the form until the label just fits; the
  // buttons stay where they are.
  if (l.ClientWidth - (l.PauseLeft + m.Pw) < m.Lw) {
    l.FormWidth = l.FormWidth - l.ClientWidth + l.PauseLeft + m.Pw + m.Lw;
    l.ClientWidth = l.FormWidth - m.FrameWidth;
  }
  l.LabelLeft = l.ClientWidth - m.Lw;
  return l;
}

QuestionLayout QuestionBoxLayout(const QuestionMetrics& m) {
  const Common c = CommonLayout(m.Iw, m.Ih, m.Mh, m.Mt, m.Yh);
  QuestionLayout l;
  l.MsgLeft = c.msgLeft;
  l.IconTop = c.iconTop;
  l.FormWidth = std::max(3 * m.Iw + m.Mw, m.Yw + m.Nw + 20);
  l.FormHeight = c.formHeight;
  l.ClientWidth = l.FormWidth - m.FrameWidth;
  l.ClientHeight = l.FormHeight - m.FrameHeight;
  l.ButtonTop = (l.ClientHeight - c.contentBottom - m.Yh) / 2 + c.contentBottom;
  const int gap = (l.ClientWidth - m.Yw - m.Nw) / 3;
  l.YesLeft = gap;
  l.NoLeft = 2 * gap + m.Yw;
  return l;
}

}  // namespace velok::dialogs
