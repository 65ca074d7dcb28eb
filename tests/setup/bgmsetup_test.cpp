// The set-up window on a temporary drive map and home: what "設定" installs and registers, and
// what every way out of it leaves behind.
#include "setup/bgmsetup.h"

#include <fcntl.h>
#include <gtest/gtest.h>
#include <linux/capability.h>
#include <sys/stat.h>
#include <sys/syscall.h>
#include <unistd.h>

#include <QApplication>
#include <QPushButton>
#include <QTest>
#include <QXmlStreamReader>
#include <cstdlib>
#include <filesystem>
#include <optional>
#include <set>

#include "mainwindow.h"
#include "messages.h"
#include "platform/desktop/desktop.h"
#include "platform/progman/progman.h"
#include "tempdrives.h"
#include "ui/applicationtitle.h"

// GoogleTest finds PrintTo by argument-dependent lookup, so it has to stand in the namespace
// QString belongs to, which these macros open and close when Qt is built inside one. With it a
// failed comparison prints the text in quotes.
QT_BEGIN_NAMESPACE
inline void PrintTo(const QString& text, std::ostream* os) {
  *os << '"' << text.toStdString() << '"';
}
QT_END_NAMESPACE

namespace velok {
namespace {

namespace fs = std::filesystem;
using test::U;

// Root may write anywhere. While one of these lives, this thread obeys file permissions as any
// user does: the capabilities that override them leave its effective set, and come back after.
class ObeyPermissions {
 public:
  // Saves the thread's capability sets, then clears three bits in a copy and installs that. For a
  // capability numbered 1, cap / 32 picks word 0 and 1u << 1 is the bit removed. A thread that
  // never held these capabilities is left as it was.
  ObeyPermissions() {
    syscall(SYS_capget, &header_, saved_);
    __user_cap_data_struct lowered[2] = {saved_[0], saved_[1]};
    for (const int cap : {CAP_DAC_OVERRIDE, CAP_DAC_READ_SEARCH, CAP_FOWNER})
      lowered[cap / 32].effective &= ~(1u << (cap % 32));
    // Just the effective set is lowered. The permitted set keeps the bits, and without them there
    // the destructor could not raise the effective set again.
    syscall(SYS_capset, &header_, lowered);
  }
  ~ObeyPermissions() { syscall(SYS_capset, &header_, saved_); }
  // A copy would put the saved sets back at the end of its own life, while the first object still
  // counts on the lowered ones.
  ObeyPermissions(const ObeyPermissions&) = delete;
  ObeyPermissions& operator=(const ObeyPermissions&) = delete;

 private:
  // Pid 0 means the calling thread. Version 3 of the interface spreads the capabilities over two
  // 32-bit words, so the kernel reads and writes two data structures, which is why both arrays
  // have two elements.
  __user_cap_header_struct header_{_LINUX_CAPABILITY_VERSION_3, 0};
  __user_cap_data_struct saved_[2] = {};
};

// Gives each test its own drive map and home, and points the process environment at them before
// the test body builds a form. The environment is shared by the whole process, so the variables a
// test changes have to be cleared here or by that test.
class SetupTest : public ::testing::Test {
 protected:
  // The answer goes to the message catcher as its reply to questions. With 6 the installation goes
  // on past the folder question; SetupAnsweredNoTest passes 7, and it stops there.
  explicit SetupTest(int answer = 6) : messages(answer) {
    setenv("HOME", drives.Host("home").c_str(), 1);
    // With these two unset, the desktop folders fall back to .config and .local/share below HOME,
    // where kMenus and kApplications look. A value inherited from the developer's session would
    // send the entries outside the temporary root.
    unsetenv("XDG_CONFIG_HOME");
    unsetenv("XDG_DATA_HOME");
    setenv("XDG_DATA_DIRS", drives.Host("system").c_str(), 1);
    // The running program, its usage text and the archive module, with dates of their own.
    programFile = drives.WriteFile("c/BUILD/velok", std::string(30000, 'P'));
    ::chmod(programFile.c_str(), 0755);
    // The three files get three different times, so a copy that took the current time or another
    // file's date fails the comparison.
    SetDate(programFile, 915148800);
    SetDate(drives.WriteFile("c/BUILD/VELOK.TXT", "usage\r\n"), 946684800);
    SetDate(drives.WriteFile("c/BUILD/LHA.so", "module"), 978307200);
    dos::SetProgramFileName(programFile);
    // Opening the form replaces the application title with its own caption, as the first test
    // checks, so each test starts again from the plain title.
    SetApplicationTitle(U("ヴェロク"));
  }
  // XDG_CONFIG_HOME and XDG_DATA_HOME need no clearing here, because the next fixture's
  // constructor unsets them.
  ~SetupTest() override { unsetenv("XDG_DATA_DIRS"); }

  static void SetDate(const std::string& path, time_t when) {
    // Sets access and modification time alike, with zero nanoseconds, so that the whole seconds
    // DateOf returns compare equal.
    const timespec times[2] = {{when, 0}, {when, 0}};
    ::utimensat(AT_FDCWD, path.c_str(), times, 0);
  }
  // Gives -1 when the file cannot be examined, so a missing copy fails a date check instead of
  // matching by chance.
  static time_t DateOf(const std::string& path) {
    struct stat st {};
    return ::stat(path.c_str(), &st) == 0 ? st.st_mtime : -1;
  }
  // Every file below the temporary root, relative to it.
  std::set<std::string> Files() const {
    // A symbolic link to a file is listed like a file, and so is one whose target is gone, since
    // neither counts as a directory. The set keeps the paths sorted.
    std::set<std::string> files;
    for (const auto& e : fs::recursive_directory_iterator(drives.Root()))
      if (!e.is_directory()) files.insert(fs::relative(e.path(), drives.Root()).string());
    return files;
  }
  // Matches by plain prefix: "c/LOCKED" would also take in "c/LOCKED2/x", so end the folder with a
  // slash where a neighbour could share its start. The results are host paths; callers cut off
  // Root().size() + 1 characters to get back the relative path that ReadFile takes.
  std::vector<std::string> FilesUnder(const std::string& folder) const {
    std::vector<std::string> found;
    for (const std::string& f : Files())
      if (f.starts_with(folder)) found.push_back(drives.Host(f));
    return found;
  }
  std::string Ini() const { return drives.ReadFile("c/WINDOWS/VELOK.INI"); }
  static bool RecordsVersion(const std::string& ini) {
    return ini.find("Version=16") != std::string::npos;
  }
  QStringList Groups(TBGMSETUPForm& form) const {
    QStringList items;
    for (int i = 0; i < form.ui.ComboBox1->count(); ++i) items << form.ui.ComboBox1->itemText(i);
    return items;
  }
  // Creates groups as another program would have.
  static void Existing(std::initializer_list<const char*> groups) {
    // Each group is sent in a conversation of its own. The ASSERT_TRUE inside leaves this helper
    // alone, not the calling test, and requires it to return void.
    for (const char* g : groups) {
      progman::TDdeClientConv conv;
      conv.SetLink("PROGMAN", "PROGMAN");
      ASSERT_TRUE(conv.ExecuteMacro("[CreateGroup(" + sjis::J(g) + ")]\r\n", false));
    }
  }

  // Declared first, so the drive map exists before the constructor body writes files to it and is
  // destroyed after the other members.
  test::TempDrives drives;
  test::MessageCatcher messages;
  std::string programFile;
};

constexpr const char* kMenus = "home/.config/menus/applications-merged/";
constexpr const char* kApplications = "home/.local/share/applications/";
// The report of a finished installation into the default group. A test that installs into another
// group has to spell out its own text.
const QString kDone = U("登録完了です。\n\n[ ZORPA SOFT ]\nグループに登録しました☆☆\nお疲れ様☆☆");

TEST_F(SetupTest, OpensWithItsCaptionTheDefaultFolderAndZorpaSoftLastAndChosen) {
  // The groups must exist before the form is built, because the constructor fills the list. "zorpa
  // soft" differs from the default group in letter case alone, to show that the two are taken as
  // one.
  Existing({"Zeta", "alpha", "zorpa soft", "Beta", "ZORPA SOFT32"});
  TBGMSETUPForm form;
  EXPECT_EQ(form.windowTitle(), U("ヴェロク V1．6 インスツール"));
  EXPECT_EQ(ApplicationTitle(), U("ヴェロク V1．6 インスツール"));
  EXPECT_EQ(form.ui.Edit1->text(), U("C:\\ZORPAPRG\\VELOK"));
  const QStringList groups = Groups(form);
  EXPECT_EQ(groups.mid(groups.size() - 2), QStringList({U("ZORPA SOFT"), U("ZORPA SOFT32")}));
  EXPECT_EQ(groups.count(U("ZORPA SOFT")) + groups.count(U("zorpa soft")), 1);
  const auto byName = [](const QString& a, const QString& b) {
    return a.compare(b, Qt::CaseInsensitive) < 0;
  };
  // The last two entries are left out because their place was checked above. The order ignores
  // letter case: "alpha" must come before "Beta", which a comparison of character codes would
  // reverse.
  EXPECT_TRUE(std::is_sorted(groups.begin(), groups.end() - 2, byName))
      << groups.join(u',').toStdString();
  // "Utility" is not among the groups created above, so it shows that the list also offers names
  // nobody added here.
  EXPECT_TRUE(groups.contains(U("alpha")) && groups.contains(U("Utility")));
  EXPECT_EQ(form.ui.ComboBox1->currentText(), U("ZORPA SOFT"));

  form.ui.Edit1->setText(U("D:\\ELSEWHERE"));
  form.Button4Click();
  EXPECT_EQ(form.ui.Edit1->text(), U("C:\\ZORPAPRG\\VELOK"));
}

// "参照" opens the folder chooser titled "登録先" at the folder typed; its choice replaces it.
TEST_F(SetupTest, BrowseChoosesTheFolderInTheFolderChooser) {
  drives.MakeDir("c/GAMES/BGM");
  TBGMSETUPForm form;
  form.ui.Edit1->setText(U("C:\\GAMES\\BGM"));
  for (const char* press : {"Button1", "Button2"}) {  // "中止", then "設定"
    // Has to be arranged before Button1Click, since the chooser opens and closes within that call.
    // The press is captured by value because the callback runs later.
    test::WhenShown(QStringLiteral("TDIRVIEWForm"), [press](QWidget* chooser) {
      EXPECT_EQ(chooser->windowTitle(), U("登録先 フォルダーの参照"));
      chooser->findChild<QPushButton*>(QString::fromLatin1(press))->click();
    });
    form.Button1Click();
    // Cancelling leaves the typed text untouched. Accepting returns the path in small letters,
    // although the folder was made and typed in capitals, so even an unchanged choice is visible.
    EXPECT_EQ(form.ui.Edit1->text(),
              std::string(press) == "Button1" ? U("C:\\GAMES\\BGM") : U("c:\\games\\bgm"));
  }
}

TEST_F(SetupTest, InstallCopiesWithTheSourcesDatesRegistersAndRecordsTheVersion) {
  TBGMSETUPForm form;
  form.show();
  form.ui.Button3->click();
  // Exactly these two, in this order: the question about the missing folder, which shows the path
  // with a backslash added, then the final report.
  EXPECT_EQ(messages.Texts(),
            QStringList({U("C:\\ZORPAPRG\\VELOK\\\nフォルダーを作成します"), kDone}));
  EXPECT_FALSE(form.isVisible());
  EXPECT_TRUE(RecordsVersion(Ini()));

  const std::string installed = drives.Host("c/ZORPAPRG/VELOK/");
  EXPECT_EQ(drives.ReadFile("c/ZORPAPRG/VELOK/VELOK.EXE"), std::string(30000, 'P'));
  EXPECT_EQ(DateOf(installed + "VELOK.EXE"), 915148800);
  EXPECT_EQ(::access((installed + "VELOK.EXE").c_str(), X_OK), 0);
  EXPECT_EQ(DateOf(installed + "VELOK.TXT"), 946684800);
  EXPECT_EQ(DateOf(drives.Host("c/WINDOWS/SYSTEM/LHA.so")), 978307200);

  // The item runs the installed copy and passes the desktop's own check; the merged menu is
  // well-formed XML naming the group.
  const auto entries = FilesUnder(kApplications);
  // An ASSERT, because entries[0] is read next and an empty vector has none.
  ASSERT_EQ(entries.size(), 1u);
  const std::string entry = drives.ReadFile(entries[0].substr(drives.Root().size() + 1));
  // The line break in front anchors the key to the start of a line, so that a TryExec line cannot
  // satisfy the search.
  EXPECT_NE(entry.find("\nExec=\"" + installed + "VELOK.EXE\"\n"), std::string::npos) << entry;
  // Needs desktop-file-validate on the PATH; where it is absent, the shell returns a non-zero
  // status and this check fails.
  EXPECT_EQ(std::system(("desktop-file-validate '" + entries[0] + "' >/dev/null").c_str()), 0);
  const auto menus = FilesUnder(kMenus);
  ASSERT_EQ(menus.size(), 1u);
  QXmlStreamReader xml(
      QString::fromStdString(drives.ReadFile(menus[0].substr(drives.Root().size() + 1))));
  QStringList names;
  // atEnd() is also true after a parse error, so malformed XML ends the loop, and hasError()
  // afterwards tells the two endings apart.
  while (!xml.atEnd()) {
    xml.readNext();
    if (xml.isStartElement() && xml.name() == QLatin1String("Name")) names << xml.readElementText();
  }
  EXPECT_FALSE(xml.hasError()) << xml.errorString().toStdString();
  EXPECT_EQ(names, QStringList({U("Applications"), U("ZORPA SOFT")}));
}

// An installed program (P/bin/velok with its usage text in P/share/velok, as `cmake --install`
// and the package lay it out) is linked to, not copied, also over an earlier set-up's copies:
// the links follow its upgrades, and the entry runs VELOK.EXE with it as TryExec, so that it
// leaves the menu once the program is removed.
TEST_F(SetupTest, AnInstalledProgramIsLinkedSoThatItsUpgradesAndRemovalFollow) {
  const std::string program = drives.WriteFile("c/PREFIX/bin/velok", "installed 1");
  ::chmod(program.c_str(), 0755);
  const std::string usage = drives.WriteFile("c/PREFIX/share/velok/VELOK.TXT", "usage 1\r\n");
  const std::string module = drives.WriteFile("c/WINDOWS/LHA.so", "module 1");
  // Leftovers of a copying set-up. They must give way to links, and since their folder already
  // exists, no folder question is asked and the report is the one message.
  drives.WriteFile("c/ZORPAPRG/VELOK/VELOK.EXE", "an earlier copy");
  drives.WriteFile("c/ZORPAPRG/VELOK/VELOK.TXT", "an earlier copy");
  dos::SetProgramFileName(program);
  TBGMSETUPForm form;
  form.Button3Click();
  EXPECT_EQ(messages.Texts(), QStringList({kDone}));
  EXPECT_TRUE(RecordsVersion(Ini()));

  const std::string installed = drives.Host("c/ZORPAPRG/VELOK/");
  const std::string system = drives.Host("c/WINDOWS/SYSTEM/LHA.so");
  for (const auto& [link, target] : {std::pair{installed + "VELOK.EXE", program},
                                     {installed + "VELOK.TXT", usage},
                                     {system, module}}) {
    EXPECT_TRUE(fs::is_symlink(link)) << link;
    std::error_code ec;
    // The error_code form returns an empty path for something that is not a link, so the
    // comparison fails without an exception that would end the test early.
    EXPECT_EQ(fs::read_symlink(link, ec), target);
  }
  const auto entries = FilesUnder(kApplications);
  ASSERT_EQ(entries.size(), 1u);
  const std::string entry = drives.ReadFile(entries[0].substr(drives.Root().size() + 1));
  EXPECT_NE(entry.find("\nExec=\"" + installed + "VELOK.EXE\"\n"), std::string::npos) << entry;
  EXPECT_NE(entry.find("\nTryExec=" + installed + "VELOK.EXE\n"), std::string::npos) << entry;

  // An upgrade puts new files in place by renaming them over the old: the links name them.
  for (const std::string& file : {program, usage})
    fs::rename(drives.WriteFile(file.substr(drives.Root().size() + 1) + ".new", "version 2"), file);
  // A symbolic link holds a path, so it reaches whatever file now bears that name. A hard link or
  // a copy would still read "installed 1".
  EXPECT_EQ(drives.ReadFile("c/ZORPAPRG/VELOK/VELOK.EXE"), "version 2");
  EXPECT_EQ(drives.ReadFile("c/ZORPAPRG/VELOK/VELOK.TXT"), "version 2");
  // Removed, the program leaves nothing that runs: the file TryExec names is gone.
  fs::remove(program);
  // fs::exists follows the link, so it is false once the target is gone, even though the link
  // itself is still in the folder.
  EXPECT_FALSE(fs::exists(installed + "VELOK.EXE"));
}

TEST_F(SetupTest, AMissingParentThreeLevelsUpIsMadeOutermostFirstAfterOneQuestion) {
  TBGMSETUPForm form;
  // In Shift-JIS the second byte of both 表 and ソ is 5C, the code of the backslash. Code that split
  // the path byte by byte would cut these names in two and make the wrong folders.
  form.ui.Edit1->setText(U("C:\\表\\ソフト\\VELOK"));
  form.Button3Click();
  // One question covers all three missing levels, and the second message is the report.
  ASSERT_EQ(messages.Texts().size(), 2);
  EXPECT_EQ(messages.Texts()[0], U("C:\\表\\ソフト\\VELOK\\\nフォルダーを作成します"));
  EXPECT_TRUE(fs::is_regular_file(drives.Host("c/表/ソフト/VELOK/VELOK.EXE")));
  EXPECT_TRUE(RecordsVersion(Ini()));
}

TEST_F(SetupTest, RunningFromTheTargetFolderInAnyLetterCaseCopiesNothing) {
  // The program already lies where the installation would put it. The path typed below differs in
  // letter case alone, so the two have to be compared without regard to case to be recognised as
  // one folder.
  programFile = drives.WriteFile("c/ZORPAPRG/VELOK/VELOK.EXE", "program");
  dos::SetProgramFileName(programFile);
  TBGMSETUPForm form;
  form.ui.Edit1->setText(U("c:\\zorpaprg\\Velok"));
  form.Button3Click();
  EXPECT_EQ(messages.Texts(), QStringList({kDone}));
  // Neither the usage text nor the archive module is copied either; just the menu entry and the
  // version are written.
  EXPECT_EQ(FilesUnder("c/ZORPAPRG"), std::vector<std::string>{programFile});
  EXPECT_FALSE(fs::exists(drives.Host("c/WINDOWS/SYSTEM")));
  EXPECT_EQ(FilesUnder(kApplications).size(), 1u);
  EXPECT_TRUE(RecordsVersion(Ini()));
}

// Every way out but a finished install leaves the version unrecorded.
TEST_F(SetupTest, CancelTheCloseBoxAndANoLeaveNoVersion) {
  {
    TBGMSETUPForm form;
    form.show();
    form.ui.Button2->click();
    EXPECT_EQ(messages.Texts(), QStringList({U("インスツールを中止します。")}));
    EXPECT_FALSE(form.isVisible());
  }
  {
    TBGMSETUPForm form;
    form.show();
    form.close();
    EXPECT_FALSE(form.isVisible());
    // The catcher keeps its messages for the whole test, so the count of 1 is still the notice
    // from the first form.
    EXPECT_EQ(messages.Texts().size(), 1) << "the close box says nothing";
  }
  EXPECT_FALSE(RecordsVersion(Ini()));
  EXPECT_TRUE(FilesUnder(kApplications).empty());
}

class SetupAnsweredNoTest : public SetupTest {
 protected:
  SetupAnsweredNoTest() : SetupTest(7) {}
};

TEST_F(SetupAnsweredNoTest, NoToTheFolderQuestionMakesNothingAndRecordsNothing) {
  TBGMSETUPForm form;
  form.show();
  form.Button3Click();
  EXPECT_EQ(messages.Texts(), QStringList({U("C:\\ZORPAPRG\\VELOK\\\nフォルダーを作成します")}));
  // After a No the window stays open with its install button, so another folder can be tried.
  EXPECT_TRUE(form.ui.Button3->isVisible());
  EXPECT_FALSE(fs::exists(drives.Host("c/ZORPAPRG")));
  EXPECT_FALSE(RecordsVersion(Ini()));
  EXPECT_TRUE(FilesUnder(kApplications).empty());
}

TEST_F(SetupTest, AReadOnlyTargetCannotTakeTheProgramAndNoGroupIsMade) {
  drives.MakeDir("c/LOCKED");
  ::chmod(drives.Host("c/LOCKED").c_str(), 0555);
  TBGMSETUPForm form;
  form.show();
  form.ui.Edit1->setText(U("C:\\LOCKED"));
  {
    // Lowered for the click alone. Run as root without this, the program would be created despite
    // the 0555 mode and the test would fail.
    ObeyPermissions asAnyUser;
    form.Button3Click();
  }
  EXPECT_EQ(messages.Texts(), QStringList({U("ファイル C:\\LOCKED\\VELOK.EXE を作成できません")}));
  EXPECT_TRUE(form.ui.Button3->isVisible());
  // The copy comes before the group is registered, so a failed copy leaves no menu behind.
  EXPECT_TRUE(FilesUnder(kMenus).empty());
  EXPECT_TRUE(FilesUnder("c/LOCKED").empty());
  EXPECT_FALSE(RecordsVersion(Ini()));
}

TEST_F(SetupTest, EachFailureSaysSoAndLeavesTheWindowReady) {
  struct Case {
    const char* what;
    std::function<void(TBGMSETUPForm&)> arrange;
    const char* message;
    const char* lockedFolder = nullptr;  // a menu folder that cannot be written meanwhile
  };
  // The cases share one drive map and environment, so their order matters. "No menu folders" sets
  // XDG_DATA_HOME, and the cases after it unset it again; the file put in place of the SYSTEM
  // folder is still there for the last case and at the end of the test.
  const std::vector<Case> cases = {
      {"no group", [](TBGMSETUPForm& f) { f.ui.ComboBox1->setEditText({}); },
       "グループ名を設定して下さい。"},
      {"no folder", [](TBGMSETUPForm& f) { f.ui.Edit1->clear(); }, "フォルダーを設定して下さい。"},
      {"an unmapped drive", [](TBGMSETUPForm& f) { f.ui.Edit1->setText(U("Q:\\VELOK")); },
       "[ Q:\\ ]\nフォルダーの作成に失敗しました・・・"},
      {"a group that cannot be stored", [](TBGMSETUPForm&) {}, "DDE:送信に失敗しました・・・",
       "home/.local/share/desktop-directories"},
      {"an item that cannot be stored", [](TBGMSETUPForm&) {},
       "DDE:アイコン登録に失敗しました・・・", kApplications},
      {"no menu folders",
       [this](TBGMSETUPForm&) {
         // A regular file stands where the data folder should be, so no folder can be made below
         // it.
         setenv("XDG_DATA_HOME", drives.WriteFile("not-a-folder", "x").c_str(), 1);
       },
       "DDE:オープンに失敗しました・・・"},
      {"a file where the archive module's folder goes",
       [this](TBGMSETUPForm&) {
         unsetenv("XDG_DATA_HOME");
         fs::remove_all(drives.Host("c/WINDOWS/SYSTEM"));
         drives.WriteFile("c/WINDOWS/SYSTEM", "mine");
       },
       "ファイル C:\\WINDOWS\\SYSTEM\\LHA.so を作成できません"},
      {"no usage text",
       [this](TBGMSETUPForm&) {
         unsetenv("XDG_DATA_HOME");
         // SYSTEM is still a plain file from the case before, yet the usage text is what gets
         // reported, so that file is opened before the archive module is written.
         fs::remove(drives.Host("c/BUILD/VELOK.TXT"));
       },
       "ファイル C:\\BUILD\\VELOK.TXT は開けません"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    TBGMSETUPForm form;
    form.show();
    c.arrange(form);
    const int beeps = desktop::BeepCount();
    const int before = messages.Texts().size();
    // Optional, so that permissions are enforced just for the cases that lock a folder.
    std::optional<ObeyPermissions> asAnyUser;
    if (c.lockedFolder) {
      drives.MakeDir(c.lockedFolder);
      ::chmod(drives.Host(c.lockedFolder).c_str(), 0555);
      asAnyUser.emplace();
    }
    form.Button3Click();
    // Capabilities and folder mode are put back before the checks, because ASSERT_GT may leave the
    // test, and later cases have to write to these folders.
    asAnyUser.reset();
    if (c.lockedFolder) ::chmod(drives.Host(c.lockedFolder).c_str(), 0755);
    ASSERT_GT(messages.Texts().size(), before);
    EXPECT_EQ(messages.Texts().back(), U(c.message));
    EXPECT_TRUE(form.ui.Button3->isVisible());
    EXPECT_TRUE(form.isVisible());
    // A beep goes with the two missing inputs and with no other failure. The cases are told apart
    // by the start of their description, so renaming one of those two changes what is expected
    // here.
    EXPECT_EQ(desktop::BeepCount() > beeps, std::string(c.what).starts_with("no group") ||
                                                std::string(c.what).starts_with("no folder"));
    EXPECT_FALSE(RecordsVersion(Ini()));
  }
  EXPECT_EQ(drives.ReadFile("c/WINDOWS/SYSTEM"), "mine");
}

// The program's paths hold 255 bytes: a folder that needs more is refused before anything is
// made, rather than cut to a folder above it, as the extraction-folder dialog refuses one; a
// folder that just fits is installed into.
TEST_F(SetupTest, AFolderLongerThanThePathsHoldIsRefusedAndOneThatFitsIsTaken) {
  const std::string a(120, 'A');
  // With the drive, both names and the closing backslash, 150 gives 3 + 120 + 1 + 150 + 1 = 275
  // bytes and is refused, while 130 gives exactly 255 and fits. The refused length goes first: the
  // other one creates the outer folder and records the version, and the refusal checks that
  // neither exists.
  for (const std::size_t tail : {150u, 130u}) {
    const std::string b(tail, 'B');
    const std::string folder = "C:\\" + a + "\\" + b + "\\";
    SCOPED_TRACE(folder.size());
    TBGMSETUPForm form;
    form.show();
    form.ui.Edit1->setText(QString::fromStdString("C:\\" + a + "\\" + b));
    // Messages pile up over both passes, so each pass looks just at those after this count.
    const int before = messages.Texts().size();
    form.Button3Click();
    if (folder.size() > 255) {
      EXPECT_EQ(messages.Texts().mid(before), QStringList({U("[  ]\nデータが不正です")}))
          << "the message has no room for the folder";
      EXPECT_FALSE(fs::exists(drives.Host("c/" + a)));
      EXPECT_TRUE(form.ui.Button3->isVisible());
      EXPECT_TRUE(FilesUnder(kApplications).empty());
      EXPECT_FALSE(RecordsVersion(Ini()));
    } else {
      EXPECT_EQ(messages.Texts().mid(before).size(), 2) << "the question and the report";
      EXPECT_TRUE(fs::is_regular_file(drives.Host("c/" + a + "/" + b + "/VELOK.EXE")));
      EXPECT_TRUE(RecordsVersion(Ini()));
    }
  }
}

// Tab goes round the controls a user can see and press, each in turn, and to none other.
TEST_F(SetupTest, TabVisitsOnlyTheControlsOnShow) {
  TBGMSETUPForm form;
  form.show();
  // focusWidget() returns null while no window of the application is active, so the form has to be
  // active before the walk begins.
  QApplication::setActiveWindow(&form);
  ASSERT_TRUE(QTest::qWaitForWindowActive(&form));
  form.ui.Edit1->setFocus();
  std::vector<QString> visited;
  // Twelve steps are two rounds of six controls. The name is noted before Tab is pressed, so entry
  // 0 is Edit1 and entry 6 shows that the focus came back to it.
  for (int i = 0; i < 12; ++i) {
    QWidget* focus = QApplication::focusWidget();
    ASSERT_NE(focus, nullptr);
    visited.push_back(focus->objectName());
    QTest::keyClick(focus, Qt::Key_Tab);
  }
  const std::vector<QString> round = {U("Edit1"),     U("Button1"), U("Button4"),
                                      U("ComboBox1"), U("Button3"), U("Button2")};
  EXPECT_EQ(std::vector<QString>(visited.begin(), visited.begin() + 6), round);
  EXPECT_EQ(std::vector<QString>(visited.begin() + 6, visited.end()), round);
}

TEST_F(SetupTest, WithoutProgramManagerTheGroupListIsEmptyAndANameCanBeTyped) {
  // A file in place of the configuration folder makes fetching the group names fail. It matters
  // just while the form is built and is unset right after, so the installation further down can
  // write its menu.
  setenv("XDG_CONFIG_HOME", drives.WriteFile("not-a-folder", "x").c_str(), 1);
  TBGMSETUPForm form;
  unsetenv("XDG_CONFIG_HOME");
  EXPECT_EQ(messages.Texts(), QStringList({U("グループ名の取得に失敗しました・・・")}));
  EXPECT_EQ(form.ui.ComboBox1->count(), 0);
  // With no group to choose, the box keeps the text it was laid out with, its own object name.
  EXPECT_EQ(form.ui.ComboBox1->currentText(), U("ComboBox1"));

  // A hostile name typed by hand is sent as typed and stays a name.
  form.ui.ComboBox1->setEditText(U("../../x)][AddItem(evil)]"));
  form.Button3Click();
  EXPECT_EQ(
      messages.Texts().back(),
      U("登録完了です。\n\n[ ../../x)][AddItem(evil)] ]\nグループに登録しました☆☆\nお疲れ様☆☆"));
  for (const std::string& f : Files()) {
    const bool expected = f.starts_with("c/") || f.starts_with(kMenus) ||
                          f.starts_with(kApplications) ||
                          f.starts_with("home/.local/share/desktop-directories/") ||
                          f.starts_with("home/.local/share/icons/") || f == "not-a-folder";
    EXPECT_TRUE(expected) << f;
  }
  EXPECT_EQ(FilesUnder(kApplications).size(), 1u);
}

}  // namespace
}  // namespace velok
