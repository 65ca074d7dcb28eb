// TTmSETBoxDlg on its form TTMSETBox: the value is set from the keyboard as with the arrows.
#include "dialogs/tmsetbox.h"

#include <gtest/gtest.h>

#include <QLabel>
#include <string>
#include <utility>
#include <vector>

#include "boxdriver.h"
#include "messages.h"
#include "platform/sjis/sjis.h"

using velok::dialogs::TTmSETBoxDlg;
using velok::test::PressKey;
using velok::test::WhenOpen;

namespace {

// The value as Label2 shows it, in UTF-8.
std::string Shown(QDialog* box) {
  return box->findChild<QLabel*>(QStringLiteral("Label2"))->text().toStdString();
}

// Up and down step by one, page up and down by ten, within 0 to 32700, whichever control has the
// focus; Enter then confirms the value the keys set.
TEST(DialogNumberBox, KeysStepTheValueWithinItsBoundsAndEnterConfirmsIt) {
  velok::test::BoxWatchdog watchdog;
  velok::test::MessageCatcher yes(6);
  TTmSETBoxDlg dlg;
  dlg.TCount = 5;
  const std::vector<std::pair<Qt::Key, const char*>> steps = {
      {Qt::Key_Up, "6個"},      {Qt::Key_Down, "5個"},     {Qt::Key_Down, "4個"},
      {Qt::Key_PageUp, "14個"}, {Qt::Key_PageDown, "4個"}, {Qt::Key_PageDown, "0個"},
      {Qt::Key_Down, "0個"},    {Qt::Key_PageUp, "10個"},  {Qt::Key_Up, "11個"},
  };
  std::vector<std::string> seen, expected;
  WhenOpen(QStringLiteral("TTMSETBox"), [&](QDialog* box) {
    for (const auto& [key, shown] : steps) {
      PressKey(box, key);
      seen.push_back(Shown(box));
      expected.emplace_back(shown);
    }
    PressKey(box, Qt::Key_Return);
  });
  EXPECT_EQ(dlg.Execute(velok::sjis::J("ﾌｧｲﾙﾋｽﾄﾘｰ")), 1);
  EXPECT_EQ(seen, expected);
  EXPECT_EQ(dlg.TCount, 11);
  EXPECT_EQ(yes.Texts().join(u'|').toStdString(), "ﾌｧｲﾙﾋｽﾄﾘｰを、\n11個に、設定します");
}

TEST(DialogNumberBox, KeysStopAtTheTopAndEscLeavesTheValue) {
  velok::test::BoxWatchdog watchdog;
  TTmSETBoxDlg dlg;
  dlg.TCount = 32695;
  std::vector<std::string> seen;
  WhenOpen(QStringLiteral("TTMSETBox"), [&](QDialog* box) {
    for (const Qt::Key key : {Qt::Key_PageUp, Qt::Key_Up, Qt::Key_Down}) {
      PressKey(box, key);
      seen.push_back(Shown(box));
    }
    PressKey(box, Qt::Key_Escape);
  });
  EXPECT_EQ(dlg.Execute(velok::sjis::J("ﾌｧｲﾙﾋｽﾄﾘｰ")), 2);
  EXPECT_EQ(seen, (std::vector<std::string>{"32700個", "32700個", "32699個"}));
  EXPECT_EQ(dlg.TCount, 32695);
}

}  // namespace
