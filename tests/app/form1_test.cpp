// The main window's creation and close sequences against a real settings file.
#include <QApplication>
#include <QScreen>

#include "core/waitpass.h"
#include "mainwindow.h"
#include "platform/desktop/desktop.h"
#include "platform/profile/profile.h"
#include "playback/sequencer.h"

namespace velok::test {
namespace {

// VELOK.INI holds the version, the test's own lines and a work folder, so that start-up does not
// ask for one.
class Form1Test : public MainWindowTest {
 protected:
  std::string DefaultSettings() const override { return "TEMPLZH=C:\\WINDOWS\\\r\n"; }
  static std::string Key(const std::string& key) {
    return profile::GetPrivateProfileString("system", key, "<missing>", 998, "VELOK.INI");
  }
};

// VELOK.INI holds nothing but the version.
class Form1FreshTest : public Form1Test {
 protected:
  std::string DefaultSettings() const override { return ""; }
};

TEST_F(Form1FreshTest, FreshStartWritesTheFreshStartValues) {
  Start();
  // Start-up asks for the work folder a moment later; the prompt is tested with the option menu.
  QTimer& prompt = MainWindowAccess::Timer6(*form);
  EXPECT_TRUE(prompt.isActive());
  prompt.stop();
  ASSERT_TRUE(Close());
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
  const std::string raw = drives.ReadFile("c/WINDOWS/VELOK.INI");
  EXPECT_NE(raw.find("TEMPLZH=@@@@@\\\r\n"), std::string::npos) << raw;
}

TEST_F(Form1Test, StoredValuesComeBackAndOnlyMusicAndArchiveBoxesAreRestored) {
  Start(
      "ZOKUSEI=0,1,1,0,0\n"
      "KAKUCHOSHI=1,1,1,1,1,1,1,0,1,0,1,1,1,1,1,1,1,1,1,1,1,1,1,1,1,1,1,1,1,1\n"
      "FILESHITEI=0\nFILENAME=*.TXT;;*.DOC;\nMEMORY=0,7,1,0,3,0,0\nALL=1\n"
      "SAISEIBAR=1\nSAISEIM=1,0,1,0,1,0,0,1\nFOLDERHIS=20\nFILEHIS=3\nLower=0\n");
  {
    EXPECT_EQ(st().filter.ExtensionPattern.str(), "*.MID;*.LZH;");
    EXPECT_EQ(st().browser.FilePattern.str(), "*.TXT;;*.DOC;");  // name-pattern mode
    EXPECT_TRUE(ui().Edit1->isVisibleTo(form.get()));
    EXPECT_EQ(st().browser.AttributeMask, 4 | 2);
    EXPECT_EQ(st().play.PlayStep, Step::Reverse);
    EXPECT_EQ(ui().FOLDERHIS->text(), U("フォルダーヒストリーの設定　20個"));
    EXPECT_EQ(ui().FILEHIS->text(), U("ファイルヒストリーの設定　3個"));
    EXPECT_TRUE(ui().Button11->isVisibleTo(form.get()));  // memory mode on
    EXPECT_EQ(ui().ComboBox1->currentIndex(), 3);
    EXPECT_TRUE(Close());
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
      {"ZOKUSEI=0,1,0,0,0\nDirNo=abc\nSAISEIM=0,1,1,1,1,1,1,1\n", true},
      {"FP=100\nZOKUSEI=0,1,0,0,0\nSAISEIM=0,1,1,1,1,1,1,1\n", false},
  };
  for (const auto& c : cases) {
    const int seen = static_cast<int>(messages.Texts().size());
    Start(c.lines);
    ASSERT_TRUE(messages.WaitFor(seen + 1)) << c.lines;
    EXPECT_EQ(messages.Texts()[seen], U("[velok.ini]ファイルのロード処理に失敗しました・・・"));
    EXPECT_EQ(ui().CB2->isChecked(), c.zokuseiApplied) << c.lines;
    EXPECT_FALSE(ui().CheckBox1->isChecked()) << c.lines;
    EXPECT_EQ(sequencer().PlayOrder(), -1) << c.lines;
    EXPECT_EQ(st().startup.InstanceNumber, 0) << c.lines;  // WN is read after them
    Close();
  }
}

TEST_F(Form1Test, StoredWindowPositionIsClampedIntoTheScreen) {
  Start("FP=30000,-500");
  const QSize screen = desktop::Probe().ScreenSize();
  const QRect frame = form->frameGeometry();
  EXPECT_LE(frame.left() + frame.width(), screen.width());
  EXPECT_EQ(frame.top(), 0);
  form->close();
}

TEST_F(Form1Test, CloseIsRefusedWhileBusyOrStillPlaying) {
  Start();
  const int beeps = desktop::BeepCount();
  st().run.Busy = 1;
  EXPECT_FALSE(form->close());
  EXPECT_EQ(desktop::BeepCount(), beeps + 1);
  EXPECT_EQ(Key("ZOKUSEI"), "<missing>");  // nothing saved

  st().run.Busy = 0;
  st().run.Playing = true;  // a sequence that never stops
  SetWaitPassMilliseconds(0);
  EXPECT_FALSE(form->close());
  SetWaitPassMilliseconds(1);
  ASSERT_TRUE(messages.WaitFor(1));
  EXPECT_EQ(messages.Texts()[0], U("音楽を中断しないと終了出来ません☆☆"));
  EXPECT_EQ(desktop::BeepCount(), beeps + 2);
  EXPECT_EQ(st().run.Busy, 0);

  st().run.Playing = false;
  EXPECT_TRUE(Close());
  EXPECT_EQ(Key("ZOKUSEI"), "1,0,0,1,1");
}

TEST_F(Form1Test, ListMarginsFollowTheWindowButNeverShrinkTheMemoryList) {
  Start();
  form->show();
  QApplication::processEvents();
  // The memory list fills the client area from its top to the bottom in whole lines, inside the
  // window.
  EXPECT_EQ(ui().client->size(), QSize(401, 356));
  const QRect area = ui().ListBox2->geometry();
  EXPECT_EQ(area.left(), 8);
  EXPECT_EQ(area.width(), 385);
  EXPECT_LE(area.bottom(), 355);
  EXPECT_GT(area.bottom(), 355 - 19);
  const QSize list = ui().ListBox2->size();
  const QSize client = ui().client->size();
  form->resize(form->width() + 100, form->height() + 60);
  QApplication::processEvents();
  EXPECT_EQ(ui().ListBox2->width(), list.width() + (ui().client->width() - client.width()));
  EXPECT_EQ(ui().ListBox8->size(), ui().ListBox2->size());
  form->resize(200, 150);
  QApplication::processEvents();
  EXPECT_EQ(ui().ListBox2->size(), list);
  Close();
}

}  // namespace
}  // namespace velok::test
