/*
 * Lets the user step a number with arrows or keys and confirm it. Execute builds a form, loads it
 * from the dialog object's fields and copies the value back only on mrOk. Arrows and keys all go
 * through Spin, which limits the value and redraws it. Button1Click applies the minimum and asks
 * the yes/no question before the form may end with mrOk. SetLines must run before SetValue,
 * because the first line decides the unit shown.
 */
#include "dialogs/tmsetbox.h"

#include <QKeyEvent>
#include <QToolButton>
#include <QVBoxLayout>
#include <algorithm>
#include <functional>
#include <initializer_list>

#include "dialogs/placement.h"
#include "ui/fonts.h"
#include "ui/modalresult.h"
#include "ui/programend.h"
#include "ui/text.h"
#include "ui_tmsetbox.h"

namespace velok::dialogs {
namespace {

// Upper limit for stepping; it fits the 16-bit value_, whose largest number is 32767.
constexpr int kMaxValue = 32700;

// An up arrow over a down arrow filling the spin button's place.
void AddArrows(QWidget* place, const std::function<void(bool up)>& spin) {
  auto* column = new QVBoxLayout(place);
  column->setContentsMargins(0, 0, 0, 0);
  column->setSpacing(0);
  for (const bool up : {true, false}) {
    auto* arrow = new QToolButton(place);
    // SpinArrow finds the arrow by this name, the place's own name plus Up or Down, so both must
    // build it alike.
    arrow->setObjectName(place->objectName() +
                         (up ? QStringLiteral("Up") : QStringLiteral("Down")));
    arrow->setArrowType(up ? Qt::UpArrow : Qt::DownArrow);
    // Holding the arrow down keeps emitting clicked, so the value goes on stepping.
    arrow->setAutoRepeat(true);
    // A click on an arrow leaves the keyboard focus where it was.
    arrow->setFocusPolicy(Qt::NoFocus);
    arrow->setSizePolicy(QSizePolicy::Expanding, QSizePolicy::Expanding);
    arrow->setToolTip(place->toolTip());
    // spin is captured by copy, since the parameter is a reference that may not outlive this call.
    // With place as the context, the connection ends when place is destroyed.
    QObject::connect(arrow, &QToolButton::clicked, place, [spin, up] { spin(up); });
    column->addWidget(arrow);
  }
}

}  // namespace

TTMSETBox::TTMSETBox() : ui_(std::make_unique<Ui::TTMSETBox>()) {
  ui_->setupUi(this);
  setFont(fonts::System(13));
  ApplyDialogTraits(this);
  ApplyDialogColors(this);
  AddArrows(ui_->SpinButton1, [this](bool up) { Spin(up ? 1 : -1); });
  AddArrows(ui_->SpinButton2, [this](bool up) { Spin(up ? 10 : -10); });
  AddArrows(ui_->SpinButton3, [this](bool up) { Spin(up ? 60 : -60); });
  // The keys of a spin box, wherever the focus is; before the buttons, which would take the
  // arrow keys to move the focus.
  for (QWidget* w : std::initializer_list<QWidget*>{this, ui_->Button1, ui_->Button4})
    hooks_.push_back(std::make_unique<EventHook>(w, [this](QEvent* e) { return SpinKey(e); }));
  connect(ui_->Button1, &QPushButton::clicked, this, &TTMSETBox::Button1Click);
  connect(ui_->Button4, &QPushButton::clicked, this, [this] { done(mrCancel); });
  ui_->Button1->setDefault(true);
  ui_->Button1->setFocus();
}

TTMSETBox::~TTMSETBox() = default;

void TTMSETBox::SetLines(std::string_view msg0, std::string_view msg1, std::string_view msg2) {
  ui_->LMsg0->setText(Q(msg0));
  ui_->LMsg0->adjustSize();
  const int reach = ui_->LMsg0->x() + ui_->LMsg0->width();
  if (OuterSize(this).width() < reach) setFixedWidth(reach + 10);
  ui_->LMsg1->setText(Q(msg1));
  ui_->LMsg1->adjustSize();
  ui_->LMsg2->setText(Q(msg2));
  ui_->LMsg2->adjustSize();
}

// Stores the value as given; the range is applied only by Spin and the minimum only by
// Button1Click.
void TTMSETBox::SetValue(std::int16_t value, std::int16_t minimum, std::string_view subject) {
  value_ = value;
  minimum_ = minimum;
  subject_ = std::string(subject);
  ShowValue();
}

// An empty first line means a count, otherwise seconds: 5 is shown as 5個 or 5秒.
std::string TTMSETBox::Unit() const {
  return sjis::J(ui_->LMsg0->text().isEmpty() ? "個" : "秒");
}

void TTMSETBox::ShowValue() {
  // Label2 is right-justified at its designed right edge.
  const int right = ui_->Label2->x() + ui_->Label2->width();
  ui_->Label2->setText(Q(std::to_string(value_) + Unit()));
  ui_->Label2->adjustSize();
  ui_->Label2->move(right - ui_->Label2->width(), ui_->Label2->y());
}

// The sum is computed as int, so it can't overflow before the clamp: 32690 + 60 gives 32700, and 5
// - 10 gives 0. The minimum is not enforced here, so lower values can be stepped through on the
// way to 0.
void TTMSETBox::Spin(int step) {
  value_ = static_cast<std::int16_t>(std::clamp(value_ + step, 0, kMaxValue));
  ShowValue();
}

// Only key presses are looked at; other events and keys return false and are left to the widget.
// Modifiers are not checked, so Shift+Up steps too.
bool TTMSETBox::SpinKey(QEvent* event) {
  if (event->type() != QEvent::KeyPress) return false;
  switch (static_cast<QKeyEvent*>(event)->key()) {
    case Qt::Key_Up:
      Spin(1);
      return true;
    case Qt::Key_Down:
      Spin(-1);
      return true;
    case Qt::Key_PageUp:
      Spin(10);
      return true;
    case Qt::Key_PageDown:
      Spin(-10);
      return true;
    default:
      return false;
  }
}

void TTMSETBox::Button1Click() {
  // Below the minimum (0 means off and is always taken) the minimum is set.
  if (value_ < minimum_ && value_ != 0) {
    // With a minimum of 10, a value of 3 becomes 10 and is shown before the question names it.
    value_ = minimum_;
    ShowValue();
  }
  // The value is confirmed in a question box.
  YesNoBoxDlg1.SourceHandle = this;
  const int answer = YesNoBoxDlg1.Ask(subject_ + sjis::J("を、") + "\n" + std::to_string(value_) +
                                      Unit() + sjis::J("に、設定します"));
  // Any other answer leaves this form open with the value as it now stands, so the user can go on
  // adjusting.
  if (answer == mrYes) done(mrOk);
}

// Esc and the window's close command both arrive here through QDialog.
void TTMSETBox::reject() {
  done(mrCancel);
}

// Any button number other than 1 or 2 selects the third pair.
QToolButton* TTMSETBox::SpinArrow(int button, bool up) const {
  QWidget* place = button == 1   ? ui_->SpinButton1
                   : button == 2 ? ui_->SpinButton2
                                 : ui_->SpinButton3;
  return place->findChild<QToolButton*>(place->objectName() +
                                        (up ? QStringLiteral("Up") : QStringLiteral("Down")));
}

void TTMSETBox::paintEvent(QPaintEvent* event) {
  ApplyDialogColors(this);
  QDialog::paintEvent(event);
}

int TTmSETBoxDlg::Execute(std::string_view subject) {
  // A form of its own for each run, with the three lines.
  const auto form = std::make_unique<TTMSETBox>();
  form->SetLines(Msg0.str(), Msg1.str(), Msg2.str());
  // Placed after SetLines, which may widen the form and so change where its centre lies.
  PlaceDialog(form.get(), SourceHandle);
  SetDialogCaption(form.get(), Title.str());
  form->SetValue(TCount, MinCount, subject);
  // The value set is taken only when confirmed.
  const int result = programend::RunModal(*form);
  if (result == mrOk) TCount = form->Value();
  return result;
}

}  // namespace velok::dialogs
