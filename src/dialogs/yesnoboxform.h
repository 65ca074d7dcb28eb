#pragma once
// The question form TYesNoBox: a question, the question icon, "はい" (6, Enter) and "いいえ"
// (7, Esc); the window's close command answers 2.

#include <QDialog>
#include <memory>
#include <string_view>

namespace Ui {
class TYesNoBox;
}

namespace velok::dialogs {

class TYesNoBox : public QDialog {
  Q_OBJECT

 public:
  TYesNoBox();
  ~TYesNoBox() override;

  // The question as CP932 bytes; a LF byte breaks the line.
  void SetQuestion(std::string_view cp932);
  // Sizes the form to its text and places the controls.
  void LayOut();

  void reject() override;

 public Q_SLOTS:
  void Button1Click();
  void Button2Click();

 protected:
  void paintEvent(QPaintEvent* event) override;
  void keyPressEvent(QKeyEvent* event) override;

 private:
  std::unique_ptr<Ui::TYesNoBox> ui_;
};

}  // namespace velok::dialogs
