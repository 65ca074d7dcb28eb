// Program Manager's exchange over the desktop menu's files, in a temporary home.
#include "platform/progman/progman.h"

#include <gtest/gtest.h>

#include <QPainter>
#include <QPixmap>
#include <QXmlStreamReader>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <set>

#include "platform/dos/atomicfile.h"
#include "platform/sjis/sjis.h"
#include "tempdrives.h"

namespace velok::progman {
namespace {

namespace fs = std::filesystem;
using sjis::J;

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

  // The arguments of the entry's Exec line as the shell splits them, joined; the Desktop Entry
  // rules quote as the shell's double quotes do, after the value's escapes and "%%" for "%".
  std::string ExecArgument(const std::string& entryFile) const {
    const std::string entry = Read(entryFile);
    const std::size_t at = entry.find("\nExec=") + 6;
    std::string exec;
    for (std::size_t i = at; entry[i] != '\n'; ++i) {
      if (entry[i] == '\\') {  // the value's own escapes
        const char c = entry[++i];
        exec += c == 't' ? '\t' : c == 'n' ? '\n' : c == 'r' ? '\r' : c == 's' ? ' ' : c;
        continue;
      }
      if (entry[i] == '%' && entry[i + 1] == '%') ++i;
      exec += entry[i];
    }
    const std::string out = drives.Host("argument");
    if (std::system(
            ("sh -c 'for a in " + exec + "; do printf %s \"$a\"; done' >'" + out + "'").c_str()) !=
        0)
      return "Exec is no command line: " + exec;
    return drives.ReadFile("argument");
  }

  test::TempDrives drives;
  std::string home, program;
};

// These are relative to the temporary root and end in a slash, as Files() gives its paths, so they
// serve as prefixes.
constexpr const char* kMenus = "home/.config/menus/applications-merged/";
constexpr const char* kDirectories = "home/.local/share/desktop-directories/";
constexpr const char* kApplications = "home/.local/share/applications/";

// What desktop-file-validate says of a file, its errors and warnings: empty when it takes the
// file as it is ("rc=N" is added when it refuses it). Its hints are advice (the groups' own
// categories are no registered ones by design).
std::string Verdict(const std::string& file) {
  std::string said;
  FILE* out = ::popen(("desktop-file-validate '" + file + "' 2>&1").c_str(), "r");
  if (!out) return "could not run desktop-file-validate";
  char buffer[512];
  while (std::fgets(buffer, sizeof buffer, out))
    if (!std::strstr(buffer, ": hint: ")) said += buffer;
  const int status = ::pclose(out);
  return status == 0 ? said : said + "rc=" + std::to_string(status);
}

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
  EXPECT_EQ(FirstInner(menu, QStringLiteral("Name")), QStringLiteral("Applications"));
  EXPECT_EQ(FirstInner(menu, QStringLiteral("Name"), 1), QStringLiteral("ZORPA SOFT"));
  const QString directory = FirstInner(menu, QStringLiteral("Directory"));
  const QString category = FirstInner(menu, QStringLiteral("Category"));
  EXPECT_EQ(kDirectories + directory.toStdString(),
            Only(kDirectories, ".directory").substr(drives.Root().size() + 1));
  EXPECT_NE(Read(Only(kDirectories, ".directory")).find("\nName=ZORPA SOFT\n"), std::string::npos);

  const std::string entryFile = Only(kApplications, ".desktop");
  const std::string entry = Read(entryFile);
  EXPECT_NE(entry.find("\nName=ヴェロク B-G-M\n"), std::string::npos) << entry;
  EXPECT_NE(entry.find("\nExec=\"" + program + "\"\n"), std::string::npos) << entry;
  EXPECT_NE(entry.find("\nCategories=" + category.toStdString() + ";\n"), std::string::npos)
      << entry;
  EXPECT_EQ(Verdict(entryFile), "");
  EXPECT_EQ(Verdict(Only(kDirectories, ".directory")), "");
}

// The program's path reaches Exec as one argument whatever it holds.
TEST_F(ProgmanTest, ExecQuotesAnyProgramPathAsOneArgument) {
  const std::string odd = drives.Add('D', "odd \"$HOME\" `x` 100% back\\slash");
  const std::string oddProgram =
      drives.WriteFile(odd.substr(drives.Root().size() + 1) + "/V.EXE", "p");
  ASSERT_TRUE(CreateGroup("ZORPA SOFT"));
  ASSERT_TRUE(Send("[AddItem(D:\\V.EXE,\"odd\")]"));
  std::string entryFile;
  for (const std::string& f : Files())
    if (f.find("-odd.desktop") != std::string::npos) entryFile = drives.Host(f);
  ASSERT_FALSE(entryFile.empty());
  EXPECT_EQ(Verdict(entryFile), "");

  EXPECT_EQ(ExecArgument(entryFile), oddProgram);
}

// A desktop entry is UTF-8 text whose values hold no control character but the escaped tab and
// line break: a program path it cannot name exactly is refused, not written into a broken file
// or one that runs another program; any other path runs as it is.
TEST_F(ProgmanTest, AProgramPathTheMenuCannotNameIsRefused) {
  struct Case {
    const char* folder;
    bool named;
  };
  const Case cases[] = {{"ctl\x01"
                         "char",
                         false},
                        {"del\x7F", false},
                        {"not utf-8 \xFF", false},
                        {"cut \xE3\x81", false},
                        {"cr\rin it", true},
                        {"tab\tin it", true},
                        {"line\nbreak", true},
                        {"ヴェロク \xC2\x85", true}};
  ASSERT_TRUE(CreateGroup("ZORPA SOFT"));
  char letter = 'D';
  for (const Case& c : cases) {
    SCOPED_TRACE(c.folder);
    const std::string folder = drives.Add(letter, c.folder);
    const std::string path =
        drives.WriteFile(folder.substr(drives.Root().size() + 1) + "/V.EXE", "p");
    const std::set<std::string> before = Files();
    // Each its own title, so each its own file.
    EXPECT_EQ(Send(std::string("[AddItem(") + letter + ":\\V.EXE,\"" + letter + "\")]"), c.named);
    ++letter;
    std::vector<std::string> added;
    for (const std::string& f : Files())
      if (!before.count(f)) added.push_back(drives.Host(f));
    // QTemporaryDir cannot remove a name that is not UTF-8.
    fs::remove_all(folder);
    ASSERT_EQ(added.size(), c.named ? 1u : 0u);
    if (!c.named) continue;
    EXPECT_EQ(Verdict(added[0]), "") << Read(added[0]);
    EXPECT_EQ(ExecArgument(added[0]), path);
  }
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
                                          "$(rm -rf ~)`x`",
                                          "ab",
                                          "a\xEF\xBF\xBF"
                                          "b",
                                          "a\xEF\xBF\xBE"
                                          "b",
                                          "\xEF\xBB\xBF"
                                          "ab"};
  std::set<QString> submenus;
  for (const std::string& name : names) {
    SCOPED_TRACE(name);
    const std::set<std::string> before = Files();
    ASSERT_TRUE(CreateGroup(name));
    ASSERT_TRUE(AddVelok());
    for (const std::string& f : Files()) {
      if (before.count(f)) continue;
      const bool inMenus =
          f.starts_with(kMenus) || f.starts_with(kDirectories) || f.starts_with(kApplications);
      EXPECT_TRUE(inMenus) << f;
      if (f.ends_with(".menu")) {
        EXPECT_FALSE(FirstInner(Read(drives.Host(f)), QStringLiteral("Directory")).isEmpty());
        // Submenus of one name are one submenu to the desktop's menu.
        EXPECT_TRUE(
            submenus.insert(FirstInner(Read(drives.Host(f)), QStringLiteral("Name"), 1)).second)
            << Read(drives.Host(f));
      }
      if (f.ends_with(".desktop") || f.ends_with(".directory")) {
        EXPECT_EQ(Verdict(drives.Host(f)), "") << Read(drives.Host(f));
      }
    }
    EXPECT_EQ(Files().size(), before.size() + 3) << "a group and its item are three files";
    const std::string reply = Groups().value();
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
