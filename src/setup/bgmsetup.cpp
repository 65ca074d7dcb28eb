#include "setup/bgmsetup.h"

#include <QApplication>

#include "dialogs/dialogtraits.h"

namespace velok {

TBGMSETUPForm::TBGMSETUPForm(QWidget* parent) : QDialog(parent) {
  ui.setupUi(this);
  setWindowFlag(Qt::WindowStaysOnTopHint);
  setWindowIcon(QApplication::windowIcon());
  const QString caption = QApplication::applicationDisplayName() +
                          QString::fromStdString(sjis::ToHost(sjis::J(" V1．6 インスツール")));
  setWindowTitle(caption);
  QGuiApplication::setApplicationDisplayName(caption);
  ZorpaBoxDlg1.SourceHandle = this;
  connect(ui.Button2, &QPushButton::clicked, this, &TBGMSETUPForm::Button2Click);
}

void TBGMSETUPForm::Button2Click() {
  ZorpaBoxDlg1.ShowMsg(sjis::J("インスツールを中止します。"));
  close();
}

void TBGMSETUPForm::reject() {
  Button2Click();
}

}  // namespace velok
