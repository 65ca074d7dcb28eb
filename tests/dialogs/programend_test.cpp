// The end from outside over the real boxes: every modal run open at that moment returns "closed"
// at once, innermost first, a countdown included, and no box opens after it; what a report would
// have said goes to standard error.
#include "ui/programend.h"

#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include "boxdriver.h"
#include "dialogs/mkbox.h"
#include "dialogs/yesnobox.h"
#include "dialogs/zorpabox.h"
#include "platform/sjis/sjis.h"

namespace velok::test {
namespace {

using sjis::J;

class ProgramEndTest : public ::testing::Test {
 protected:
  void TearDown() override { programend::Reset(); }
};

TEST_F(ProgramEndTest, EveryOpenRunEndsAndNoBoxOpensAfter) {
  const BoxWatchdog watchdog;
  dialogs::TYesNoBoxDlg question;
  dialogs::TMKBoxDlg messages;
  int inner = -1;
  WhenOpen(QStringLiteral("TYesNoBox"), [&](QDialog*) {
    WhenOpen(QStringLiteral("TMK0Box"), [](QDialog*) { programend::Begin(); });
    inner = messages.ShowTimedMsg(J("再生対象データがありません・・・"));
  });
  EXPECT_EQ(question.Ask(J("フォルダーを作成します")), 2);
  EXPECT_EQ(inner, 2);
  EXPECT_FALSE(messages.B0);

  // Afterwards nothing is shown; reports go to standard error.
  ::testing::internal::CaptureStderr();
  dialogs::TZorpaBoxDlg notices;
  EXPECT_EQ(messages.ShowMsg(J("リストファイルに書き込めません：")), 2);
  EXPECT_EQ(notices.ShowTimedMsg(J("中止しました。")), 2);
  EXPECT_EQ(question.Ask(J("フォルダーを作成します")), 2);
  EXPECT_THAT(
      ::testing::internal::GetCapturedStderr(),
      ::testing::HasSubstr("velok: リストファイルに書き込めません：\nvelok: 中止しました。\n"));
  EXPECT_EQ(OpenBox(QStringLiteral("TMK0Box")), nullptr);
}

}  // namespace
}  // namespace velok::test
