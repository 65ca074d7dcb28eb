#pragma once
// The main window's default and cancel buttons: Enter presses "再生" (Button2) and Esc presses
// "中断" (Button5) wherever the focus is, unless the focused control takes the key itself; a push
// button with the focus takes Enter.

#include <QObject>

class QPushButton;
class QWidget;

namespace velok {

class DefaultButtons : public QObject {
 public:
  DefaultButtons(QWidget& window, QPushButton* defaultButton, QPushButton* cancelButton);

 protected:
  bool eventFilter(QObject* watched, QEvent* event) override;

 private:
  QWidget& window_;
  QPushButton* default_;
  QPushButton* cancel_;
};

}  // namespace velok
