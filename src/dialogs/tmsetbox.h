#pragma once
// TTmSETBoxDlg: sets one whole number, a count or a number of seconds, with three pairs of spin
// arrows (steps 1, 10 and 60) on the form TTMSETBox, and asks before it accepts the value.

#include <QDialog>
#include <QPointer>
#include <cstdint>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include "dialogs/yesnobox.h"
#include "platform/sjis/sjis.h"
#include "ui/eventhook.h"
#include "ui/modalresult.h"

class QToolButton;

namespace Ui {
class TTMSETBox;
}

namespace velok::dialogs {

class TTMSETBox : public QDialog {
  Q_OBJECT

 public:
  TTMSETBox();
  ~TTMSETBox() override;

  // The three text lines; only the first widens the form.
  void SetLines(std::string_view msg0, std::string_view msg1, std::string_view msg2);
  void SetValue(std::int16_t value, std::int16_t minimum, std::string_view subject);
  std::int16_t Value() const { return value_; }

  // The spin arrows: step is ±1, ±10 or ±60.
  void Spin(int step);
  // The keys of a spin box: up and down step by 1, page up and down by 10; true when taken.
  bool SpinKey(QEvent* event);
  void Button1Click();
  void reject() override;

  QToolButton* SpinArrow(int button, bool up) const;  // button 1..3
  TYesNoBoxDlg YesNoBoxDlg1;

 protected:
  void paintEvent(QPaintEvent* event) override;

 private:
  void ShowValue();
  std::string Unit() const;

  std::unique_ptr<Ui::TTMSETBox> ui_;
  std::int16_t value_ = 0;
  std::int16_t minimum_ = 0;
  std::string subject_;
  std::vector<Hook> hooks_;
};

class TTmSETBoxDlg {
 public:
  ShortString Msg0, Msg1, Msg2;
  std::int16_t MinCount = 0;
  std::int16_t TCount = 0;
  ShortString Title;               // caption; empty = the application's title
  QPointer<QWidget> SourceHandle;  // window to centre over; nullptr = the main window

  // mrOk: confirmed (TCount holds the value); mrCancel: "中 止", Esc or closed.
  int Execute(std::string_view subject);
};

}  // namespace velok::dialogs
