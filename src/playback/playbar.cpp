#include "playback/playbar.h"

#include <QKeyEvent>
#include <QScrollBar>

#include "core/form1.h"
#include "core/waitpass.h"
#include "playback/playbackcontrol.h"

namespace velok {

// A scroll action notifies once per step before the bar takes its new position, and once more
// when the action ends, with the bar where the user left it. Qt's actionTriggered is the first
// kind (the value has not moved yet); the end is made here: when the mouse button or key that
// drove the action is released, or at once for an action nothing holds (the wheel, a program).
PlayBar::PlayBar(TForm1& form) : f_(form) {
  auto& ui = f_.ui;
  endScroll_.setSingleShot(true);
  endScroll_.setInterval(0);
  QObject::connect(&endScroll_, &QTimer::timeout, this, [this] {
    if (!scrolling_) return;
    scrolling_ = false;
    ScrollBar1Scroll();
  });
  QObject::connect(ui.ScrollBar1, &QAbstractSlider::actionTriggered, this,
                   [this] { ScrollAction(); });
  ui.ScrollBar1->installEventFilter(this);
  QObject::connect(ui.ButtonStop2, &QPushButton::clicked, this, [this] { ButtonStop2Click(); });
  QObject::connect(ui.SAISEIBAR, &QAction::triggered, this, [this] {
    // The action has flipped its own check mark; the handler owns the toggle.
    const QSignalBlocker block(f_.ui.SAISEIBAR);
    f_.ui.SAISEIBAR->setChecked(!f_.ui.SAISEIBAR->isChecked());
    SAISEIBARClick();
  });
}

void PlayBar::ScrollAction() {
  ScrollBar1Scroll();
  scrolling_ = true;
  if (!held_ && !f_.ui.ScrollBar1->isSliderDown()) endScroll_.start();
}

bool PlayBar::eventFilter(QObject* watched, QEvent* event) {
  if (watched != f_.ui.ScrollBar1) return QObject::eventFilter(watched, event);
  switch (event->type()) {
    case QEvent::MouseButtonPress:
    case QEvent::MouseButtonDblClick:
    case QEvent::KeyPress:
      held_ = true;
      break;
    case QEvent::KeyRelease:
      if (static_cast<QKeyEvent*>(event)->isAutoRepeat()) break;
      [[fallthrough]];
    case QEvent::MouseButtonRelease:
      held_ = false;
      if (scrolling_) endScroll_.start();  // after the bar has handled the release
      break;
    default:
      break;
  }
  return QObject::eventFilter(watched, event);
}

void PlayBar::ScrollBar1Scroll() {
  auto& st = f_.st;
  auto& ui = f_.ui;
  PlaybackControl& control = *f_.playbackControl;
  // 1-2.
  st.ResumePending = 1;
  control.Send("pause ZORPA wait");
  // 3.
  const int position = ui.ScrollBar1->value();
  if (position == 0) {
    control.Send("seek Zorpa to start wait");
    ui.Label6->setText(QStringLiteral("0"));
  } else {
    const std::int64_t ms = static_cast<std::int64_t>(position) * st.BarScale;
    control.Send("seek Zorpa to " + std::to_string(ms) + " wait");
    ui.Label6->setText(QString::number(ms / 1000));
  }
}

void PlayBar::ButtonStop2Click() {
  // 1. Wait until a file is open and being polled. The run may end meanwhile: then there is
  // nothing to stop.
  QCoreApplication::processEvents();
  while (!f_.Timer3.isActive()) {
    if (f_.st.Playing != 1) return;
    WaitPass();
  }
  // 2-4.
  f_.Timer3.stop();
  f_.playbackControl->Send("stop ZORPA wait");
  f_.Timer3.setInterval(f_.playbackControl->QuickPollInterval());
  f_.Timer3.start();
}

void PlayBar::SAISEIBARClick() {
  auto& st = f_.st;
  auto& ui = f_.ui;
  // 1.
  if (st.MenuBusy) return;
  // 2.
  ui.SAISEIBAR->setChecked(!ui.SAISEIBAR->isChecked());
  st.MenuBusy = 1;
  QCoreApplication::processEvents();
  // 3.
  if (st.Playing == 1) ui.PanelBar->setVisible(ui.SAISEIBAR->isChecked());
  // 4.
  st.MenuBusy = 0;
}

}  // namespace velok
