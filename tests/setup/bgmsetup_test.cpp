#include "setup/bgmsetup.h"

#include <gtest/gtest.h>

#include <QApplication>

#include "messages.h"
#include "tempdrives.h"

namespace velok {
namespace {

TEST(BgmSetup, CancelSaysSoAndClosesWithoutRecordingTheVersion) {
  test::TempDrives drives;
  QGuiApplication::setApplicationDisplayName(QString::fromUtf8("ヴェロク"));
  test::MessageCatcher messages;
  TBGMSETUPForm form;
  EXPECT_EQ(form.windowTitle(), QString::fromUtf8("ヴェロク V1．6 インスツール"));
  EXPECT_EQ(form.ui.Edit1->text(), QString::fromUtf8("C:\\ZORPAPRG\\VELOK"));
  form.show();
  form.ui.Button2->click();
  ASSERT_TRUE(messages.WaitFor(1));
  EXPECT_EQ(messages.Texts()[0], QString::fromUtf8("インスツールを中止します。"));
  EXPECT_FALSE(form.isVisible());
  EXPECT_TRUE(drives.ReadFile("c/WINDOWS/VELOK.INI").empty());
}

}  // namespace
}  // namespace velok
