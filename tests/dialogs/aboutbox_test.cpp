// TAboutBoxDlg on its form TAboutBox.
#include <gtest/gtest.h>

#include <QApplication>
#include <QLabel>
#include <QPushButton>

#include "boxdriver.h"
#include "dialogs/aboutbox.h"
#include "platform/sjis/sjis.h"
#include "ui/applicationtitle.h"

namespace velok::test {
namespace {

using dialogs::TAboutBox;
using dialogs::TAboutBoxDlg;
using sjis::J;

// For texts compared with what a widget shows. Texts handed to the dialog go through J instead,
// because it takes CP932 byte strings.
QString U(const char* utf8) {
  return QString::fromUtf8(utf8);
}

// The limit counts CP932 bytes, not characters. "VELOK.EXE (" is 11 bytes, the four kana take 8
// and ")" 1, so the name has 20 and keeps its prefix; one "!" more makes 21 and drops it.
TEST(DialogAboutBox, AProductNameOfMoreThan20BytesStandsAlone) {
  const struct {
    std::string name;
    std::string shown;
  } cases[] = {
      {"VELOK.EXE 1234567890", "ProductName VELOK.EXE 1234567890"},  // 20 bytes
      {"VELOK.EXE 12345678901", "VELOK.EXE 12345678901"},            // 21
      {J("VELOK.EXE (ヴェロク)"),
       J("ProductName VELOK.EXE (ヴェロク)")},                   // 20: each ヴェロク counts 2
      {J("VELOK.EXE (ヴェロク)!"), J("VELOK.EXE (ヴェロク)!")},  // 17 characters, 21 bytes
  };
  for (const auto& c : cases) EXPECT_EQ(TAboutBoxDlg::ProductNameText(c.name), c.shown) << c.name;
}

TEST(DialogAboutBox, ShowsItsTextsAndIconAndTellsHowItWasClosed) {
  BoxWatchdog watchdog;
  // Gives the application an icon for the ProgramIcon check below. Only its presence matters, so
  // the pixmap is left unfilled.
  QApplication::setWindowIcon(QIcon(QPixmap(32, 32)));
  SetApplicationTitle(U("ヴェロク B-G-M 1"));
  // The same object is run once per case, so the later rounds also check that its texts outlast an
  // earlier Execute.
  TAboutBoxDlg dlg;
  dlg.ProductName = J("VELOK.EXE (ヴェロク)");
  dlg.Version = "1.6";
  dlg.Comment0 = J("BGM専用音楽ﾌｧｲﾙ連続再生ﾂｰﾙ。");
  dlg.Comment1 = J("*.WAV;*.MID;*.RMIﾌｧｲﾙ対応。");
  const struct {
    const char* what;
    std::function<void(QDialog*)> leave;
    bool result;
  } cases[] = {
      {"Enter", [](QDialog* box) { PressKey(box, Qt::Key_Return); }, true},
      {"Ｏ Ｋ",
       [](QDialog* box) { box->findChild<QPushButton*>(QStringLiteral("Button1"))->click(); },
       true},
      {"close command", [](QDialog* box) { box->close(); }, false},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.what);
    // Has to be arranged before Execute, which does not return until the box is closed. Capturing
    // c by reference is enough because that happens within the same round of the loop.
    WhenOpen(QStringLiteral("TAboutBox"), [&c](QDialog* box) {
      auto& ui = static_cast<TAboutBox*>(box)->ui;
      EXPECT_EQ(box->windowTitle(),
                U("ヴェロク B-G-M 1 バージョン情報"));  // no Title: the application's
      EXPECT_EQ(ui.ProductName->text(), U("ProductName VELOK.EXE (ヴェロク)"));
      EXPECT_EQ(ui.Version->text(), U("Version 1.6"));
      EXPECT_EQ(ui.Comments->text(), U("Comments"));
      EXPECT_EQ(ui.Comment0->text(), U("BGM専用音楽ﾌｧｲﾙ連続再生ﾂｰﾙ。"));
      EXPECT_EQ(ui.Comment1->text(), U("*.WAV;*.MID;*.RMIﾌｧｲﾙ対応。"));
      // Comment2 was not set above, so its label must be empty and not show a text left from the
      // form's design.
      EXPECT_EQ(ui.Comment2->text(), QString());
      EXPECT_TRUE(ui.Copyright->text().startsWith(U("Copyright (C) ")))
          << ui.Copyright->text().toStdString();
      EXPECT_FALSE(ui.ProgramIcon->pixmap().isNull());
      EXPECT_EQ(box->size(), QSize(413, 299));
      // No label reaches past the panel that holds it.
      for (const QLabel* label : ui.Panel1->findChildren<QLabel*>())
        EXPECT_LE(label->geometry().right(), ui.Panel1->width())
            << label->objectName().toStdString();
      // Comes last, since it ends the box that the checks above look at.
      c.leave(box);
    });
    // Enter and the button both count as a confirmation; closing the window does not.
    EXPECT_EQ(dlg.Execute(), c.result);
  }
}

}  // namespace
}  // namespace velok::test
