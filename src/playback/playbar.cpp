#include "playback/playbar.h"

#include <QAction>
#include <QCoreApplication>
#include <QKeyEvent>
#include <QLabel>
#include <QPushButton>
#include <QScrollBar>
#include <algorithm>

#include "core/mainstate.h"
#include "core/raised.h"
#include "playback/playbackcontrol.h"
#include "playback/player.h"
#include "ui/menuitem.h"

namespace velok {

// A scroll action notifies once per step before the bar takes its new position, and once more
// when the action ends, with the bar where the user left it. Qt's actionTriggered is the first
// kind (the value has not moved yet); the end is made here: when the mouse button or key that
// drove the action is released, or at once for an action nothing holds (the wheel, a program).
PlayBar::PlayBar(const PlayBarControls& controls, RunFlags& run, PlayState& play,
                 PlaybackControl& control, Player& player)
    : ui_(controls), run_(run), play_(play), control_(control), player_(player) {
  endScroll_.setSingleShot(true);
  endScroll_.setInterval(0);
  QObject::connect(&endScroll_, &QTimer::timeout, this, [this] {
    if (!scrolling_) return;
    scrolling_ = false;
    ScrollBar1Scroll();
  });
  QObject::connect(ui_.ScrollBar1, &QAbstractSlider::actionTriggered, this,
                   [this] { ScrollAction(); });
  ui_.ScrollBar1->installEventFilter(this);
  QObject::connect(ui_.ButtonStop2, &QPushButton::clicked, this, [this] { ButtonStop2Click(); });
  ConnectMenuItem(ui_.SAISEIBAR, this, [this] { SAISEIBARClick(); });
  label4Click_ = OnClick(ui_.Label4, [this] { Label4Click(); });
  QObject::connect(&player_, &Player::Seeked, this, [this](std::int64_t ms) { ShowSeek(ms); });
}

void PlayBar::ScrollAction() {
  ScrollBar1Scroll();
  scrolling_ = true;
  if (!held_ && !ui_.ScrollBar1->isSliderDown()) endScroll_.start();
}

bool PlayBar::eventFilter(QObject* watched, QEvent* event) {
  if (watched != ui_.ScrollBar1) return QObject::eventFilter(watched, event);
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
  // The bar stays where the user moves it, which a step's notification has not reached yet.
  const Raised own(ownSeek_);
  player_.SeekTo(std::int64_t{ui_.ScrollBar1->value()} * play_.BarScale);
}

void PlayBar::ShowSeek(std::int64_t ms) {
  // A remote's seek lands between two steps: the thumb shows the nearer.
  const std::int64_t scale = std::max(play_.BarScale, 1);
  if (!ownSeek_) ui_.ScrollBar1->setValue(static_cast<int>((ms + scale / 2) / scale));
  ui_.Label6->setText(QString::number(ms / 1000));
}

void PlayBar::ButtonStop2Click() {
  player_.Pause();
}

void PlayBar::SAISEIBARClick() {
  if (run_.MenuBusy) return;
  ui_.SAISEIBAR->setChecked(!ui_.SAISEIBAR->isChecked());
  const Raised busy(run_.MenuBusy);
  QCoreApplication::processEvents();
  if (run_.Playing) control_.ShowBar(play_.Options.ShowPlayBar);
}

void PlayBar::Label4Click() {
  if (run_.Playing) control_.ShowBar(!play_.BarShown);
}

}  // namespace velok
