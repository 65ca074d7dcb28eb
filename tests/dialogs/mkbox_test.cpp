// TMKBoxDlg with its real box forms on the offscreen platform, driven from inside their modal runs.
#include <gtest/gtest.h>

#include <QApplication>
#include <QLabel>
#include <QPushButton>
#include <QTest>
#include <QTimer>
#include <string>
#include <vector>

#include "boxdriver.h"
#include "dialogs/messageboxform.h"
#include "dialogs/mkbox.h"
#include "dialogs/placement.h"
#include "fakescreen.h"
#include "platform/sjis/sjis.h"
#include "ui/applicationtitle.h"

using velok::dialogs::MessageBoxForm;
using velok::dialogs::OuterSize;
using velok::dialogs::TMKBoxDlg;
using velok::sjis::J;
using velok::test::BoxWatchdog;
using velok::test::PressKey;
using velok::test::WhenOpen;

namespace {

// Short enough for the tests, long enough that each step can be seen.
constexpr int kFastInterval = 20;

// Looks a child up by type and object name. EXPECT is used because the ASSERT macros need a
// function that returns void.
template <class T>
T* Child(QWidget* box, const char* name) {
  T* child = box->findChild<T*>(QString::fromLatin1(name));
  EXPECT_NE(child, nullptr) << name;
  return child;
}

QString Text(QWidget* box, const char* label) {
  return Child<QLabel>(box, label)->text();
}

// Also takes negative numbers: Seconds(-1) is "-1秒", which the box shows when it starts from 0.
QString Seconds(int n) {
  return QString::number(n) + QString::fromUtf8("秒");
}

class DialogMessageBoxTest : public ::testing::Test {
 protected:
  // Puts the shared placement state at a known start: an empty work area and a 1024 by 768 screen
  // with no windows, so positions don't depend on the machine.
  void SetUp() override {
    velok::dialogs::DialogWorkArea() = {};
    velok::test::FakeScreen::Install(1024, 768);
  }
  void TearDown() override {
    // The interval is static and would carry over to the boxes of later tests; 1000 is also what
    // the CountdownInterval test expects to find.
    MessageBoxForm::SetCountdownInterval(1000);
    velok::dialogs::SetMainWindow(nullptr);
    velok::desktop::SetProbe(nullptr);
    velok::dialogs::DialogWorkArea() = {};
  }

  // Records Label1 after every countdown step of the open box.
  static void RecordCountdown(QDialog* box, std::vector<QString>& shown) {
    auto* timer = Child<QTimer>(box, "Timer1");
    auto* label = Child<QLabel>(box, "Label1");
    // Slots run in the order they were connected. The box has connected its own step before it is
    // on screen, so the label already holds the new number here. The list is held by reference and
    // must outlive the box.
    QObject::connect(timer, &QTimer::timeout, box,
                     [label, &shown] { shown.push_back(label->text()); });
  }

  TMKBoxDlg dlg;
  BoxWatchdog watchdog;
};

}  // namespace

TEST_F(DialogMessageBoxTest, OneLineMessageShorterThanTheIcon) {
  velok::SetApplicationTitle(QString::fromUtf8("ヴェロク"));
  // Set inside the callback, so that the test can't pass without its checks having run.
  bool checked = false;
  WhenOpen(QStringLiteral("TMK0Box"), [&](QDialog* box) {
    // The flag of the first box is up for as long as that box is open, and down again once ShowMsg
    // has returned.
    EXPECT_TRUE(dlg.B0);
    EXPECT_EQ(QApplication::activeModalWidget(), box);
    auto* msg = Child<QLabel>(box, "Msg");
    EXPECT_EQ(msg->text(), QString::fromUtf8("ファイルがありません・・・"));
    EXPECT_LT(msg->height(), 32);
    EXPECT_EQ(msg->pos(), QPoint(64, 16));
    EXPECT_EQ(Child<QLabel>(box, "Image1")->pos(), QPoint(16, 16));
    // The message starts at 64 and has 32 to its right, which makes 96 plus its width. The height
    // is the icon's rule, 3 * 32 + 33 + 16 = 145.
    EXPECT_EQ(box->frameGeometry().size(), QSize(96 + msg->width(), 145));
    auto* ok = Child<QPushButton>(box, "Button1");
    EXPECT_EQ(ok->text(), QString::fromUtf8("ＯＫ"));
    EXPECT_EQ(ok->x(), (box->width() - 89) / 2);
    // Centres the button of height 33 in the room below the icon's 48 pixels: for a client height
    // of 145, (145 - 81) / 2 + 48 = 80.
    EXPECT_EQ(ok->y(), (box->height() - 48 - 33) / 2 + 48);
    EXPECT_FALSE(Child<QLabel>(box, "Label1")->isVisible());
    EXPECT_FALSE(Child<QPushButton>(box, "Button2")->isVisible());
    EXPECT_FALSE(Child<QPushButton>(box, "Button3")->isVisible());
    EXPECT_EQ(box->windowTitle(), QString::fromUtf8("ヴェロク"));
    EXPECT_TRUE(box->windowFlags() & Qt::WindowStaysOnTopHint);
    // Centred on the screen: no main window, no docked bar.
    EXPECT_EQ(box->frameGeometry().center(), QRect(0, 0, 1024, 768).center());
    checked = true;
    ok->click();
  });
  EXPECT_EQ(dlg.ShowMsg(J("ファイルがありません・・・")), 1);
  EXPECT_TRUE(checked);
  EXPECT_FALSE(dlg.B0);
}

TEST_F(DialogMessageBoxTest, ThreeLineMessage) {
  dlg.Title = J("ヴェロク設定");
  WhenOpen(QStringLiteral("TMK0Box"), [&](QDialog* box) {
    auto* msg = Child<QLabel>(box, "Msg");
    // Measured and not given as a number, because it depends on the font in use.
    const int Mh = msg->height();
    EXPECT_GT(Mh, 32);
    EXPECT_EQ(msg->text().count(QLatin1Char('\n')), 2);
    EXPECT_EQ(box->frameGeometry().height(), Mh + 113);
    // The icon is centred on the text but does not rise above 16: a height of 42 gives 5 + 12 =
    // 17, while 38 gives 15 and so 16.
    EXPECT_EQ(Child<QLabel>(box, "Image1")->y(), std::max(16, (Mh - 32) / 2 + 12));
    EXPECT_EQ(box->windowTitle(), QString::fromUtf8("ヴェロク設定"));
    PressKey(box, Qt::Key_Return);
  });
  EXPECT_EQ(dlg.ShowMsg(J("一行目の文です\n二行目\n三行目は少し長い文です☆☆")), 1);
}

TEST_F(DialogMessageBoxTest, EnterPressesOkEscDoesNothingCloseGivesTwo) {
  bool stillOpen = false;
  WhenOpen(QStringLiteral("TMK0Box"), [&](QDialog* box) {
    PressKey(box, Qt::Key_Escape);
    // Gives the event loop 30 ms in which a reaction to Escape could close the box, and only then
    // looks whether it is still there.
    QTimer::singleShot(30, box, [&stillOpen, box] {
      stillOpen = box->isVisible();
      PressKey(box, Qt::Key_Enter);
    });
  });
  EXPECT_EQ(dlg.ShowMsg("x"), 1);
  EXPECT_TRUE(stillOpen);

  // The close command must be told apart from OK, hence 2 and not 1.
  WhenOpen(QStringLiteral("TMK0Box"), [](QDialog* box) { box->close(); });
  EXPECT_EQ(dlg.ShowMsg("x"), 2);
}

TEST_F(DialogMessageBoxTest, LongMessageIsCutTo255Bytes) {
  WhenOpen(QStringLiteral("TMK0Box"), [](QDialog* box) {
    // The letters are single bytes, so 255 characters are left of the 300.
    EXPECT_EQ(Text(box, "Msg"), QString(255, QLatin1Char('m')));
    box->close();
  });
  dlg.ShowMsg(std::string(300, 'm'));
}

TEST_F(DialogMessageBoxTest, CountdownInterval) {
  WhenOpen(QStringLiteral("TMK0Box"), [](QDialog* box) {
    auto* timer = Child<QTimer>(box, "Timer1");
    // The real interval of one second; it is only read here, and Enter ends the box before the
    // countdown matters.
    EXPECT_EQ(timer->interval(), 1000);
    EXPECT_TRUE(timer->isActive());
    PressKey(box, Qt::Key_Return);
  });
  EXPECT_EQ(dlg.ShowTimedMsg("x"), 1);
}

TEST_F(DialogMessageBoxTest, TimedBoxCountsDownAndClosesItself) {
  MessageBoxForm::SetCountdownInterval(kFastInterval);
  std::vector<QString> shown;
  WhenOpen(QStringLiteral("TMK0Box"), [&](QDialog* box) {
    auto* label = Child<QLabel>(box, "Label1");
    // Taken by hand, since the recorder sees only texts that follow a step. It counts on the box
    // being found by the 5 ms poll before the first step after 20 ms.
    shown.push_back(label->text());
    EXPECT_TRUE(label->isVisible());
    // Bottom-right corner of the client area.
    EXPECT_EQ(label->geometry().right() + 1, box->width());
    EXPECT_EQ(label->geometry().bottom() + 1, box->height());
    auto* pause = Child<QPushButton>(box, "Button2");
    auto* resume = Child<QPushButton>(box, "Button3");
    auto* ok = Child<QPushButton>(box, "Button1");
    EXPECT_TRUE(pause->isVisible());
    // The two buttons share one place and only their visibility changes, so childAt tells which
    // one a click would hit.
    EXPECT_EQ(pause->geometry(), resume->geometry());
    EXPECT_EQ(box->childAt(pause->geometry().center()), pause) << "pause lies over resume";
    EXPECT_EQ(pause->y(), ok->y());
    // The gap left of OK is repeated between OK and the pause button, which is 89 wide like OK.
    const int gap = ok->x();
    EXPECT_EQ(pause->x(), ok->x() + 89 + gap);
    RecordCountdown(box, shown);
  });
  // Running out gives 2, the same result as the close command.
  EXPECT_EQ(dlg.ShowTimedMsg(J("lzh解凍に失敗しました・・・")), 2);
  std::vector<QString> expected;
  // Eleven texts from 10 down to 0: the box still shows 0 in the step that closes it.
  for (int n = 10; n >= 0; --n) expected.push_back(Seconds(n));
  EXPECT_EQ(shown, expected);
}

TEST_F(DialogMessageBoxTest, PauseAtSevenThenResume) {
  MessageBoxForm::SetCountdownInterval(kFastInterval);
  std::vector<QString> shown;
  bool paused = false;
  WhenOpen(QStringLiteral("TMK0Box"), [&](QDialog* box) {
    RecordCountdown(box, shown);
    auto* timer = Child<QTimer>(box, "Timer1");
    auto* pause = Child<QPushButton>(box, "Button2");
    auto* resume = Child<QPushButton>(box, "Button3");
    auto* label = Child<QLabel>(box, "Label1");
    // Connected after the recorder, so 7 is noted before the pause begins. The paused flag makes
    // this happen once and proves at the end that it did happen.
    QObject::connect(timer, &QTimer::timeout, box, [=, &paused] {
      if (paused || label->text() != Seconds(7)) return;
      paused = true;
      pause->click();
      EXPECT_FALSE(pause->isVisible());
      EXPECT_TRUE(resume->isVisible());
      EXPECT_EQ(resume->text(), QString::fromUtf8("ｶｳﾝﾄ再開"));
      EXPECT_EQ(box->childAt(resume->geometry().center()), resume);
      EXPECT_FALSE(timer->isActive());
      // Six intervals are enough for a running countdown to fall from 7 to 1, so an unchanged
      // label means that it really stands still.
      QTimer::singleShot(kFastInterval * 6, box, [=] {
        EXPECT_EQ(label->text(), Seconds(7));
        resume->click();
        EXPECT_TRUE(pause->isVisible());
        EXPECT_TRUE(timer->isActive());
      });
    });
  });
  EXPECT_EQ(dlg.ShowTimedMsg("x"), 2);
  std::vector<QString> expected;
  // Starts at 9, because the first text was not recorded by hand here. The 7 appears once: pausing
  // neither skips nor repeats a number.
  for (int n = 9; n >= 0; --n) expected.push_back(Seconds(n));
  EXPECT_EQ(shown, expected);
  EXPECT_TRUE(paused);
}

TEST_F(DialogMessageBoxTest, ZeroSecondsShowsMinusOneAsItCloses) {
  MessageBoxForm::SetCountdownInterval(kFastInterval);
  dlg.TimerCount = 0;
  std::vector<QString> shown;
  WhenOpen(QStringLiteral("TMK0Box"), [&](QDialog* box) {
    shown.push_back(Text(box, "Label1"));
    RecordCountdown(box, shown);
  });
  EXPECT_EQ(dlg.ShowTimedMsg("x"), 2);
  // The step lowers the count first and looks at it afterwards, so a start at 0 takes one step to
  // -1 and then closes.
  EXPECT_EQ(shown, (std::vector<QString>{Seconds(0), Seconds(-1)}));
}

TEST_F(DialogMessageBoxTest, TimerOffMakesTheTimedBoxPlain) {
  // Turns ShowTimedMsg into a plain message: nothing counts down, and the box waits for the user.
  dlg.Timer = false;
  WhenOpen(QStringLiteral("TMK0Box"), [](QDialog* box) {
    EXPECT_FALSE(Child<QLabel>(box, "Label1")->isVisible());
    EXPECT_FALSE(Child<QPushButton>(box, "Button2")->isVisible());
    EXPECT_FALSE(Child<QTimer>(box, "Timer1")->isActive());
    EXPECT_EQ(box->frameGeometry().height(), 145);
    PressKey(box, Qt::Key_Return);
  });
  EXPECT_EQ(dlg.ShowTimedMsg("x"), 1);
}

TEST_F(DialogMessageBoxTest, ShortTimedMessageWidensForTheLabel) {
  // A minute per step keeps the label's text, and with it the width measured below, from changing
  // during the checks.
  MessageBoxForm::SetCountdownInterval(60000);
  WhenOpen(QStringLiteral("TMK0Box"), [](QDialog* box) {
    auto* ok = Child<QPushButton>(box, "Button1");
    auto* pause = Child<QPushButton>(box, "Button2");
    auto* label = Child<QLabel>(box, "Label1");
    // The computed gap would be negative for so short a text, so it becomes 10. The pause button
    // then starts at 10 + 89 + 10 = 109 and the label follows it directly.
    EXPECT_EQ(ok->x(), 10);
    EXPECT_EQ(pause->x(), 10 + 89 + 10);
    EXPECT_EQ(box->width(), pause->x() + 89 + label->width());
    EXPECT_EQ(label->x(), pause->geometry().right() + 1);
    ok->click();
  });
  EXPECT_EQ(dlg.ShowTimedMsg("x"), 1);
}

TEST_F(DialogMessageBoxTest, SixNestedReportsTheSixthReturnsZero) {
  // Starting from -1 keeps the 0 of the refused sixth report apart from one that was not made.
  std::vector<int> results(6, -1);
  std::vector<std::vector<bool>> flags;
  QStringList opened;
  // Each report is raised from inside the box before it, once that box is on screen.
  std::function<void(int)> report = [&](int depth) {
    if (depth < 5) {
      WhenOpen(QStringLiteral("TMK%1Box").arg(depth), [&, depth](QDialog* box) {
        opened << box->objectName();
        report(depth + 1);
      });
      // Blocks until the box of this depth is closed, while the callback above opens the next one
      // inside it. The results are therefore filled in from the innermost box outwards.
      results[static_cast<std::size_t>(depth)] = dlg.ShowMsg(std::to_string(depth));
      return;
    }
    flags.push_back({dlg.B0, dlg.B1, dlg.B2, dlg.B3, dlg.B4});
    // With all five flags up there is no box left, so this call returns 0 at once and control
    // comes back here while the five are still open.
    results[5] = dlg.ShowMsg("5");
    // Close from the top down; each OK ends the innermost run.
    for (int k = 4; k >= 0; --k) {
      QDialog* box = velok::test::OpenBox(QStringLiteral("TMK%1Box").arg(k));
      ASSERT_NE(box, nullptr) << k;
      // The delays run from 10 ms for box 4 to 50 ms for box 0. A nested run must end before the
      // one around it can return, so the innermost box goes first.
      QTimer::singleShot(10 * (5 - k), box, [box] { Child<QPushButton>(box, "Button1")->click(); });
    }
  };
  report(0);
  EXPECT_EQ(results, (std::vector<int>{1, 1, 1, 1, 1, 0}));
  EXPECT_EQ(opened, (QStringList{QStringLiteral("TMK0Box"), QStringLiteral("TMK1Box"),
                                 QStringLiteral("TMK2Box"), QStringLiteral("TMK3Box"),
                                 QStringLiteral("TMK4Box")}));
  ASSERT_EQ(flags.size(), 1u);
  EXPECT_EQ(flags[0], (std::vector<bool>{true, true, true, true, true}));
  EXPECT_FALSE(dlg.B0 || dlg.B1 || dlg.B2 || dlg.B3 || dlg.B4);
}

TEST_F(DialogMessageBoxTest, BusyFlagIsTakenBeforePendingMessagesRun) {
  // A report raised by a message already pending when the first report starts takes TMK1Box.
  QString innerName;
  // Queued before the outer report starts, so it runs while that one is already under way. If the
  // flag were raised later, the inner report would find the first box free and take it.
  QTimer::singleShot(0, [&] {
    WhenOpen(QStringLiteral("TMK1Box"), [&](QDialog* box) {
      innerName = box->objectName();
      box->close();
    });
    EXPECT_EQ(dlg.ShowMsg("inner"), 2);
  });
  WhenOpen(QStringLiteral("TMK0Box"), [](QDialog* box) { box->close(); });
  EXPECT_EQ(dlg.ShowMsg("outer"), 2);
  EXPECT_EQ(innerName, QStringLiteral("TMK1Box"));
}

TEST_F(DialogMessageBoxTest, PaintGivesTheIconCornersTheFormColour) {
  velok::desktop::SetWindowTextColorOverride(0);
  WhenOpen(QStringLiteral("TMK0Box"), [](QDialog* box) {
    // Rendering the box forces its paint step, in which the key colour in the icon's corners is
    // replaced by the form colour.
    box->grab();
    const QImage icon = Child<QLabel>(box, "Image1")->pixmap().toImage();
    const QColor face = velok::desktop::ButtonFaceColor();
    EXPECT_EQ(box->palette().color(QPalette::Window), face);
    EXPECT_EQ(QColor(icon.pixel(0, 0)), face);
    // A point on the disc, to show that only the key colour was exchanged.
    EXPECT_EQ(icon.pixel(6, 16), qRgb(0, 0, 255));
    EXPECT_FALSE(Child<QLabel>(box, "Image2")->isVisible());
    box->close();
  });
  dlg.ShowMsg("x");
  velok::desktop::SetWindowTextColorOverride(-1);
}

TEST_F(DialogMessageBoxTest, CentredOverTheSourceAndKeptBelowADockedBar) {
  velok::test::FakeWindow bar;
  bar.handle = 20;
  // A bar along the top edge, one pixel past the screen on each side, with its lower edge at 30.
  bar.rect = {-1, -1, 1025, 30};
  velok::test::FakeScreen::Install(1024, 768, {bar});
  QWidget source;
  source.setGeometry(200, 0, 600, 100);
  source.show();
  // Waits until the window is really shown, since the box is placed by its frame.
  ASSERT_TRUE(QTest::qWaitForWindowExposed(&source));
  dlg.SourceHandle = &source;
  WhenOpen(QStringLiteral("TMK0Box"), [&](QDialog* box) {
    const QRect frame = box->frameGeometry();
    // One pixel of play allows for the rounding of odd widths.
    EXPECT_LE(std::abs(frame.center().x() - source.frameGeometry().center().x()), 1);
    // The source's middle is at about 50, so a box at least 145 high and centred on it would begin
    // above the screen. It is moved down to the bar's lower edge.
    EXPECT_EQ(frame.top(), 30);
    box->close();
  });
  dlg.ShowMsg("x");
}
