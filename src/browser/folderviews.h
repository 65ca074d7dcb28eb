#pragma once
// The folder list ListBox1 and the folder tree Outline1: building them from a path, the level
// table and the pictures of the list, the tree count, and the last folder of each drive.

#include <string>
#include <string_view>
#include <vector>

class QPainter;
class QRect;
class QTreeWidgetItem;

namespace velok {

struct BrowserContext;

class FolderViews {
 public:
  explicit FolderViews(BrowserContext& ctx);

  // The items of a path ending in a separator: the drive root with its separator, then each
  // folder name. A 0x5C that is the second byte of a character does not split.
  static std::vector<std::string> SplitPathLevels(std::string_view path);

  // Returns the subfolders it shows, in their order.
  std::vector<std::string> FillFolderList(std::string_view path);  // throws FolderError
  // The two halves of FillFolderList, for a caller that enters many folders and shows few: the
  // folder entered (CurrentFolder, the drive's last folder) and its subfolders, ListBox1 left as
  // it is; and ListBox1 filled for CurrentFolder with the subfolders it was entered with.
  std::vector<std::string> EnterListedFolder(std::string_view path);  // throws FolderError
  void ShowFolderList(const std::vector<std::string>& subfolders);
  void BuildFolderTree(std::string_view path);  // throws FolderError
  // The view of FolderViewMode for path: ListBox1, shown, in the list mode; else the tree, with
  // ListBox1 hidden over it.
  void ShowModeView(std::string_view path);  // throws FolderError
  void ExpandTreeNode(std::string_view path);
  // Scrolls the tree so that an opened node's children are in view, below the node.
  void ShowChildren(QTreeWidgetItem* item);
  void ShowTreeCount();
  void RememberDriveFolder(std::string_view path);

  void ListBox1DrawItem(QPainter& painter, const QRect& rect, int index);

  // The full DOS path of a tree item: the texts of its ancestors and itself joined by separators.
  static std::string TreeItemPath(const QTreeWidgetItem* item);
  static std::string TreeItemText(const QTreeWidgetItem* item);

 private:
  // The sorted subfolder names of folder (ending in a separator), in the display case, without
  // "." and ".."; hidden ones only while hidden folders are shown.
  std::vector<std::string> Subfolders(const std::string& folder);
  // Makes path current and stores it as CurrentFolder; returns it with a trailing separator.
  std::string EnterFolder(std::string_view path);
  void SetFolderCount(const std::string& text);
  QTreeWidgetItem* NewTreeItem(const std::string& name);
  // The tree's one column is as wide as its widest name, and at least as wide as the view.
  void FitTreeColumn();

  BrowserContext& c_;
};

}  // namespace velok
