// Program Manager's exchange over the desktop menu's files, in a temporary home.
#include "platform/progman/progman.h"

#include <gtest/gtest.h>

#include <QPainter>
#include <QPixmap>
#include <QXmlStreamReader>
#include <cstdlib>
#include <filesystem>
#include <set>

#include "platform/dos/atomicfile.h"
#include "platform/sjis/sjis.h"
#include "tempdrives.h"

namespace velok::progman {
namespace {

namespace fs = std::filesystem;
using sjis::J;

// Each test sends commands as DDE conversations and then reads the files they left below the
// temporary root.
class ProgmanTest : public ::testing::Test {
 protected:
  // With both XDG home variables unset, the folders default to .config and .local/share below
  // HOME, which the paths in kMenus, kDirectories and kApplications count on. XDG_DATA_DIRS points
  // into the temporary root as well, so that an icon installed on the machine cannot change a
  // result.
  void SetUp() override {
    home = drives.Root() + "/home";
    fs::create_directories(home);
    setenv("HOME", home.c_str(), 1);
    unsetenv("XDG_CONFIG_HOME");
    unsetenv("XDG_DATA_HOME");
    setenv("XDG_DATA_DIRS", (drives.Root() + "/system").c_str(), 1);
    program = drives.WriteFile("c/ZORPAPRG/VELOK/VELOK.EXE", "program");
  }
  void TearDown() override {
    unsetenv("XDG_DATA_DIRS");
    // The icon is set for the whole process, so one left behind would make the next test's AddItem
    // write icon files.
    SetProgramIcon(QIcon());
  }

  // One execute on a conversation of its own, as the set-up sends it.
  static bool Send(const std::string& command) {
    // The conversation ends with this function. The group an item goes into must therefore be
    // remembered between conversations, since CreateGroup and AddVelok each use their own.
    TDdeClientConv conv;
    // In manual mode SetLink only names the partner and OpenLink makes the connection, so a
    // refusal shows in the step where it happens.
    conv.ConnectMode = TDataMode::ddeManual;
    return conv.SetLink("PROGMAN", "PROGMAN") && conv.OpenLink() &&
           conv.ExecuteMacro(command + "\r\n", false);
  }
  static bool CreateGroup(const std::string& utf8) {
    return Send("[CreateGroup(" + J(utf8) + ")]");
  }
  static bool AddVelok() {
    return Send("[AddItem(C:\\ZORPAPRG\\VELOK\\VELOK.EXE," + J("\"ヴェロク B-G-M\"") + ")]");
  }
  // Gives nullopt both when the conversation cannot be opened and when the request has no answer.
  static std::optional<std::string> Groups() {
    TDdeClientConv conv;
    conv.ConnectMode = TDataMode::ddeManual;
    conv.SetLink("PROGMAN", "PROGMAN");
    if (!conv.OpenLink()) return std::nullopt;
    return conv.RequestData("GROUPS");
  }

  // Every file below the temporary root, relative to it.
  std::set<std::string> Files() const {
    std::set<std::string> files;
    for (const auto& e : fs::recursive_directory_iterator(drives.Root()))
      if (!e.is_directory()) files.insert(fs::relative(e.path(), drives.Root()).string());
    return files;
  }
  // Finds the one file of a kind and reports none or several as a failure. These are EXPECTs
  // because a function that returns a value cannot use ASSERT; the test runs on with whatever path
  // comes back.
  std::string Only(const std::string& folder, const std::string& suffix) const {
    std::string found;
    for (const std::string& f : Files())
      if (f.starts_with(folder) && f.ends_with(suffix)) {
        EXPECT_TRUE(found.empty()) << "two files: " << found << ", " << f;
        found = f;
      }
    EXPECT_FALSE(found.empty()) << "no " << suffix << " in " << folder;
    return drives.Host(found);
  }
  // A file that cannot be read gives an empty text, so the searches in it fail instead of the
  // read.
  static std::string Read(const std::string& path) { return dos::ReadHostFile(path).value_or(""); }

  test::TempDrives drives;
  std::string home, program;
};

// These are relative to the temporary root and end in a slash, as Files() gives its paths, so they
// serve as prefixes.
constexpr const char* kMenus = "home/.config/menus/applications-merged/";
constexpr const char* kDirectories = "home/.local/share/desktop-directories/";
constexpr const char* kApplications = "home/.local/share/applications/";

// The text of the first element called name in an XML file; empty when it is not well-formed.
QString FirstInner(const std::string& xmlText, const QString& name, int skip = 0) {
  QXmlStreamReader xml(QString::fromStdString(xmlText));
  QString found;
  bool seen = false;
  // Reading goes on to the end after the element is found, since an error further down would
  // otherwise pass unnoticed.
  while (!xml.atEnd()) {
    xml.readNext();
    // skip counts down only on elements of the right name, as it is tested last: with 1, the first
    // Name is passed over and the second taken.
    if (!seen && xml.isStartElement() && xml.name() == name && skip-- == 0) {
      found = xml.readElementText();
      seen = true;
    }
  }
  return xml.hasError() ? QString() : found;
}

TEST_F(ProgmanTest, AGroupBecomesASubmenuAndAnItemADesktopEntryThatRunsTheProgram) {
  ASSERT_TRUE(CreateGroup("ZORPA SOFT"));
  ASSERT_TRUE(AddVelok());

  const std::string menu = Read(Only(kMenus, ".menu"));
  // The first Name is that of the outer menu, which the file is merged into; the group's own comes
  // second, in the submenu.
  EXPECT_EQ(FirstInner(menu, QStringLiteral("Name")), QStringLiteral("Applications"));
  EXPECT_EQ(FirstInner(menu, QStringLiteral("Name"), 1), QStringLiteral("ZORPA SOFT"));
  const QString directory = FirstInner(menu, QStringLiteral("Directory"));
  const QString category = FirstInner(menu, QStringLiteral("Category"));
  // The menu names its .directory file without a folder, while Only() gives a full path, so the
  // root and the slash after it are cut off before comparing.
  EXPECT_EQ(kDirectories + directory.toStdString(),
            Only(kDirectories, ".directory").substr(drives.Root().size() + 1));
  EXPECT_NE(Read(Only(kDirectories, ".directory")).find("\nName=ZORPA SOFT\n"), std::string::npos);

  const std::string entryFile = Only(kApplications, ".desktop");
  const std::string entry = Read(entryFile);
  EXPECT_NE(entry.find("\nName=ヴェロク B-G-M\n"), std::string::npos) << entry;
  EXPECT_NE(entry.find("\nExec=\"" + program + "\"\n"), std::string::npos) << entry;
  // The category links the two files: the submenu takes in the entries that carry it, so it must
  // be the same in both.
  EXPECT_NE(entry.find("\nCategories=" + category.toStdString() + ";\n"), std::string::npos)
      << entry;
  EXPECT_EQ(std::system(("desktop-file-validate '" + entryFile + "' >/dev/null").c_str()), 0);
  EXPECT_EQ(
      std::system(("desktop-file-validate '" + Only(kDirectories, ".directory") + "'").c_str()), 0);
}

// The program's path reaches Exec as one argument whatever it holds: the Desktop Entry rules
// quote it as the shell's double quotes do, after the value's own escapes and "%%" for "%".
TEST_F(ProgmanTest, ExecQuotesAnyProgramPathAsOneArgument) {
  // The drive's host folder holds the characters that mean something inside double quotes, in the
  // value's escapes or as field codes, and blanks that would split an unquoted path.
  const std::string odd = drives.Add('D', "odd \"$HOME\" `x` 100% back\\slash");
  const std::string oddProgram =
      drives.WriteFile(odd.substr(drives.Root().size() + 1) + "/V.EXE", "p");
  ASSERT_TRUE(CreateGroup("ZORPA SOFT"));
  ASSERT_TRUE(Send("[AddItem(D:\\V.EXE,\"odd\")]"));
  std::string entryFile;
  for (const std::string& f : Files())
    if (f.find("-odd.desktop") != std::string::npos) entryFile = drives.Host(f);
  ASSERT_FALSE(entryFile.empty());
  EXPECT_EQ(std::system(("desktop-file-validate '" + entryFile + "' >/dev/null").c_str()), 0);

  const std::string entry = Read(entryFile);
  const std::size_t at = entry.find("\nExec=") + 6;
  std::string exec;
  // Takes off the value's own layer of escapes and leaves the quoted argument for the shell. A
  // backslash of the path stands as four in the file; this loop leaves two, and the shell's double
  // quotes make them one.
  for (std::size_t i = at; entry[i] != '\n'; ++i) {
    if (entry[i] == '\\' && entry[i + 1] == '\\') ++i;  // the value's escape of a backslash
    if (entry[i] == '%' && entry[i + 1] == '%') ++i;
    exec += entry[i];
  }
  const std::string out = drives.Host("argument");
  // Prints all arguments with nothing between them: had the path been split at its blanks, these
  // would be missing from the output. The script stands in single quotes, so the path must not
  // hold one.
  ASSERT_EQ(
      std::system(
          ("sh -c 'for a in " + exec + "; do printf %s \"$a\"; done' >'" + out + "'").c_str()),
      0);
  EXPECT_EQ(drives.ReadFile("argument"), oddProgram);
}

TEST_F(ProgmanTest, GroupsListsTheGroupsMadeHereThenTheMainCategories) {
  EXPECT_TRUE(Groups()->starts_with("AudioVideo\r\nAudio\r\n"));
  ASSERT_TRUE(CreateGroup("ゲーム"));
  ASSERT_TRUE(CreateGroup("ZORPA SOFT"));
  ASSERT_TRUE(CreateGroup("Utility"));  // a main category makes no submenu
  const std::string reply = Groups().value();
  EXPECT_TRUE(reply.starts_with("ZORPA SOFT\r\n" + J("ゲーム") + "\r\nAudioVideo\r\n")) << reply;
  EXPECT_TRUE(reply.ends_with("\r\nUtility\r\n"));
  // Found first and last at the same place, Utility is listed once: the group of that name added
  // no line of its own.
  EXPECT_EQ(reply.find("Utility"), reply.rfind("Utility"));
}

// Audio is a category that goes along with AudioVideo, so the entry carries both, and no menu file
// is needed.
TEST_F(ProgmanTest, AnItemInAMainCategoryGoesIntoThatCategory) {
  ASSERT_TRUE(CreateGroup("Audio"));
  ASSERT_TRUE(AddVelok());
  EXPECT_NE(Read(Only(kApplications, ".desktop")).find("\nCategories=AudioVideo;Audio;\n"),
            std::string::npos);
  for (const std::string& f : Files()) EXPECT_FALSE(f.ends_with(".menu")) << f;
}

// A name is data: whatever it holds, the files go into the menu's folders, the group reads back
// as it was sent, and nothing in it starts a command.
TEST_F(ProgmanTest, AnyGroupNameStaysInsideTheMenuFolders) {
  // Among these are names that climb out of a folder, close the command early and start another,
  // or would run in a shell. The one of 255 letters is already as long as a Linux file name may
  // be, so it cannot be used whole with a suffix added.
  const std::vector<std::string> names = {"../../x",
                                          "a/b",
                                          "..",
                                          "say \"hi\"",
                                          "x)][AddItem(C:\\ZORPAPRG\\VELOK\\VELOK.EXE)]",
                                          "[brackets]",
                                          "100%",
                                          " leading blank",
                                          "tab\there",
                                          "line\nbreak",
                                          "back\\slash",
                                          std::string(255, 'L'),
                                          "ヴェロク/../..",
                                          "$(rm -rf ~)`x`"};
  for (const std::string& name : names) {
    SCOPED_TRACE(name);
    // The groups of earlier rounds stay, so only files that were not there before are looked at.
    const std::set<std::string> before = Files();
    ASSERT_TRUE(CreateGroup(name));
    ASSERT_TRUE(AddVelok());
    for (const std::string& f : Files()) {
      if (before.count(f)) continue;
      const bool inMenus =
          f.starts_with(kMenus) || f.starts_with(kDirectories) || f.starts_with(kApplications);
      EXPECT_TRUE(inMenus) << f;
      if (f.ends_with(".menu")) {
        // FirstInner gives nothing for XML that is not well-formed, so this also checks that the
        // name was escaped in the menu.
        EXPECT_FALSE(FirstInner(Read(drives.Host(f)), QStringLiteral("Directory")).isEmpty());
      }
      if (f.ends_with(".desktop") || f.ends_with(".directory")) {
        EXPECT_EQ(
            std::system(("desktop-file-validate '" + drives.Host(f) + "' >/dev/null").c_str()), 0)
            << Read(drives.Host(f));
      }
    }
    // Fewer than three new files would mean that this name was given a file of an earlier one, and
    // that the older group or item was overwritten.
    EXPECT_EQ(Files().size(), before.size() + 3) << "a group and its item are three files";
    const std::string reply = Groups().value();
    // The name must fill a line of the reply, whether the first or a later one. One with a line
    // break cannot, as breaks separate the groups, and is expected to be missing in that form.
    const bool listed = reply.find("\r\n" + J(name) + "\r\n") != std::string::npos ||
                        reply.starts_with(J(name) + "\r\n");
    EXPECT_EQ(listed, name.find('\n') == std::string::npos);
  }
}

TEST_F(ProgmanTest, ConversationsFailWhenTheFoldersCannotBeHadOrTheCommandIsWrong) {
  TDdeClientConv other;
  other.ConnectMode = TDataMode::ddeManual;
  other.SetLink("WINWORD", "PROGMAN");
  EXPECT_FALSE(other.OpenLink());
  EXPECT_FALSE(other.ExecuteMacro("[CreateGroup(x)]\r\n", false));

  // This has to come before the first group is made, as a later AddItem would have one to go into.
  EXPECT_FALSE(AddVelok()) << "no group to add to yet";
  EXPECT_FALSE(Send("[CreateGroup()]"));
  EXPECT_FALSE(Send("CreateGroup(x)"));
  EXPECT_FALSE(Send("[DeleteGroup(x)]"));
  // Command names are matched in any case. The group made here also sees to it that the two
  // AddItems below are refused for their program, one missing and one a folder, and not for want
  // of a group.
  ASSERT_TRUE(Send("[creategroup(lower case command)]"));
  EXPECT_FALSE(Send("[AddItem(C:\\NO\\SUCH.EXE,\"x\")]"));
  EXPECT_FALSE(Send("[AddItem(C:\\ZORPAPRG\\VELOK,\"a folder\")]"));

  // A .directory that cannot be replaced refuses the group.
  fs::create_directories(drives.Host(kDirectories) + "velok-blocked.directory");
  // The folder made above has the name that this group's .directory file would get, so the file
  // cannot be put in its place.
  EXPECT_FALSE(CreateGroup("blocked"));

  // No writable menu folders: no Program Manager to talk to.
  const std::string file = drives.WriteFile("not-a-folder", "x");
  // The data home is now a plain file, below which no folder can be made, so the refusal comes
  // when opening and not at a later command.
  setenv("XDG_DATA_HOME", file.c_str(), 1);
  TDdeClientConv conv;
  conv.ConnectMode = TDataMode::ddeManual;
  conv.SetLink("PROGMAN", "PROGMAN");
  EXPECT_FALSE(conv.OpenLink());
  EXPECT_EQ(conv.RequestData("GROUPS"), std::nullopt);
  unsetenv("XDG_DATA_HOME");
}

// ConnectMode is left as it is, so SetLink itself opens the conversation and OnOpen runs once,
// without a call to OpenLink. After CloseLink a request gets no answer.
TEST_F(ProgmanTest, OpeningRunsTheOpenEventAndAutomaticModeOpensOnTheLink) {
  int opened = 0;
  TDdeClientConv conv;
  conv.OnOpen = [&] { ++opened; };
  EXPECT_TRUE(conv.SetLink("progman", "progman"));
  EXPECT_EQ(opened, 1);
  EXPECT_TRUE(conv.RequestData("groups").has_value());
  conv.CloseLink();
  EXPECT_EQ(conv.RequestData("GROUPS"), std::nullopt);
}

// Two sizes, as each is expected as a PNG in its own theme folder. Qt needs its GUI application
// object to exist before a QPixmap is made.
QIcon TestIcon() {
  QIcon icon;
  for (int size : {16, 48}) {
    QPixmap pm(size, size);
    pm.fill(Qt::red);
    icon.addPixmap(pm);
  }
  return icon;
}

TEST_F(ProgmanTest, TheItemsIconGoesIntoTheUsersThemeUnlessTheSystemHasIt) {
  SetProgramIcon(TestIcon());
  ASSERT_TRUE(CreateGroup("ZORPA SOFT"));
  ASSERT_TRUE(AddVelok());
  EXPECT_NE(Read(Only(kApplications, ".desktop")).find("\nIcon=velok\n"), std::string::npos);
  for (const char* size : {"16x16", "48x48"}) {
    // An image that is missing or unreadable has a width of 0, so the width also tells that the
    // file is there; atoi reads 16 from 16x16.
    const QImage png(QString::fromStdString(
        drives.Host(std::string("home/.local/share/icons/hicolor/") + size + "/apps/velok.png")));
    EXPECT_EQ(png.width(), std::atoi(size));
  }

  // The icons of the first AddItem are removed so that any found at the end must come from the
  // second. The system's icon here is no real image: that a file of that name exists is enough to
  // leave the user's theme alone.
  fs::remove_all(drives.Host("home/.local/share/icons"));
  drives.WriteFile("system/icons/hicolor/48x48/apps/velok.png", "installed");
  ASSERT_TRUE(AddVelok());
  EXPECT_FALSE(fs::exists(drives.Host("home/.local/share/icons")));
}

}  // namespace
}  // namespace velok::progman
