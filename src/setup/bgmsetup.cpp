#include "setup/bgmsetup.h"

#include <QApplication>
#include <QCloseEvent>

#include "platform/dos/dos.h"
#include "ui/fonts.h"
#include "ui/text.h"

namespace velok {

TBGMSETUPForm::TBGMSETUPForm(QWidget* parent) : QDialog(parent) {
  ui.setupUi(this);
  setFont(fonts::System(13));
  setWindowFlag(Qt::WindowStaysOnTopHint);
  setWindowIcon(QApplication::windowIcon());
  const QString caption =
      QApplication::applicationDisplayName() + Q(sjis::J(" V1．6 インスツール"));
  QGuiApplication::setApplicationDisplayName(caption);
  setWindowTitle(caption);
  ZorpaBoxDlg1.SourceHandle = this;
  ui.ComboBox1->setEditText(QStringLiteral("ComboBox1"));
  // The default folder: the Windows drive's root + ZORPAPRG\VELOK.
  const std::string windows = dos::WindowsDirectory().substr(0, 198);
  ui.Edit1->setText(Q(windows.substr(0, 3) + "ZORPAPRG\\VELOK"));
  connect(ui.Button2, &QPushButton::clicked, this, &TBGMSETUPForm::Button2Click);
}

void TBGMSETUPForm::Button2Click() {
  ZorpaBoxDlg1.ShowMsg(sjis::J("インスツールを中止します。"));
  done(Rejected);
}

void TBGMSETUPForm::reject() {
  Button2Click();
}

// The close box closes at once (the dialog's own close would run the cancel button).
void TBGMSETUPForm::closeEvent(QCloseEvent* event) {
  event->accept();
}

}  // namespace velok
