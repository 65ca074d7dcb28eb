#pragma once
// The files of the desktop menu that hold Program Manager's groups and items: where they go, how
// a name becomes a file name, and their text. Names here are UTF-8, as the files hold them.

#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace velok::progman::detail {

// The user's folders of the desktop menu and the icon theme, from the XDG base-directory
// variables ($XDG_CONFIG_HOME, $XDG_DATA_HOME; relative values count as unset), and the system's
// data folders ($XDG_DATA_DIRS) where installed icons lie.
struct MenuFolders {
  std::string menus;        // .../menus/applications-merged
  std::string directories;  // .../desktop-directories
  std::string applications;
  std::string icons;  // .../icons/hicolor
  std::vector<std::string> systemData;
};
MenuFolders Folders();

// A name as letters, digits and "_XX" for every other byte: never a path, and distinct for
// distinct names. Long names are cut and end in a hash of the whole, so that file names stay
// short.
std::string FileId(std::string_view name);
// The full escape, and its reverse (nullopt when text is no such escape).
std::string Escape(std::string_view name);
std::optional<std::string> Unescape(std::string_view escaped);

// The main categories of the freedesktop menus, which stand as groups of their own.
const std::vector<std::string>& MainCategories();
bool IsMainCategory(std::string_view name);

// The .directory entry of a group: its name as shown, the exact name, the icon.
std::string DirectoryEntry(std::string_view group);
// The exact group name an entry written by DirectoryEntry holds.
std::optional<std::string> GroupOfDirectoryEntry(std::string_view entry);
// The .menu file of a group: a submenu of the application menu, shown with the .directory
// directoryFile, holding the entries of the category category.
std::string MenuFile(std::string_view group, std::string_view directoryFile,
                     std::string_view category);
// The desktop entry of an item: title, the program it runs (a host path), its categories.
// nullopt when the entry cannot name the program exactly (it is not UTF-8 or holds a control
// character that no escape writes): a launcher would run another file or none.
std::optional<std::string> ItemEntry(std::string_view title, std::string_view program,
                                     std::string_view categories);

// A value of type string or localestring as a desktop entry writes it.
std::string DesktopString(std::string_view value);
// The program as one quoted argument of an Exec key, before DesktopString.
std::string ExecArgument(std::string_view program);

}  // namespace velok::progman::detail
