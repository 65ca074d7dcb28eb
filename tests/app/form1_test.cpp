// The main window's creation and close sequences against a real settings file.
#include <sys/stat.h>

#include <QApplication>
#include <QDir>
#include <QFile>
#include <QMenu>
#include <QMenuBar>
#include <QScreen>
#include <QScrollArea>
#include <QScrollBar>
#include <QTemporaryDir>
#include <QTest>
#include <cstring>
#include <filesystem>
#include <optional>
#include <sstream>

#include "core/settingstable.h"
#include "mainwindow.h"
#include "platform/desktop/desktop.h"
#include "platform/dos/dos.h"
#include "platform/profile/profile.h"
#include "playback/sequencer.h"
#include "ui/applicationtitle.h"
#include "ui/waitpass.h"
#include "unwritable.h"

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
  // A start that finds its settings is no fresh install: the Windows folder gets no demo pieces.
  EXPECT_FALSE(dos::FileExists("C:\\WINDOWS\\DEMO.MID"));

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
      {"INDEX", "-1,-1"},  // the empty memory list and the empty Windows folder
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

TEST_F(Form1FreshTest, TheCloseWritesEveryKeyOfTheTableInItsOrder) {
  Start();
  MainWindowAccess::Timer6(*form).stop();
  std::vector<std::string> table = {"Version"};  // the fixture's, before the settings
  for (const SettingsRow& row : MainWindowAccess::SettingsRows(*form))
    table.emplace_back(row.key.name);
  ASSERT_TRUE(Close());
  std::vector<std::string> written;
  std::istringstream lines(drives.ReadFile("c/WINDOWS/VELOK.INI"));
  for (std::string line; std::getline(lines, line);)
    if (const std::size_t eq = line.find('='); eq != std::string::npos)
      written.push_back(line.substr(0, eq));
  EXPECT_EQ(written, table);
}

TEST_F(Form1Test, StoredValuesComeBackAndOnlyMusicAndArchiveBoxesAreRestored) {
  Start(
      "ZOKUSEI=0,1,1,0,0\n"
      "KAKUCHOSHI=1,1,1,1,1,1,1,0,1,0,1,1,1,1,1,1,1,1,1,1,1,1,1,1,1,1,1,1,1,1\n"
      "FILESHITEI=0\nFILENAME=*.TXT;;*.DOC;\nMEMORY=0,7,1,0,3,0,0\nALL=1\n"
      "SAISEIBAR=1\nSAISEIM=1,0,1,0,1,1,0,1\nFOLDERHIS=20\nFILEHIS=3\nLower=0\n");
  {
    EXPECT_EQ(st().filter.ExtensionPattern.str(), "*.MID;*.LZH;");
    EXPECT_EQ(st().browser.FilePattern.str(), "*.TXT;;*.DOC;");  // name-pattern mode
    EXPECT_TRUE(ui().Edit1->isVisibleTo(form.get()));
    EXPECT_EQ(st().browser.AttributeMask, 4 | 2);
    EXPECT_EQ(st().play.PlayStep, Step::Reverse);
    // Positions 6 and 7 differ, so that each mark is seen to come from its own.
    EXPECT_TRUE(ui().K7->isChecked());
    EXPECT_FALSE(ui().K8->isChecked());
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
  EXPECT_EQ(Key("SAISEIM"), "1,0,1,0,1,1,0,1");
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

TEST_F(Form1Test, APassThatStopsKeepsTheDesignedCaptionAndPosition) {
  Start("FP=100");
  ASSERT_TRUE(messages.WaitFor(1));
  EXPECT_EQ(form->windowTitle(), U("ヴェロク VELOK"));
  // The application title is the caption, so the window system appends nothing to it.
  EXPECT_EQ(ApplicationTitle(), U("ヴェロク VELOK"));
  EXPECT_EQ(form->pos(), QPoint(168, -6));
  ASSERT_TRUE(Close());
  EXPECT_EQ(Key("FP"), "100") << "the position was never read, and nobody moved the window";
}

TEST_F(Form1Test, APassThatStopsLeavesTheKeysItDidNotReadAsTheFileHoldsThem) {
  const std::string later =
      "ZOKUSEI=0,1,0,0,0\nTEMPLZH=C:\\WINDOWS\\\nFILENAME=*.XYZ\nCPATH=C:\\WINDOWS\n"
      "MEMORY=0,-1,1,0,3,0,0\nFOLDERHIS=7\nLower=0\nINDEX=2,3";
  Start("ALL=1\nSAISEIBAR=0\nFILESHITEI=x\n" + later);
  ASSERT_TRUE(messages.WaitFor(1));
  EXPECT_EQ(messages.Texts()[0], U("[velok.ini]ファイルのロード処理に失敗しました・・・"));
  // What the user changes in this run is saved, whether its key was read before the pass stopped
  // (SAISEIBAR) or not (SAISEIM).
  ui().SAISEIBAR->trigger();
  ui().RadioGroup1Item2->click();
  ASSERT_TRUE(Close());
  EXPECT_EQ(Key("ALL"), "1");
  EXPECT_EQ(Key("SAISEIBAR"), "1");
  EXPECT_EQ(Key("SAISEIM").substr(0, 2), "2,");
  EXPECT_EQ(Key("FILESHITEI"), "x");
  for (const char* key :
       {"ZOKUSEI", "TEMPLZH", "FILENAME", "CPATH", "MEMORY", "FOLDERHIS", "Lower", "INDEX"}) {
    const std::size_t at = later.find(std::string(key) + "=") + std::strlen(key) + 1;
    const std::string stored = later.substr(at, later.find('\n', at) - at);
    EXPECT_EQ(Key(key), stored) << key;
  }
  EXPECT_EQ(Key("WN"), "<missing>");
}

TEST_F(Form1Test, AClosedCopyNoLongerCountsAsRunning) {
  // The next copy may start while this process is still ending.
  QTemporaryDir runtime;
  const bool hadRuntime = qEnvironmentVariableIsSet("XDG_RUNTIME_DIR");
  const QByteArray saved = qgetenv("XDG_RUNTIME_DIR");
  qputenv("XDG_RUNTIME_DIR", runtime.path().toUtf8());
  const auto runLocks = [&runtime] {
    return QDir(runtime.path() + QStringLiteral("/velok"))
        .entryList({QStringLiteral("run-*.lock")}, QDir::Files)
        .size();
  };
  Start("TEMPLZH=C:\\WINDOWS\\");
  EXPECT_EQ(runLocks(), 1);
  ASSERT_TRUE(Close());
  EXPECT_EQ(runLocks(), 0);
  if (hadRuntime)
    qputenv("XDG_RUNTIME_DIR", saved);
  else
    qunsetenv("XDG_RUNTIME_DIR");
}

// The names of this process's threads.
QStringList ThreadNames() {
  QStringList names;
  for (const QString& task : QDir(QStringLiteral("/proc/self/task")).entryList(QDir::Dirs)) {
    QFile comm(QStringLiteral("/proc/self/task/%1/comm").arg(task));
    if (comm.open(QIODevice::ReadOnly)) names << QString::fromUtf8(comm.readAll()).trimmed();
  }
  return names;
}

// With no session bus to be found (no address given, no socket in the runtime folder) there is
// nobody to tell of the player: Qt's D-Bus connection is not even started.
TEST_F(Form1Test, WithoutASessionBusNoDBusConnectionIsStarted) {
  const QString dbusThread = QStringLiteral("QDBusConnection");
  if (ThreadNames().contains(dbusThread)) GTEST_SKIP() << "an earlier test started D-Bus";
  QTemporaryDir runtime;
  const QByteArray savedRuntime = qgetenv("XDG_RUNTIME_DIR");
  const QByteArray savedAddress = qgetenv("DBUS_SESSION_BUS_ADDRESS");
  qputenv("XDG_RUNTIME_DIR", runtime.path().toUtf8());
  qunsetenv("DBUS_SESSION_BUS_ADDRESS");
  Start();
  EXPECT_FALSE(ThreadNames().contains(dbusThread)) << ThreadNames().join(U(" ")).toStdString();
  ASSERT_TRUE(Close());
  for (const auto& [name, value] : {std::pair{"XDG_RUNTIME_DIR", savedRuntime},
                                    std::pair{"DBUS_SESSION_BUS_ADDRESS", savedAddress}}) {
    if (value.isNull())
      qunsetenv(name);
    else
      qputenv(name, value);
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

TEST_F(Form1Test, F10OpensTheMenuBar) {
  Start();
  form->show();
  form->activateWindow();
  ASSERT_TRUE(QTest::qWaitForWindowActive(form.get()));
  ASSERT_EQ(QApplication::activePopupWidget(), nullptr);
  QTest::keyClick(QApplication::focusWidget() ? QApplication::focusWidget() : form.get(),
                  Qt::Key_F10);
  QMenuBar* bar = form->menuBar();
  ASSERT_NE(bar->activeAction(), nullptr);
  EXPECT_EQ(bar->activeAction(), bar->actions().value(0));
  auto* menu = qobject_cast<QMenu*>(QApplication::activePopupWidget());
  ASSERT_NE(menu, nullptr) << "no menu open";
  EXPECT_EQ(menu, bar->actions().value(0)->menu());
  menu->close();
  form->close();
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

TEST_F(Form1Test, AWindowMadeSmallerScrollsToEveryControl) {
  Start("TEMPLZH=C:\\WINDOWS\\");
  form->show();
  form->resize(300, 250);
  QApplication::processEvents();
  auto* area = form->findChild<QScrollArea*>();
  ASSERT_NE(area, nullptr);
  EXPECT_TRUE(area->horizontalScrollBar()->isVisible());
  EXPECT_TRUE(area->verticalScrollBar()->isVisible());
  // "終了" at the lower right can be scrolled into view, and the lists keep their designed size.
  area->ensureWidgetVisible(ui().Button6);
  const QRect seen(ui().Button6->mapTo(area->viewport(), QPoint(0, 0)), ui().Button6->size());
  EXPECT_TRUE(area->viewport()->rect().contains(seen));
  EXPECT_EQ(ui().ListBox2->width(), st().layout.ListMinW);
  // Larger again, the client fills the window and the scroll bars go.
  form->resize(501, 456);
  QApplication::processEvents();
  EXPECT_FALSE(area->horizontalScrollBar()->isVisible());
  EXPECT_FALSE(area->verticalScrollBar()->isVisible());
  EXPECT_GT(ui().ListBox2->width(), st().layout.ListMinW);
}

// A home that cannot be written, or a full drive C:: every setting and list is read and shown all
// the same. At the close what cannot be written is reported, and the files stay as they were,
// with nothing left beside them.
TEST_F(Form1Test, AnUnwritableHomeShowsEverySettingAndListAndKeepsTheFiles) {
  drives.MakeDir("c/VELOK");
  dos::SetProgramFileName(drives.Host("c/VELOK/VELOK.EXE"));
  const std::string m2 = "C:\\A.MID\r\nC:\\B.MID\r\n", his = "C:\\H.MID\r\n";
  const std::string ini = MainWindowSettings(
      "MEMORY=0,-1,0,0,2,0,0\nSAISEIM=1,0,0,0,0,1,1,0\nFILEHIS=5\nINDEX=1,-1\n", DefaultSettings());
  const std::vector<std::string> folders = {"c/WINDOWS", "c/VELOK"};
  for (const bool readOnly : {true, false}) {
    SCOPED_TRACE(readOnly ? "a read-only home" : "a full drive C:");
    drives.WriteFile("c/WINDOWS/VELOK.INI", ini);
    drives.WriteFile("c/VELOK/VELOKM2.LIS", m2);
    drives.WriteFile("c/VELOK/VELOKMH.LIS", his);
    const int seen = static_cast<int>(messages.Texts().size());
    const auto told = [&] { return messages.Texts().mid(seen).join(U(" | ")); };
    {
      std::optional<WithoutPermissionOverride> asUser;
      std::optional<FullDisk> full;
      if (readOnly) {
        for (const std::string& f : folders) ASSERT_EQ(::chmod(drives.Host(f).c_str(), 0555), 0);
        asUser.emplace();
        ASSERT_NE(::mkdir(drives.Host("c/WINDOWS/probe").c_str(), 0755), 0) << "still writable";
      } else {
        full.emplace();
      }
      form = std::make_unique<TForm1>();
      EXPECT_EQ(told().toStdString(), "");
      EXPECT_EQ(Items(ui().ListBox2), U({"C:\\A.MID", "C:\\B.MID"}));
      EXPECT_EQ(ui().ComboBox1->currentIndex(), 2);
      EXPECT_EQ(st().lists.Positions[ListId::Memory], 1);
      EXPECT_EQ(st().lists.HisList, std::vector<std::string>{"C:\\H.MID"});
      EXPECT_EQ(sequencer().PlayOrder(), 1);
      EXPECT_EQ(form->windowTitle(), U("ヴェロク B-G-M 1"));

      // Changes of this run find nowhere to go; the list grows past what the full disk takes.
      ui().ListBox2->Add("C:\\MUSIC\\A NAME LONG ENOUGH TO FILL THE DISK.MID");
      ui().RadioGroup1Item2->click();
      ASSERT_TRUE(Close());
      for (const std::string& f : folders) ::chmod(drives.Host(f).c_str(), 0755);
    }
    EXPECT_TRUE(told().contains(U("[velok.ini]ファイルセーブ処理に失敗しました・・・")))
        << told().toStdString();
    EXPECT_TRUE(told().contains(U("C:\\VELOK\\VELOKM2.LIS"))) << told().toStdString();
    EXPECT_EQ(drives.ReadFile("c/WINDOWS/VELOK.INI"), ini);
    EXPECT_EQ(drives.ReadFile("c/VELOK/VELOKM2.LIS"), m2);
    EXPECT_EQ(drives.ReadFile("c/VELOK/VELOKMH.LIS"), his);
    for (const std::string& f : folders)
      for (const auto& e : std::filesystem::directory_iterator(drives.Host(f)))
        EXPECT_EQ(e.path().filename().string().find(".tmp"), std::string::npos) << e.path();
  }
}

}  // namespace
}  // namespace velok::test
