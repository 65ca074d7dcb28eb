#pragma once
// The layout arithmetic of the message and question boxes, as pure functions of the control
// sizes. Form sizes are outer sizes; the frame is the difference between outer and client size.
// Divisions truncate toward zero.

namespace velok::dialogs {

struct BoxMetrics {
  int Iw = 32, Ih = 32;         // icon
  int Mw = 0, Mh = 0, Mt = 16;  // message label once its text is set, and its top
  int Bw = 89, Bh = 33;         // OK button
  int Pw = 89;                  // pause button
  int Lw = 0, Lh = 0;           // countdown label once its text is set
  int FrameWidth = 0, FrameHeight = 0;
  bool Countdown = false;
};

struct BoxLayout {
  int FormWidth = 0, FormHeight = 0;
  int ClientWidth = 0, ClientHeight = 0;
  int MsgLeft = 0, IconTop = 0;
  int OkLeft = 0, OkTop = 0;
  // With the countdown only: pause and resume buttons share OkTop and PauseLeft.
  int PauseLeft = 0, LabelLeft = 0, LabelTop = 0;
};

BoxLayout MessageBoxLayout(const BoxMetrics& m);

struct QuestionMetrics {
  int Iw = 32, Ih = 32;
  int Mw = 0, Mh = 0, Mt = 16;
  int Yw = 89, Yh = 33;  // yes button
  int Nw = 89;           // no button
  int FrameWidth = 0, FrameHeight = 0;
};

struct QuestionLayout {
  int FormWidth = 0, FormHeight = 0;
  int ClientWidth = 0, ClientHeight = 0;
  int MsgLeft = 0, IconTop = 0;
  int YesLeft = 0, NoLeft = 0, ButtonTop = 0;
};

QuestionLayout QuestionBoxLayout(const QuestionMetrics& m);

}  // namespace velok::dialogs
