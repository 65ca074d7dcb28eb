/*
 * Shows one question with two buttons and reports the choice through done(). SetQuestion must come
 * before LayOut, which measures the text, and LayOut before the form is placed, since it fixes the
 * size. The buttons give mrYes and mrNo, while closing the window gives mrCancel, so callers can
 * tell a refusal from a dismissal.
 */
#include "dialogs/yesnoboxform.h"

#include <QKeyEvent>
#include <QPixmap>

#include "dialogs/boxlayout.h"
#include "dialogs/icons.h"
#include "dialogs/placement.h"
#include "platform/sjis/sjis.h"
#include "ui/fonts.h"
#include "ui/modalresult.h"
#include "ui_yesnoboxform.h"

namespace velok::dialogs {

TYesNoBox::TYesNoBox() : ui_(std::make_unique<Ui::TYesNoBox>()) {
  ui_->setupUi(this);
  setFont(fonts::System(13));
  ApplyDialogTraits(this);
  const QPixmap icon = QPixmap::fromImage(QuestionIcon());
  ui_->Image1->setPixmap(icon);
  // Image2 keeps the untouched picture from which paintEvent redraws Image1.
  ui_->Image2->setPixmap(icon);
  ApplyDialogColors(this);
  connect(ui_->Button1, &QPushButton::clicked, this, &TYesNoBox::Button1Click);
  connect(ui_->Button2, &QPushButton::clicked, this, &TYesNoBox::Button2Click);
  ui_->Button1->setFocus();
}

TYesNoBox::~TYesNoBox() = default;

void TYesNoBox::SetQuestion(std::string_view cp932) {
  ui_->Msg->setText(QString::fromStdString(sjis::ToHost(ShortString(cp932).str())));
}

void TYesNoBox::LayOut() {
  // Mw and Mh below must be those of the fitted text.
  ui_->Msg->adjustSize();
  const QMargins frame = FrameMargins(this);
  QuestionMetrics m;
  m.Iw = ui_->Image1->width();
  m.Ih = ui_->Image1->height();
  m.Mw = ui_->Msg->width();
  m.Mh = ui_->Msg->height();
  m.Mt = ui_->Msg->y();
  m.Yw = ui_->Button1->width();
  m.Yh = ui_->Button1->height();
  m.Nw = ui_->Button2->width();
  // The outer frame is passed along with the control sizes, while the size set at the end is that
  // of the client area.
  m.FrameWidth = frame.left() + frame.right();
  m.FrameHeight = frame.top() + frame.bottom();
  const QuestionLayout l = QuestionBoxLayout(m);

  ui_->Msg->move(l.MsgLeft, m.Mt);
  ui_->Image1->move(ui_->Image1->x(), l.IconTop);
  ui_->Button1->move(l.YesLeft, l.ButtonTop);
  ui_->Button2->move(l.NoLeft, l.ButtonTop);
  setFixedSize(l.ClientWidth, l.ClientHeight);
}

void TYesNoBox::Button1Click() {
  done(mrYes);
}

void TYesNoBox::Button2Click() {
  done(mrNo);
}

// Reached by the close command; Esc is caught earlier in keyPressEvent.
void TYesNoBox::reject() {
  done(mrCancel);
}

void TYesNoBox::paintEvent(QPaintEvent* event) {
  ApplyDialogColors(this);
  // Runs after the colours are applied, so the icon's corners take the current window background.
  RefreshIcon(ui_->Image1, ui_->Image2, kQuestionIconKey, palette().color(QPalette::Window));
  QDialog::paintEvent(event);
}

void TYesNoBox::keyPressEvent(QKeyEvent* event) {
  // Esc is the cancel button "いいえ"; only the close command answers 2.
  if (event->key() == Qt::Key_Escape && event->modifiers() == Qt::NoModifier) {
    // Clicking the button takes the same path as the mouse and ends with mrNo. Returning here
    // keeps QDialog from calling reject(), which would answer mrCancel.
    ui_->Button2->click();
    return;
  }
  QDialog::keyPressEvent(event);
}

}  // namespace velok::dialogs
