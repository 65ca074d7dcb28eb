/*
 * Runs the message box from construction to result. RunMessageBox builds a form, fills in the
 * message, lays it out, places it, captions it, starts the countdown and blocks in exec() until
 * done() is called. That order matters: the layout measures the finished texts, and the placement
 * needs the finished size. SecondsLeft is shared by the timer slot and the label, and the pause
 * and resume buttons only stop and start Timer1.
 */
#include "dialogs/messageboxform.h"

#include <QKeyEvent>
#include <QPixmap>
#include <cstdio>
#include <memory>

#include "dialogs/boxlayout.h"
#include "dialogs/icons.h"
#include "dialogs/placement.h"
#include "platform/sjis/sjis.h"
#include "ui/fonts.h"
#include "ui/modalresult.h"
#include "ui/programend.h"
#include "ui_messageboxform.h"

namespace velok::dialogs {
namespace {

// One value shared by the setter and the constructor. The constructor reads it once, so a box that
// is already open keeps its own interval.
int& CountdownInterval() {
  static int interval = 1000;
  return interval;
}

}  // namespace

MessageBoxForm::MessageBoxForm(const QString& formName, bool countdownOn, std::int16_t secondsLeft)
    : ui_(std::make_unique<Ui::MessageBoxForm>()),
      Timer1(new QTimer(this)),
      CountdownOn(countdownOn),
      SecondsLeft(secondsLeft) {
  ui_->setupUi(this);
  setObjectName(formName);
  setFont(fonts::System(13));
  ApplyDialogTraits(this);
  // Both labels start with the same picture. Image2 keeps its key-coloured corners, so Image1 can
  // be redrawn from it whenever the background changes.
  const QPixmap icon = QPixmap::fromImage(MessageIcon());
  ui_->Image1->setPixmap(icon);
  ui_->Image2->setPixmap(icon);
  ApplyDialogColors(this);

  Timer1->setObjectName(QStringLiteral("Timer1"));
  Timer1->setInterval(CountdownInterval());
  connect(Timer1, &QTimer::timeout, this, &MessageBoxForm::Timer1Timer);
  connect(ui_->Button1, &QPushButton::clicked, this, &MessageBoxForm::Button1Click);
  connect(ui_->Button2, &QPushButton::clicked, this, &MessageBoxForm::Button2Click);
  connect(ui_->Button3, &QPushButton::clicked, this, &MessageBoxForm::Button3Click);
  ui_->Button1->setFocus();
}

MessageBoxForm::~MessageBoxForm() = default;

void MessageBoxForm::SetCountdownInterval(int milliseconds) {
  CountdownInterval() = milliseconds;
}

void MessageBoxForm::SetMessage(std::string_view cp932) {
  ui_->Msg->setText(QString::fromStdString(sjis::ToHost(ShortString(cp932).str())));
  // Fills the label now because LayOut measures its width.
  ShowSecondsLeft();
}

void MessageBoxForm::ShowSecondsLeft() {
  // Right-justified: the label keeps its right edge as the number grows or shrinks.
  const int right = ui_->Label1->geometry().right();
  ui_->Label1->setText(QString::number(SecondsLeft) + QString::fromUtf8("秒"));
  ui_->Label1->adjustSize();
  // QRect::right() is x + width - 1, hence the + 1. A label at x 100 with width 30 has right 129;
  // when the text shrinks to 24 it moves to 130 - 24 = 106, and its right is 129 again.
  ui_->Label1->move(right + 1 - ui_->Label1->width(), ui_->Label1->y());
}

void MessageBoxForm::LayOut() {
  // The size must fit the message before Mw and Mh are read below, so SetMessage has to come
  // before LayOut.
  ui_->Msg->adjustSize();
  const QMargins frame = FrameMargins(this);
  BoxMetrics m;
  m.Iw = ui_->Image1->width();
  m.Ih = ui_->Image1->height();
  m.Mw = ui_->Msg->width();
  m.Mh = ui_->Msg->height();
  m.Mt = ui_->Msg->y();
  m.Bw = ui_->Button1->width();
  m.Bh = ui_->Button1->height();
  m.Pw = ui_->Button2->width();
  m.Lw = ui_->Label1->width();
  m.Lh = ui_->Label1->height();
  m.FrameWidth = frame.left() + frame.right();
  m.FrameHeight = frame.top() + frame.bottom();
  m.Countdown = CountdownOn;
  const BoxLayout l = MessageBoxLayout(m);

  ui_->Msg->move(l.MsgLeft, m.Mt);
  ui_->Image1->move(ui_->Image1->x(), l.IconTop);
  ui_->Button1->move(l.OkLeft, l.OkTop);
  if (CountdownOn) {
    // Resume and pause share one place, so hiding Button2 leaves Button3 in its spot.
    ui_->Button3->move(l.PauseLeft, l.OkTop);
    ui_->Button2->move(l.PauseLeft, l.OkTop);
    ui_->Label1->move(l.LabelLeft, l.LabelTop);
    ui_->Button3->show();
    ui_->Button2->show();
    ui_->Label1->show();
  }
  setFixedSize(l.ClientWidth, l.ClientHeight);
}

void MessageBoxForm::StartCountdown() {
  if (CountdownOn) Timer1->start();
}

void MessageBoxForm::Timer1Timer() {
  // The timer is stopped for the work of each tick and restarted only while seconds remain. From
  // 10, the tenth tick reaches 0 and closes the box.
  Timer1->stop();
  --SecondsLeft;
  ShowSecondsLeft();
  if (SecondsLeft > 0) {
    Timer1->start();
  } else {
    // QDialog answers close() by calling reject(), so a timeout ends with mrCancel just as the
    // title bar's close command does.
    close();
  }
}

void MessageBoxForm::Button1Click() {
  done(mrOk);
}

void MessageBoxForm::Button2Click() {
  ui_->Button2->hide();
  Timer1->stop();
}

void MessageBoxForm::Button3Click() {
  ui_->Button2->show();
  // Starting the timer again begins a full interval; the part of a second that had passed before
  // the pause is not counted.
  Timer1->start();
}

void MessageBoxForm::paintEvent(QPaintEvent* event) {
  ApplyDialogColors(this);
  // The colours are applied first because the background is read from the palette here.
  RefreshIcon(ui_->Image1, ui_->Image2, kMessageIconKey, palette().color(QPalette::Window));
  QDialog::paintEvent(event);
}

void MessageBoxForm::keyPressEvent(QKeyEvent* event) {
  // Esc does nothing here; only OK, the countdown or the close command end the box.
  if (event->key() == Qt::Key_Escape && event->modifiers() == Qt::NoModifier) {
    // QDialog's own handler would call reject() and end the box.
    event->accept();
    return;
  }
  QDialog::keyPressEvent(event);
}

void MessageBoxForm::reject() {
  done(mrCancel);
}

int RunMessageBox(const QString& formName, std::string_view message, std::string_view title,
                  QWidget* source, bool countdownOn, std::int16_t secondsLeft) {
  // Once the program is ending no one reads a box: what it says goes to standard error.
  if (programend::Begun()) {
    // The message is CP932 and is converted to the host's encoding first; the title is not
    // written.
    std::fprintf(stderr, "velok: %s\n", sjis::ToHost(message).c_str());
    return mrCancel;
  }
  const auto form = std::make_unique<MessageBoxForm>(formName, countdownOn, secondsLeft);
  form->SetMessage(message);
  form->LayOut();
  PlaceDialog(form.get(), source);
  SetDialogCaption(form.get(), title);
  form->StartCountdown();
  return form->exec();
}

}  // namespace velok::dialogs
