#pragma once
// The box form behind TMK0Box ... TMK4Box and TZorpaBox: a message, the message icon, OK, and an
// optional countdown with pause and resume. The form's objectName is the box's name.

#include <QDialog>
#include <QString>
#include <QTimer>
#include <cstdint>
#include <memory>
#include <string_view>

#include "ui/modalresult.h"

namespace Ui {
class MessageBoxForm;
}

namespace velok::dialogs {

class MessageBoxForm : public QDialog {
  Q_OBJECT

 public:
  // Run state set by the caller before the form is built.
  MessageBoxForm(const QString& formName, bool countdownOn, std::int16_t secondsLeft);
  ~MessageBoxForm() override;

  // The message as CP932 bytes; a LF byte breaks the line.
  void SetMessage(std::string_view cp932);
  // Sizes the form to its texts and places the controls.
  void LayOut();
  // Starts Timer1 when the countdown is on.
  void StartCountdown();

  // Interval of Timer1 for boxes created afterwards (1000 ms); tests shorten it.
  static void SetCountdownInterval(int milliseconds);

  // The window's close command ends the run with mrCancel.
  void reject() override;

 public Q_SLOTS:
  void Timer1Timer();
  void Button1Click();
  void Button2Click();
  void Button3Click();

 protected:
  void paintEvent(QPaintEvent* event) override;
  void keyPressEvent(QKeyEvent* event) override;

 private:
  void ShowSecondsLeft();

  std::unique_ptr<Ui::MessageBoxForm> ui_;
  QTimer* Timer1;
  bool CountdownOn;
  std::int16_t SecondsLeft;
};

// Runs one box: builds the named form, lays it out, places it over source, captions it by the
// title rule, shows it modally and destroys it. Returns mrOk or mrCancel (closed or timed out).
// While the program is ending it shows nothing, writes the message to standard error and returns
// mrCancel.
int RunMessageBox(const QString& formName, std::string_view message, std::string_view title,
                  QWidget* source, bool countdownOn, std::int16_t secondsLeft);

}  // namespace velok::dialogs
