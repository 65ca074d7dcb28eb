#pragma once
// The folder list ListBox1 and the folder tree Outline1: building them from a path, the level
// table and the pictures of the list, the tree count, the last folder of each drive, and the three
// layout buttons of the main window.

#include <string>
#include <string_view>
#include <vector>

class QPainter;
class QRect;
class QTreeWidgetItem;

namespace velok {

struct BrowserContext;
class TForm1;

class FolderViews {
 public:
  // mainWindow: the window whose layout buttons this serves; nullptr for the folder chooser.
  FolderViews(BrowserContext& ctx, TForm1* mainWindow);

  // The items of a path ending in a separator: the drive root with its separator, then each
  // folder name. A 0x5C that is the second byte of a character does not split.
  static std::vector<std::string> SplitPathLevels(std::string_view path);

  void FillFolderList(std::string_view path);   // throws FolderError
  void BuildFolderTree(std::string_view path);  // throws FolderError
  void ExpandTreeNode(std::string_view path);
  void ShowTreeCount();
  void RememberDriveFolder(std::string_view path);

  void ListBox1DrawItem(QPainter& painter, const QRect& rect, int index);

  void ButtonLClick();
  void ButtonMClick();
  void ButtonRClick();

  // The full DOS path of a tree item: the texts of its ancestors and itself joined by separators.
  static std::string TreeItemPath(const QTreeWidgetItem* item);
  static std::string TreeItemText(const QTreeWidgetItem* item);

 private:
  // The sorted subfolder names of folder (ending in a separator), in the display case.
  std::vector<std::string> Subfolders(const std::string& folder, bool skipDotNames);
  // Makes path current and stores it as CurrentFolder; returns it with a trailing separator.
  std::string EnterFolder(std::string_view path);
  void SetFolderCount(const std::string& text);
  QTreeWidgetItem* NewTreeItem(const std::string& name);
  void SetViewWidths(int folderWidth, int fileLeft, int fileWidth);

  BrowserContext& c_;
  TForm1* main_;
};

}  // namespace velok
