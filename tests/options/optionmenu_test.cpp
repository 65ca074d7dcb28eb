// The option and help menus on the main window: the shared toggle and the settings it feeds, the
// hidden-folder option in both folder views, the work-folder dialog (with the folder chooser
// behind "参照") and its prompt at start-up, the about box, the usage text.
#include <sys/stat.h>
#include <unistd.h>
#include <QApplication>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QStandardPaths>
#include <QTimer>
#include <QTreeWidget>
#include <filesystem>
#include <optional>
#include <regex>

#include "browser/folderchooser.h"
#include "browser/navigation.h"
#include "cp932text.h"
#include "dialogs/aboutbox.h"
#include "dialogs/dirset.h"
#include "mainwindow.h"
#include "options/optionmenu.h"
#include "platform/dos/atomicfile.h"
#include "platform/dos/dos.h"
#include "platform/profile/profile.h"
#include "scopedenv.h"
#include "standindesktop.h"
#include "ui/appicon.h"
#include "ui/listbox.h"

namespace velok::test {
namespace {

namespace fs = std::filesystem;
using dialogs::TDIRSETForm;

// Reads the stored settings instead of the window's state. The default "<missing>" makes an absent
// key stand out in a failed comparison.
std::string Key(const std::string& key) {
  return profile::GetPrivateProfileString("system", key, "<missing>", 998, "VELOK.INI");
}

// Every item text of the tree, in display order.
QStringList TreeTexts(const QTreeWidget* tree) {
  QStringList texts;
  // A std::function, because the lambda has to call itself through the captured name. A folder's
  // text is added before those of its children, so a subfolder follows its parent in the result.
  std::function<void(const QTreeWidgetItem*)> walk = [&](const QTreeWidgetItem* item) {
    texts << item->text(0);
    for (int i = 0; i < item->childCount(); ++i) walk(item->child(i));
  };
  for (int i = 0; i < tree->topLevelItemCount(); ++i) walk(tree->topLevelItem(i));
  return texts;
}

class OptionMenuTest : public MainWindowTest {
 protected:
  // Runs before the test body, so the program's folder exists and its path is set before Start.
  // This folder is also why VELOK appears in the folder lists expected below.
  OptionMenuTest() {
    drives.MakeDir("c/VELOK");
    dos::SetProgramFileName(drives.Host("c/VELOK/VELOK.EXE"));
  }
};

// The last six SAISEIM values flip from 0,0,0,1,1,0 to 1,1,1,0,0,1, while the leading 3,1 stays.
// K6 belongs to the other key, where the sixth MEMORY value goes from 1 to 0.
TEST_F(OptionMenuTest, EachMarkTogglesAndIsKeptInTheSettings) {
  Start("SAISEIM=3,1,0,0,0,1,1,0\nMEMORY=1,-1,0,1,0,1,1");
  for (QAction* item :
       {ui().Start1, ui().Start2, ui().KC, ui().K7, ui().K8, ui().LZHEND1, ui().K6}) {
    // The marks do not all start in the same state, so each is compared with its own earlier
    // value.
    const bool before = item->isChecked();
    item->trigger();
    EXPECT_NE(item->isChecked(), before) << item->objectName().toStdString();
  }
  // The settings are read back only after the window has closed.
  ASSERT_TRUE(Close());
  EXPECT_EQ(Key("SAISEIM"), "3,1,1,1,1,0,0,1");
  EXPECT_EQ(Key("MEMORY"), "1,-1,0,1,0,0,1");
}

TEST_F(OptionMenuTest, AClickWhileTheMenuIsBusyOrSettingsAreRestoredChangesNothing) {
  Start("SAISEIM=3,1,0,0,0,1,1,0");
  // A click that arrives while another one is being handled.
  QTimer::singleShot(0, form.get(), [this] { ui().Start2->trigger(); });
  // The queued click can arrive during this call only if handling the first one lets pending
  // events run.
  ui().Start1->trigger();
  EXPECT_TRUE(ui().Start1->isChecked());
  EXPECT_FALSE(ui().Start2->isChecked()) << "the second click was not ignored";
  EXPECT_FALSE(st().run.MenuBusy);
  // The same action must work now, which shows that the earlier click was refused because of its
  // timing.
  ui().Start2->trigger();
  EXPECT_TRUE(ui().Start2->isChecked()) << "the menu stays busy";
  // While start-up sets the marks.
  st().run.RestoringSettings = true;
  ui().KC->trigger();
  // The test set this flag by hand, so it also has to clear it.
  st().run.RestoringSettings = false;
  EXPECT_FALSE(ui().KC->isChecked());
}

// The play chain reads the marks from the state: whoever changes a mark (the settings pass, a
// click, a click the handler refuses, the program itself), the state holds what the widget shows.
TEST_F(OptionMenuTest, ThePlayMarksAndTheStateAgreeAfterEveryChange) {
  Start("SAISEIM=3,1,0,1,1,0,1,1\nSAISEIBAR=1");
  const PlayOptions& options = st().play.Options;
  const struct {
    const char* name;
    QAction* item;
    const bool& flag;
  } marks[] = {{"Start1", ui().Start1, options.AutoStart},
               {"Start2", ui().Start2, options.MinimizeOnPlay},
               {"KC", ui().KC, options.FollowExtensionBoxes},
               {"K7", ui().K7, options.ExtractMusicOnly},
               {"LZHEND1", ui().LZHEND1, options.StopAtArchiveEnd},
               {"K8", ui().K8, options.DeleteExtracted},
               {"SAISEIBAR", ui().SAISEIBAR, options.ShowPlayBar}};
  EXPECT_TRUE(options.Endless);
  EXPECT_EQ(ui().CheckBox1->isChecked(), options.Endless);
  for (const auto& m : marks) {
    SCOPED_TRACE(m.name);
    EXPECT_EQ(m.item->isChecked(), m.flag) << "after the settings pass";
    const bool before = m.flag;
    m.item->trigger();
    EXPECT_NE(m.flag, before) << "a click";
    EXPECT_EQ(m.item->isChecked(), m.flag);
    st().run.MenuBusy = true;
    m.item->trigger();
    st().run.MenuBusy = false;
    EXPECT_NE(m.flag, before) << "a refused click keeps the mark and the state";
    EXPECT_EQ(m.item->isChecked(), m.flag);
    m.item->setChecked(before);
    EXPECT_EQ(m.flag, before) << "the program's own change";
  }
  ui().CheckBox1->click();
  EXPECT_FALSE(options.Endless);
  ui().CheckBox1->setChecked(true);
  EXPECT_TRUE(options.Endless);
}

// The close collects the play marks and positions from the state, whatever the widgets show.
TEST_F(OptionMenuTest, TheCloseKeepsThePlayMarksAndPositionsAsTheStateHoldsThem) {
  Start("SAISEIM=3,1,0,0,0,1,1,0\nINDEX=-1,-1");
  PlayOptions& options = st().play.Options;
  options.Endless = false;
  options.MinimizeOnPlay = true;
  options.FollowExtensionBoxes = true;
  options.ExtractMusicOnly = false;
  options.StopAtArchiveEnd = true;
  st().lists.Positions[ListId::Memory] = 3;
  st().lists.Positions[ListId::Files] = 2;
  ASSERT_TRUE(ui().CheckBox1->isChecked());
  ASSERT_TRUE(Close());
  EXPECT_EQ(Key("SAISEIM"), "3,0,0,1,1,0,1,1");
  EXPECT_EQ(Key("INDEX"), "3,2");
}

TEST_F(OptionMenuTest, HiddenFolderOptionRedrawsBothFolderViews) {
  // The leading dot is what makes this folder hidden, as is usual on Unix.
  drives.MakeDir("c/MUSIC/.secret/deep");
  drives.MakeDir("c/MUSIC/visible");
  Start("CPATH=C:\\MUSIC\nDirNo=1\nMEMORY=1,-1,0,1,0,0,1");
  ASSERT_FALSE(ui().K6->isChecked());
  // The tree is listed depth first, so VISIBLE comes straight after its parent MUSIC and before
  // VELOK.
  EXPECT_EQ(TreeTexts(ui().Outline1), U({"C:\\", "MUSIC", "VISIBLE", "VELOK", "WINDOWS"}));

  // On: the folder on show lists its hidden subfolder in both views, and stays the folder.
  ui().K6->trigger();
  EXPECT_EQ(Items(ui().ListBox1), U({"C:\\", "MUSIC", ".SECRET", "VISIBLE"}));
  // Exactly one match, so the redraw must neither miss the folder nor add it twice.
  EXPECT_EQ(TreeTexts(ui().Outline1).filter(U(".SECRET")).size(), 1);
  EXPECT_EQ(ui().Outline1->currentItem()->text(0), U("MUSIC"));
  EXPECT_EQ(st().browser.CurrentFolder.str(), "C:\\MUSIC");

  // Off inside the hidden folder: both views go to the drive root, which lists its files.
  navigation().GoToPath("C:\\MUSIC\\.SECRET");
  // The step below means something only if the window really stands in the hidden folder.
  ASSERT_EQ(st().browser.CurrentFolder.str(), "C:\\MUSIC\\.SECRET");
  ui().K6->trigger();
  EXPECT_EQ(st().browser.CurrentFolder.str(), "C:\\");
  EXPECT_EQ(Items(ui().ListBox1), U({"C:\\", "MUSIC", "VELOK", "WINDOWS"}));
  EXPECT_EQ(TreeTexts(ui().Outline1), U({"C:\\", "MUSIC", "VELOK", "WINDOWS"}));
  EXPECT_EQ(st().browser.ListFolder.str(), "C:\\");
  // Leaving a folder that has just become hidden must not raise a message.
  EXPECT_TRUE(messages.Texts().isEmpty()) << messages.Texts().join(U(" | ")).toStdString();
}

TEST_F(OptionMenuTest, StartUpWithoutAWorkFolderAsksForOne) {
  drives.MakeDir("c/OLD");
  // Missing, none, gone, the marker.
  for (const char* stored : {"", "\\", "C:\\GONE\\", "@@@@@\\"}) {
    SCOPED_TRACE(stored);
    // Set inside the dialog's handler and awaited below before it goes out of scope, since the
    // handler holds it by reference.
    bool asked = false;
    // Registered before Start, because the dialog comes up as part of starting.
    WhenShown(QStringLiteral("TDIRSETForm"), [&asked](QWidget* w) {
      auto& dirset = static_cast<TDIRSETForm&>(*w);
      asked = true;
      EXPECT_EQ(dirset.windowTitle(), U("解凍先フォルダーの設定変更"));
      // The suggested folder is the same for all four stored values.
      EXPECT_EQ(dirset.ui.Edit1->text(), U("C:\\ZORPATMP\\TEMPLZH"));
      dirset.ui.Edit1->setText(U("C:\\OLD"));
      dirset.ui.Button4->click();
    });
    // Automatic and minimized start are on, and neither happens on this start.
    Start(std::string("TEMPLZH=") + stored + "\nSAISEIM=3,1,1,1,0,1,1,0");
    EXPECT_FALSE(timers().Timer1.isActive());
    EXPECT_FALSE(form->isMinimized());
    ASSERT_TRUE(WaitUntil([&] { return asked && st().play.WorkFolder.str() == "C:\\OLD\\"; }));
    // Ends this start before the settings are read and the next row starts again with another
    // stored value.
    ASSERT_TRUE(Close());
    EXPECT_EQ(Key("TEMPLZH"), "C:\\OLD\\");
  }
}

TEST_F(OptionMenuTest, WorkFolderCommandReachesTheFolderChooser) {
  drives.MakeDir("c/MUSIC/SUB");
  Start();
  // Only prepares the handler; it runs when the menu command at the end of the test shows the
  // dialog. Everything that happens inside the dialog therefore has to be set up here.
  WhenShown(QStringLiteral("TDIRSETForm"), [](QWidget* w) {
    auto& dirset = static_cast<TDIRSETForm&>(*w);
    EXPECT_EQ(dirset.ui.Edit1->text(), U("C:\\WINDOWS\\"));
    // The chooser opens at the folder typed; what it chooses is typed in.
    dirset.ui.Edit1->setText(U("C:\\MUSIC\\SUB"));
    // Nested because the chooser is opened from within the dialog. It is registered before the
    // click on Button2, which returns only when the chooser is done, as the check right after it
    // relies on.
    WhenShown(QStringLiteral("TDIRVIEWForm"), [](QWidget* c) {
      auto& chooser = static_cast<TDIRVIEWForm&>(*c);
      EXPECT_EQ(chooser.windowTitle(), U("解凍先 フォルダーの参照"));
      EXPECT_EQ(chooser.ui.Label2->text(), U("c:\\music\\sub"));
      chooser.ui.Button2->click();
    });
    dirset.ui.Button2->click();
    EXPECT_EQ(dirset.ui.Edit1->text(), U("c:\\music\\sub"));
    // Cancelled, it leaves the text as it was.
    dirset.ui.Edit1->setText(U("C:\\MUSIC"));
    WhenShown(QStringLiteral("TDIRVIEWForm"),
              [](QWidget* c) { static_cast<TDIRVIEWForm*>(c)->ui.Button1->click(); });
    dirset.ui.Button2->click();
    EXPECT_EQ(dirset.ui.Edit1->text(), U("C:\\MUSIC"));
    // Typed in lower case and without a closing backslash; the registered folder below comes out
    // as C:\MUSIC\SUB\.
    dirset.ui.Edit1->setText(U("c:\\music\\sub"));
    dirset.ui.Button4->click();
  });
  ui().TEMPLZH1->trigger();
  EXPECT_EQ(st().play.WorkFolder.str(), "C:\\MUSIC\\SUB\\");
  EXPECT_EQ(messages.Texts().back(), U("[ C:\\MUSIC\\SUB\\ ]\nフォルダーを登録しました"));
}

// The program's folder is refused as the work folder; the one set stays.
TEST_F(OptionMenuTest, WorkFolderCommandRefusesTheProgramsFolder) {
  Start();
  WhenShown(QStringLiteral("TDIRSETForm"), [this](QWidget* w) {
    auto& dirset = static_cast<TDIRSETForm&>(*w);
    dirset.ui.Edit1->setText(U("C:\\VELOK"));
    dirset.ui.Button4->click();
    EXPECT_TRUE(dirset.isVisible());
    EXPECT_EQ(messages.Texts().back(), U("[ C:\\VELOK\\ ]\nデータが不正です"));
    dirset.ui.Button3->click();
  });
  ui().TEMPLZH1->trigger();
  EXPECT_EQ(st().play.WorkFolder.str(), "C:\\WINDOWS\\");
  ASSERT_TRUE(Close());
  EXPECT_EQ(Key("TEMPLZH"), "C:\\WINDOWS\\");
}

TEST_F(OptionMenuTest, VersionCommandShowsTheAboutBox) {
  // Set before the start, because the picture in the about box is compared with the application's
  // icon at 32 by 32.
  QApplication::setWindowIcon(AppIcon());
  Start();
  // If the box never appeared, the checks in the handler would not run and the test would pass
  // unnoticed; this flag prevents that.
  bool shown = false;
  WhenShown(QStringLiteral("TAboutBox"), [&shown](QWidget* w) {
    auto& ui = static_cast<dialogs::TAboutBox*>(w)->ui;
    shown = true;
    EXPECT_EQ(w->windowTitle(), U("ヴェロク バージョン情報"));
    EXPECT_EQ(ui.ProductName->text(), U("ProductName VELOK.EXE (ヴェロク)"));
    EXPECT_EQ(ui.Version->text(), U("Version 1.6"));
    EXPECT_EQ(ui.Comment0->text(), U("BGM専用音楽ﾌｧｲﾙ連続再生ﾂｰﾙ。"));
    EXPECT_EQ(ui.Comment1->text(), U("*.WAV;*.MID;*.RMIﾌｧｲﾙ対応。"));
    EXPECT_FALSE(ui.ProgramIcon->pixmap().isNull());
    EXPECT_EQ(ui.ProgramIcon->pixmap().toImage(),
              QApplication::windowIcon().pixmap(32, 32).toImage());
    ui.Button1->click();
  });
  ui().help2->trigger();
  EXPECT_TRUE(shown);
}

// "使い方..." on a desktop of the test's own, whose text editor records its arguments.
class UsageTextTest : public OptionMenuTest {
 protected:
  std::optional<StandInDesktop> desktop;
};

TEST_F(UsageTextTest, OpensTheUsageTextBesideTheProgramOrSaysWhyNot) {
  const QString failure = U("使い方：[ C:\\VELOK\\VELOK.TXT ]\nファイルを開けませんでした・・・");
  enum class Editor { Ready, Broken, None };
  const struct {
    const char* what;
    bool present;
    Editor editor;
    bool reported;
  } cases[] = {
      {"opened", true, Editor::Ready, false},
      {"the editor cannot start", true, Editor::Broken, true},
      {"no editor for text", true, Editor::None, true},
      {"no usage text", false, Editor::Ready, true},
  };
  Start();
  for (const auto& c : cases) {
    SCOPED_TRACE(c.what);
    desktop.reset();
    desktop.emplace(drives);
    if (c.editor == Editor::Broken) desktop->BreakEditor();
    if (c.editor == Editor::None) desktop->RemoveEditor();
    fs::remove(drives.Host("c/VELOK/VELOK.TXT"));
    if (c.present) drives.WriteFile("c/VELOK/VELOK.TXT", "usage\r\n");
    const int seen = static_cast<int>(messages.Texts().size());
    ui().help1->trigger();
    if (!c.reported) {
      ASSERT_TRUE(WaitUntil([&] { return fs::exists(desktop->EditorRecord()); }));
      EXPECT_EQ(drives.ReadFile("desktop/editor-opened"), drives.Host("c/VELOK/VELOK.TXT") + "\n");
      EXPECT_FALSE(messages.WaitFor(seen + 1, 300));
    } else {
      ASSERT_TRUE(messages.WaitFor(seen + 1, 10000));
      EXPECT_EQ(messages.Texts()[seen], failure);
    }
  }
}

// The usage text as it ships is Shift-JIS with CR LF; the desktop's editor is given its text as
// UTF-8 with LF line ends, in a folder of the user's own (the runtime folder, else the cache
// folder), and VELOK.TXT stays as it is. Its name is still the one a failure names.
TEST_F(UsageTextTest, TheEditorIsGivenTheUsageTextAsUtf8InAFolderOfTheUsersOwn) {
  const std::string shipped = *dos::ReadHostFile(VELOK_USAGE_TEXT);
  bool cp932 = false;
  const std::string expected =
      std::regex_replace(FromCp932(shipped, cp932), std::regex("\r\n"), "\n");
  ASSERT_TRUE(cp932);
  ASSERT_NE(expected.find("使い方"), std::string::npos);
  Start();
  drives.WriteFile("c/VELOK/VELOK.TXT", shipped);
  const struct {
    const char* what;
    bool runtime;  // XDG_RUNTIME_DIR names a folder
    std::string folder;
  } cases[] = {{"the runtime folder", true, drives.Host("run/velok")},
               {"no runtime folder: the cache folder", false, drives.Host("cache/velok")}};
  for (const auto& c : cases) {
    SCOPED_TRACE(c.what);
    desktop.reset();
    desktop.emplace(drives);
    ScopedEnv env;
    drives.MakeDir("run");
    env.Set("XDG_RUNTIME_DIR", c.runtime ? drives.Host("run").c_str() : nullptr);
    env.Set("XDG_CACHE_HOME", drives.Host("cache").c_str());
    fs::create_directories(drives.Host("cache"));
    fs::remove(desktop->EditorRecord());
    ui().help1->trigger();
    ASSERT_TRUE(WaitUntil([&] { return fs::exists(desktop->EditorRecord()); }));
    const std::string handed = drives.ReadFile("desktop/editor-opened");
    EXPECT_EQ(handed, c.folder + "/VELOK.TXT\n");
    const std::string text = *dos::ReadHostFile(handed.substr(0, handed.size() - 1));
    EXPECT_TRUE(QString::fromUtf8(text).toUtf8().toStdString() == text) << "not UTF-8";
    EXPECT_TRUE(text == expected) << "not the text of VELOK.TXT";
    struct stat st {};
    ASSERT_EQ(::lstat(c.folder.c_str(), &st), 0);
    EXPECT_TRUE(S_ISDIR(st.st_mode));
    EXPECT_EQ(st.st_mode & 0777, 0700u);
    EXPECT_EQ(st.st_uid, ::getuid());
    EXPECT_EQ(drives.ReadFile("c/VELOK/VELOK.TXT"), shipped);
  }
  EXPECT_TRUE(messages.Texts().isEmpty()) << messages.Texts().join(U(" | ")).toStdString();

  // Where the rendering cannot be opened, the failure names VELOK.TXT beside the program: with
  // no editor at all, and with only an editor that runs in a terminal when no terminal emulator
  // is there (GLib's list of them).
  ScopedEnv env;
  env.Set("XDG_RUNTIME_DIR", drives.Host("run").c_str());
  bool terminal = false;
  for (const char* emulator :
       {"xdg-terminal-exec", "kgx", "gnome-terminal", "mate-terminal", "xfce4-terminal", "tilix",
        "konsole", "nxterm", "color-xterm", "rxvt", "dtterm", "xterm"})
    terminal = terminal || !QStandardPaths::findExecutable(QString::fromLatin1(emulator)).isEmpty();
  for (const bool terminalOnly : {false, true}) {
    SCOPED_TRACE(terminalOnly ? "only a terminal editor" : "no editor");
    if (terminalOnly && terminal) continue;  // the editor would start in that terminal
    desktop.reset();
    desktop.emplace(drives);
    if (terminalOnly)
      desktop->MakeEditorTerminalOnly();
    else
      desktop->RemoveEditor();
    fs::remove(desktop->EditorRecord());
    const auto seen = messages.Texts().size();
    ui().help1->trigger();
    ASSERT_TRUE(messages.WaitFor(static_cast<int>(seen) + 1, 10000));
    EXPECT_EQ(messages.Texts()[seen],
              U("使い方：[ C:\\VELOK\\VELOK.TXT ]\nファイルを開けませんでした・・・"));
    EXPECT_FALSE(fs::exists(desktop->EditorRecord()));
  }
}

}  // namespace
}  // namespace velok::test
