// The traits all dialog forms share: caption rule, colour rule, stay-on-top; and the fonts.
#include <gtest/gtest.h>

#include <QFontMetrics>
#include <QToolTip>
#include <QWidget>

#include "dialogs/placement.h"
#include "platform/desktop/desktop.h"
#include "platform/sjis/sjis.h"
#include "ui/applicationtitle.h"
#include "ui/fonts.h"

using velok::sjis::J;

// An empty title takes the application title as it is at the call. The second empty call follows a
// change of that title, so a value remembered from the first would be caught.
TEST(DialogTraits, CaptionIsTheTitleOrTheApplicationTitleOfTheMoment) {
  QWidget form;
  velok::SetApplicationTitle(QString::fromUtf8("ヴェロク 2"));
  velok::dialogs::SetDialogCaption(&form, "");
  EXPECT_EQ(form.windowTitle(), QString::fromUtf8("ヴェロク 2"));
  velok::SetApplicationTitle(QString::fromUtf8("ヴェロク 3"));
  velok::dialogs::SetDialogCaption(&form, "");
  EXPECT_EQ(form.windowTitle(), QString::fromUtf8("ヴェロク 3"));
  velok::dialogs::SetDialogCaption(&form, J("解凍先の設定"));
  EXPECT_EQ(form.windowTitle(), QString::fromUtf8("解凍先の設定"));
}

TEST(DialogTraits, ColoursFollowTheWindowTextColour) {
  ASSERT_NE(velok::desktop::WindowColor(), velok::desktop::ButtonFaceColor())
      << "the palette must tell the two apart for this test";
  QWidget form;
  // The override is shared by the whole process and replaces the text colour that the dialogs go
  // by. With black text the form takes the button face colour and tool tips are yellow.
  velok::desktop::SetWindowTextColorOverride(0);
  velok::dialogs::ApplyDialogColors(&form);
  EXPECT_EQ(form.palette().color(QPalette::Window), velok::desktop::ButtonFaceColor());
  EXPECT_EQ(QToolTip::palette().color(QPalette::ToolTipBase), QColor(255, 255, 0));

  // With white text the form takes the window colour instead, and the tool tips turn from yellow
  // to blue.
  velok::desktop::SetWindowTextColorOverride(0xFFFFFF);
  velok::dialogs::ApplyDialogColors(&form);
  EXPECT_EQ(form.palette().color(QPalette::Window), velok::desktop::WindowColor());
  EXPECT_EQ(QToolTip::palette().color(QPalette::ToolTipBase), QColor(0, 0, 255));
  // Set back, since the override would otherwise carry over into the tests that run after this
  // one.
  velok::desktop::SetWindowTextColorOverride(-1);
}

TEST(DialogTraits, FormsStayOnTopWithACloseBox) {
  QWidget form;
  velok::dialogs::ApplyDialogTraits(&form);
  EXPECT_TRUE(form.windowFlags() & Qt::WindowStaysOnTopHint);
  EXPECT_TRUE(form.windowFlags() & Qt::WindowCloseButtonHint);
  // Compared through windowType because Qt::Dialog shares a bit with Qt::Window: masking the flags
  // with it would also accept a plain window.
  EXPECT_EQ(form.windowType(), Qt::Dialog);
}

TEST(DialogFonts, JapaneseFontsAtThePixelHeight) {
  for (const QFont& font : {velok::fonts::System(13), velok::fonts::VFont(13)}) {
    // A font sized in points would report -1 here.
    EXPECT_EQ(font.pixelSize(), 13);
    const QFontMetrics metrics(font);
    // One hiragana and one half-width katakana, as the dialog texts use both kinds.
    EXPECT_TRUE(metrics.inFont(QChar(0x3042))) << "no あ in " << font.family().toStdString();
    EXPECT_TRUE(metrics.inFont(QChar(0xFF76))) << "no ｶ in " << font.family().toStdString();
  }
  // Monospace: narrow and wide letters take the same advance (Japanese fonts are dual-width, so
  // fixedPitch() is not set for them).
  const QFontMetrics mono(velok::fonts::VFont(13));
  EXPECT_EQ(mono.horizontalAdvance(QLatin1Char('i')), mono.horizontalAdvance(QLatin1Char('M')));
}
