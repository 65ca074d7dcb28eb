// TZorpaBoxDlg on its single form TZorpaBox.
#include <gtest/gtest.h>

#include <QLabel>
#include <QPushButton>
#include <QTimer>

#include "boxdriver.h"
#include "dialogs/messageboxform.h"
#include "dialogs/zorpabox.h"
#include "platform/sjis/sjis.h"

using velok::dialogs::MessageBoxForm;
using velok::dialogs::TZorpaBoxDlg;
using velok::test::WhenOpen;

TEST(DialogZorpaBox, ShowsOnItsOwnFormAndReturnsOneOrTwo) {
  velok::test::BoxWatchdog watchdog;
  TZorpaBoxDlg dlg;
  dlg.Title = velok::sjis::J("解凍先の設定");
  WhenOpen(QStringLiteral("TZorpaBox"), [](QDialog* box) {
    EXPECT_EQ(box->findChild<QLabel*>(QStringLiteral("Msg"))->text(),
              QString::fromUtf8("フォルダを作成できません・・・"));
    EXPECT_EQ(box->windowTitle(), QString::fromUtf8("解凍先の設定"));
    // The countdown label belongs to timed messages and stays hidden for a plain one.
    EXPECT_FALSE(box->findChild<QLabel*>(QStringLiteral("Label1"))->isVisible());
    box->findChild<QPushButton*>(QStringLiteral("Button1"))->click();
  });
  EXPECT_EQ(dlg.ShowMsg(velok::sjis::J("フォルダを作成できません・・・")), 1);

  // A static setting that outlives this dialog; it shortens the wait here and is put back to 1000
  // below for later tests.
  MessageBoxForm::SetCountdownInterval(10);
  dlg.TimerCount = 3;
  QString last;
  WhenOpen(QStringLiteral("TZorpaBox"), [&last](QDialog* box) {
    auto* label = box->findChild<QLabel*>(QStringLiteral("Label1"));
    EXPECT_TRUE(label->isVisible());
    EXPECT_EQ(label->text(), QString::fromUtf8("3秒"));
    // Qt runs slots in the order they were connected, so this one, added once the box is open,
    // reads the label after the slots connected before it. The last text kept is therefore the
    // final step, 0.
    QObject::connect(box->findChild<QTimer*>(QStringLiteral("Timer1")), &QTimer::timeout, box,
                     [label, &last] { last = label->text(); });
  });
  // A countdown that runs out gives the same 2 as closing the box; only the button gives 1.
  EXPECT_EQ(dlg.ShowTimedMsg("x"), 2);
  EXPECT_EQ(last, QString::fromUtf8("0秒"));
  MessageBoxForm::SetCountdownInterval(1000);

  WhenOpen(QStringLiteral("TZorpaBox"), [](QDialog* box) { box->close(); });
  EXPECT_EQ(dlg.ShowMsg("x"), 2);
}
