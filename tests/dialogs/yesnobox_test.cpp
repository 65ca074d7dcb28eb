// TYesNoBoxDlg on its form TYesNoBox.
#include <gtest/gtest.h>

#include <QLabel>
#include <QPushButton>

#include "boxdriver.h"
#include "dialogs/placement.h"
#include "dialogs/yesnobox.h"
#include "platform/sjis/sjis.h"

using velok::dialogs::TYesNoBoxDlg;
using velok::test::PressKey;
using velok::test::WhenOpen;

namespace {
// The name is the object name set on the form. findChild gives null for an unknown one, and the
// callers use the result unchecked.
QPushButton* Button(QDialog* box, const char* name) {
  return box->findChild<QPushButton*>(QString::fromLatin1(name));
}
}  // namespace

TEST(DialogYesNoBox, ShortQuestionIsAtLeast198WideWithEvenGaps) {
  velok::test::BoxWatchdog watchdog;
  TYesNoBoxDlg dlg;
  // Ask returns only after the box has closed, so the checks and the click that ends it must be
  // registered beforehand.
  WhenOpen(QStringLiteral("TYesNoBox"), [](QDialog* box) {
    EXPECT_EQ(box->frameGeometry().width(), 198);
    EXPECT_EQ(box->frameGeometry().height(), 145);
    QPushButton* yes = Button(box, "Button1");
    QPushButton* no = Button(box, "Button2");
    EXPECT_EQ(yes->text(), QString::fromUtf8("はい"));
    EXPECT_EQ(no->text(), QString::fromUtf8("いいえ"));
    EXPECT_EQ(yes->y(), no->y());
    const int gap = yes->x();
    EXPECT_GT(gap, 0);
    // QRect::right() is x + width - 1, hence the extra 1: a button at 20 that is 75 wide has
    // right() 94, and one at 115 leaves a gap of 20.
    EXPECT_EQ(no->x() - yes->geometry().right() - 1, gap);
    const int rightGap = box->width() - no->geometry().right() - 1;
    // Three equal whole gaps can leave up to 2 pixels over, and these go to the right: 41 spare
    // pixels give 13, 13 and 15.
    EXPECT_GE(rightGap, gap);
    EXPECT_LE(rightGap, gap + 2);
    EXPECT_EQ(box->findChild<QLabel*>(QStringLiteral("Msg"))->pos(), QPoint(64, 16));
    yes->click();
  });
  EXPECT_EQ(dlg.Ask(velok::sjis::J("消去？")), 6);
}

// Esc counts as the no button (7), but closing the box gives 2, so a caller can tell a refusal
// from no answer. One dialog object serves all cases, so no result may linger from the previous
// run.
TEST(DialogYesNoBox, AnswersByKeyButtonAndCloseCommand) {
  velok::test::BoxWatchdog watchdog;
  TYesNoBoxDlg dlg;
  struct Case {
    const char* what;
    std::function<void(QDialog*)> answer;
    int result;
  };
  const Case cases[] = {
      {"Enter", [](QDialog* box) { PressKey(box, Qt::Key_Return); }, 6},
      {"Esc", [](QDialog* box) { PressKey(box, Qt::Key_Escape); }, 7},
      {"no button", [](QDialog* box) { Button(box, "Button2")->click(); }, 7},
      {"close command", [](QDialog* box) { box->close(); }, 2},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    WhenOpen(QStringLiteral("TYesNoBox"), c.answer);
    EXPECT_EQ(dlg.Ask(velok::sjis::J("リストを保存しますか？\n（変更されています）")), c.result);
  }
}

TEST(DialogYesNoBox, IconCornersTakeTheFormColour) {
  velok::test::BoxWatchdog watchdog;
  TYesNoBoxDlg dlg;
  WhenOpen(QStringLiteral("TYesNoBox"), [](QDialog* box) {
    // Renders the box first, so that anything done on painting has happened before the icon is
    // read.
    box->grab();
    const QImage icon = box->findChild<QLabel*>(QStringLiteral("Image1"))->pixmap().toImage();
    EXPECT_EQ(QColor(icon.pixel(0, 0)), box->palette().color(QPalette::Window));
    // A pixel inside the picture must keep its red; only the corners take the form's colour.
    EXPECT_EQ(icon.pixel(6, 16), qRgb(255, 0, 0));
    box->close();
  });
  dlg.Ask("?");
}
