#pragma once
// The main window's default and cancel buttons: Enter presses "再生" (Button2) and Esc presses
// "中断" (Button5) wherever the focus is, unless the focused control takes the key itself; a push
// button with the focus takes Enter.

#include <QObject>

namespace velok {

class TForm1;

class DefaultButtons : public QObject {
 public:
  explicit DefaultButtons(TForm1& form);

 protected:
  bool eventFilter(QObject* watched, QEvent* event) override;

 private:
  TForm1& f_;
};

}  // namespace velok
