// The main window's creation and close sequences against a real settings file.
#include "app/form1.h"

#include <gtest/gtest.h>

#include <QApplication>
#include <QScreen>

#include "core/waitpass.h"
#include "mainwindowaccess.h"
#include "messages.h"
#include "platform/desktop/desktop.h"
#include "platform/profile/profile.h"
#include "playback/sequencer.h"
#include "tempdrives.h"

namespace velok {
namespace {

using Access = test::MainWindowAccess;

QString U(const char* utf8) {
  return QString::fromUtf8(utf8);
}

class Form1Test : public ::testing::Test {
 protected:
  void WriteIni(const std::string& lines) {
    drives_.WriteFile("c/WINDOWS/VELOK.INI", "[system]\r\nVersion=16\r\n" + lines);
  }
  std::string Key(const std::string& key) {
    return profile::GetPrivateProfileString("system", key, "<missing>", 998, "VELOK.INI");
  }
  // Builds the window, closes it at once, and says whether it closed.
  bool StartAndClose() {
    TForm1 form;
    return form.close();
  }

  test::TempDrives drives_;
};

TEST_F(Form1Test, FreshStartWritesTheFreshStartValues) {
  WriteIni("");
  test::MessageCatcher messages;
  ASSERT_TRUE(StartAndClose());
  EXPECT_TRUE(messages.Texts().isEmpty()) << messages.Texts().join(U(" | ")).toStdString();

  const struct {
    const char* key;
    const char* value;
  } expected[] = {
      {"ZOKUSEI", "1,0,0,1,1"},
      {"KAKUCHOSHI", "0,0,0,0,0,0,0,1,1,1,0,0,0,0,0,0,0,0,0,0,0,0,0,0,0,0,0,0,0,0"},
      {"DirNo", "1"},
      {"FILESHITEI", "1"},
      {"FILENAME", "*.MID;*.WAV;*.RMI"},
      {"MEMORY", "1,-1,0,1,0,1,1"},
      {"ALL", "0"},
      {"SAISEIBAR", "0"},
      {"SAISEIM", "3,1,0,0,0,1,1,0"},
      {"INDEX", "-1,0"},  // the empty memory list; the first demo piece in the Windows folder
      {"FOLDERHIS", "0"},
      {"FILEHIS", "0"},
      {"Lower", "1"},
      {"TEMPLZH", "@@@@@\\"},
      {"WN", "<missing>"},
      {"Version", "16"},
  };
  for (const auto& e : expected) EXPECT_EQ(Key(e.key), e.value) << e.key;
  EXPECT_EQ(QString::fromStdString(Key("CPATH")).toUpper(), U("C:\\WINDOWS"));
  const QStringList fp = QString::fromStdString(Key("FP")).split(QLatin1Char(','));
  ASSERT_EQ(fp.size(), 2);
  bool okX = false, okY = false;
  fp[0].toInt(&okX);
  fp[1].toInt(&okY);
  EXPECT_TRUE(okX && okY);
  const std::string raw = drives_.ReadFile("c/WINDOWS/VELOK.INI");
  EXPECT_NE(raw.find("TEMPLZH=@@@@@\\\r\n"), std::string::npos) << raw;
}

TEST_F(Form1Test, StoredValuesComeBackAndOnlyMusicAndArchiveBoxesAreRestored) {
  WriteIni(
      "ZOKUSEI=0,1,1,0,0\r\n"
      "KAKUCHOSHI=1,1,1,1,1,1,1,0,1,0,1,1,1,1,1,1,1,1,1,1,1,1,1,1,1,1,1,1,1,1\r\n"
      "FILESHITEI=0\r\nFILENAME=*.TXT;;*.DOC;\r\nMEMORY=0,7,1,0,3,0,0\r\nALL=1\r\n"
      "SAISEIBAR=1\r\nSAISEIM=1,0,1,0,1,0,0,1\r\nFOLDERHIS=20\r\nFILEHIS=3\r\nLower=0\r\n");
  test::MessageCatcher messages;
  {
    TForm1 form;
    EXPECT_EQ(Access::State(form).filter.ExtensionPattern.str(), "*.MID;*.LZH;");
    EXPECT_EQ(Access::State(form).browser.FilePattern.str(), "*.TXT;;*.DOC;");  // name-pattern mode
    EXPECT_TRUE(Access::Ui(form).Edit1->isVisibleTo(&form));
    EXPECT_EQ(Access::State(form).browser.AttributeMask, 4 | 2);
    EXPECT_EQ(Access::State(form).play.PlayStep, Step::Reverse);
    EXPECT_EQ(Access::Ui(form).FOLDERHIS->text(), U("フォルダーヒストリーの設定　20個"));
    EXPECT_EQ(Access::Ui(form).FILEHIS->text(), U("ファイルヒストリーの設定　3個"));
    EXPECT_TRUE(Access::Ui(form).Button11->isVisibleTo(&form));  // memory mode on
    EXPECT_EQ(Access::Ui(form).ComboBox1->currentIndex(), 3);
    EXPECT_TRUE(form.close());
  }
  EXPECT_TRUE(messages.Texts().isEmpty());
  EXPECT_EQ(Key("KAKUCHOSHI"), "0,0,0,0,0,0,0,0,1,0,0,0,0,0,0,0,0,0,0,0,0,0,0,0,1,0,0,0,0,0");
  EXPECT_EQ(Key("ZOKUSEI"), "0,1,1,0,0");
  EXPECT_EQ(Key("MEMORY"), "0,-1,1,0,3,0,0");
  EXPECT_EQ(Key("FILESHITEI"), "0");
  EXPECT_EQ(Key("FILENAME"), "*.TXT;;*.DOC;");
  EXPECT_EQ(Key("SAISEIM"), "1,0,1,0,1,0,0,1");
  EXPECT_EQ(Key("ALL"), "1");
  EXPECT_EQ(Key("Lower"), "0");
}

TEST_F(Form1Test, MalformedValueEndsTheSettingsPass) {
  // A key without a fallback of its own that does not convert: the later keys keep the form's
  // values (no play order selected, endless play off), the earlier ones are applied.
  const struct {
    const char* lines;
    bool zokuseiApplied;
  } cases[] = {
      {"ZOKUSEI=0,1,0,0,0\r\nDirNo=abc\r\nSAISEIM=0,1,1,1,1,1,1,1\r\n", true},
      {"FP=100\r\nZOKUSEI=0,1,0,0,0\r\nSAISEIM=0,1,1,1,1,1,1,1\r\n", false},
  };
  for (const auto& c : cases) {
    WriteIni(c.lines);
    test::MessageCatcher messages;
    TForm1 form;
    ASSERT_TRUE(messages.WaitFor(1)) << c.lines;
    EXPECT_EQ(messages.Texts()[0], U("[velok.ini]ファイルのロード処理に失敗しました・・・"));
    EXPECT_EQ(Access::Ui(form).CB2->isChecked(), c.zokuseiApplied) << c.lines;
    EXPECT_FALSE(Access::Ui(form).CheckBox1->isChecked()) << c.lines;
    EXPECT_EQ(Access::sequencer(form).PlayOrder(), -1) << c.lines;
    EXPECT_EQ(Access::State(form).startup.InstanceNumber, 0) << c.lines;  // WN is read after them
    form.close();
  }
}

TEST_F(Form1Test, StoredWindowPositionIsClampedIntoTheScreen) {
  WriteIni("FP=30000,-500\r\n");
  test::MessageCatcher messages;
  TForm1 form;
  const QSize screen = desktop::Probe().ScreenSize();
  const QRect frame = form.frameGeometry();
  EXPECT_LE(frame.left() + frame.width(), screen.width());
  EXPECT_EQ(frame.top(), 0);
  form.close();
}

TEST_F(Form1Test, CloseIsRefusedWhileBusyOrStillPlaying) {
  WriteIni("");
  test::MessageCatcher messages;
  TForm1 form;
  const int beeps = desktop::BeepCount();
  Access::State(form).run.Busy = 1;
  EXPECT_FALSE(form.close());
  EXPECT_EQ(desktop::BeepCount(), beeps + 1);
  EXPECT_EQ(Key("ZOKUSEI"), "<missing>");  // nothing saved

  Access::State(form).run.Busy = 0;
  Access::State(form).run.Playing = true;  // a sequence that never stops
  SetWaitPassMilliseconds(0);
  EXPECT_FALSE(form.close());
  SetWaitPassMilliseconds(1);
  ASSERT_TRUE(messages.WaitFor(1));
  EXPECT_EQ(messages.Texts()[0], U("音楽を中断しないと終了出来ません☆☆"));
  EXPECT_EQ(desktop::BeepCount(), beeps + 2);
  EXPECT_EQ(Access::State(form).run.Busy, 0);

  Access::State(form).run.Playing = false;
  EXPECT_TRUE(form.close());
  EXPECT_EQ(Key("ZOKUSEI"), "1,0,0,1,1");
}

TEST_F(Form1Test, ListMarginsFollowTheWindowButNeverShrinkTheMemoryList) {
  WriteIni("");
  test::MessageCatcher messages;
  TForm1 form;
  form.show();
  QApplication::processEvents();
  // The memory list fills the client area from its top to the bottom in whole lines, inside the
  // window.
  EXPECT_EQ(Access::Ui(form).client->size(), QSize(401, 356));
  const QRect area = Access::Ui(form).ListBox2->geometry();
  EXPECT_EQ(area.left(), 8);
  EXPECT_EQ(area.width(), 385);
  EXPECT_LE(area.bottom(), 355);
  EXPECT_GT(area.bottom(), 355 - 19);
  const QSize list = Access::Ui(form).ListBox2->size();
  const QSize client = Access::Ui(form).client->size();
  form.resize(form.width() + 100, form.height() + 60);
  QApplication::processEvents();
  EXPECT_EQ(Access::Ui(form).ListBox2->width(),
            list.width() + (Access::Ui(form).client->width() - client.width()));
  EXPECT_EQ(Access::Ui(form).ListBox8->size(), Access::Ui(form).ListBox2->size());
  form.resize(200, 150);
  QApplication::processEvents();
  EXPECT_EQ(Access::Ui(form).ListBox2->size(), list);
  form.close();
}

}  // namespace
}  // namespace velok
