#include "platform/progman/programmanager.h"

#include <strings.h>
#include <sys/stat.h>
#include <unistd.h>

#include <QBuffer>
#include <QPixmap>
#include <algorithm>
#include <filesystem>
#include <string_view>
#include <system_error>
#include <vector>

#include "platform/dos/atomicfile.h"
#include "platform/dos/dos.h"
#include "platform/dos/pathtext.h"
#include "platform/progman/menufiles.h"
#include "platform/sjis/sjis.h"

namespace velok::progman::detail {
namespace {

namespace fs = std::filesystem;

// The group that CreateGroup made or chose last: AddItem puts its item there.
struct Group {
  std::string id;          // the escaped name in the file names
  std::string categories;  // the Categories value of its items
  std::string directory;   // its .directory file; empty for a main category
};
std::optional<Group>& ActiveGroup() {
  static std::optional<Group> group;
  return group;
}

QIcon& Icon() {
  static QIcon icon;
  return icon;
}

bool SameName(std::string_view a, std::string_view b) {
  return a.size() == b.size() && ::strncasecmp(a.data(), b.data(), a.size()) == 0;
}

bool IsFolderWeCanWrite(const std::string& folder) {
  std::error_code ec;
  fs::create_directories(folder, ec);
  return fs::is_directory(folder, ec) && ::access(folder.c_str(), W_OK | X_OK) == 0;
}

// "[" name "(" argument ")]", and the CR LF the program ends a command with. The argument runs
// to the last ")]", so that whatever a name holds stays the name and starts no other command.
struct Command {
  std::string_view name, argument;
};
std::optional<Command> Parse(std::string_view text) {
  while (!text.empty() && (text.back() == '\n' || text.back() == '\r')) text.remove_suffix(1);
  const std::size_t open = text.find('(');
  if (!text.starts_with('[') || !text.ends_with(")]") || open == std::string_view::npos ||
      open + 3 > text.size())
    return std::nullopt;
  return Command{text.substr(1, open - 1), text.substr(open + 1, text.size() - open - 3)};
}

bool CreateGroup(std::string_view argument) {
  const std::string name = sjis::ToHost(argument);
  if (name.empty()) return false;
  const std::string id = FileId(name);
  if (IsMainCategory(name)) {
    // Audio and Video stand in the menu only beside AudioVideo.
    const bool media = name == "Audio" || name == "Video";
    ActiveGroup() = Group{id, (media ? "AudioVideo;" : "") + name + ";", {}};
    return true;
  }
  const MenuFolders folders = Folders();
  const std::string directoryFile = "velok-" + id + ".directory";
  const std::string directory = folders.directories + "/" + directoryFile;
  const std::string category = "X-Velok-" + id;
  if (!dos::ReplaceHostFile(directory, DirectoryEntry(name)) ||
      !dos::ReplaceHostFile(folders.menus + "/velok-" + id + ".menu",
                            MenuFile(name, directoryFile, category)))
    return false;
  ActiveGroup() = Group{id, category + ";", directory};
  return true;
}

// Program Manager took the item's picture from the program; here the icon theme must have it.
void ProvideIcon(const MenuFolders& folders) {
  if (Icon().isNull()) return;
  std::vector<std::string> themes = {folders.icons};
  for (const std::string& data : folders.systemData) themes.push_back(data + "/icons/hicolor");
  std::error_code ec;
  for (const std::string& theme : themes)
    if (fs::exists(theme + "/48x48/apps/velok.png", ec)) return;
  for (const QSize size : Icon().availableSizes()) {
    const std::string folder = folders.icons + "/" + std::to_string(size.width()) + "x" +
                               std::to_string(size.height()) + "/apps";
    QByteArray png;
    QBuffer buffer(&png);
    buffer.open(QIODevice::WriteOnly);
    if (!fs::create_directories(folder, ec) && ec) continue;
    if (Icon().pixmap(size).save(&buffer, "PNG"))
      static_cast<void>(dos::ReplaceHostFile(folder + "/velok.png", png.toStdString()));
  }
}

// The command line is the program's full DOS path, the title a quoted text after the last
// comma; without a title the item is called as the program is.
bool AddItem(std::string_view argument) {
  // A group whose submenu has gone since takes no items.
  std::error_code ec;
  if (!ActiveGroup() ||
      (!ActiveGroup()->directory.empty() && !fs::is_regular_file(ActiveGroup()->directory, ec)))
    return false;
  std::string_view commandLine = argument, title;
  if (const std::size_t comma = argument.rfind(",\"");
      comma != std::string_view::npos && argument.size() >= comma + 3 && argument.ends_with('"')) {
    commandLine = argument.substr(0, comma);
    title = argument.substr(comma + 2, argument.size() - comma - 3);
  }
  const auto program = dos::ToHostPath(dos::ExpandFileName(std::string(commandLine)));
  struct stat st {};
  if (!program || ::stat(program->c_str(), &st) != 0 || !S_ISREG(st.st_mode)) return false;
  std::string name = sjis::ToHost(title);
  if (name.empty()) name = sjis::ToHost(dos::FileNamePart(commandLine));

  const MenuFolders folders = Folders();
  const std::string file =
      folders.applications + "/velok-" + ActiveGroup()->id + "-" + FileId(name) + ".desktop";
  const std::optional<std::string> entry = ItemEntry(name, *program, ActiveGroup()->categories);
  if (!entry || !dos::ReplaceHostFile(file, *entry)) return false;
  ProvideIcon(folders);
  return true;
}

// Every group this Program Manager made, by the names its .directory files keep, then the
// desktop's main categories.
std::string Groups() {
  std::vector<std::string> names;
  std::error_code ec;
  for (const auto& entry : fs::directory_iterator(Folders().directories, ec)) {
    const std::string file = entry.path().filename().string();
    if (!file.starts_with("velok-") || !file.ends_with(".directory")) continue;
    const auto text = dos::ReadHostFile(entry.path().string());
    const auto name = text ? GroupOfDirectoryEntry(*text) : std::nullopt;
    // The reply holds one name a line: a name with a line break in it cannot be listed.
    if (name && name->find_first_of("\r\n") == std::string::npos) names.push_back(*name);
  }
  std::sort(names.begin(), names.end());
  names.insert(names.end(), MainCategories().begin(), MainCategories().end());
  std::string reply;
  for (const std::string& name : names) reply += sjis::FromHost(name) + "\r\n";
  return reply;
}

}  // namespace

bool Available() {
  const MenuFolders folders = Folders();
  return IsFolderWeCanWrite(folders.menus) && IsFolderWeCanWrite(folders.directories) &&
         IsFolderWeCanWrite(folders.applications);
}

std::optional<std::string> Request(const std::string& item) {
  if (!SameName(item, "GROUPS")) return std::nullopt;
  return Groups();
}

bool Execute(const std::string& command) {
  const auto parsed = Parse(command);
  if (!parsed) return false;
  if (SameName(parsed->name, "CreateGroup")) return CreateGroup(parsed->argument);
  if (SameName(parsed->name, "AddItem")) return AddItem(parsed->argument);
  return false;
}

void SetIcon(const QIcon& icon) {
  Icon() = icon;
}

}  // namespace velok::progman::detail
