/*
 * Changes into a DOS folder and shows it either as a flat list, with the path's levels above the
 * subfolders, or as a tree opened down to that folder. Both ways go through EnterFolder, which
 * updates CurrentFolder and DriveFolders, and read names with Subfolders. For the list,
 * ShowFolderList leaves FolderLevels and CurrentFolderIndex in the shared state, and
 * ListBox1DrawItem reads them at each paint. For the tree, TreeBuilding is held during a rebuild
 * so that the expansion handler stays quiet.
 */
#include "browser/folderviews.h"

#include <QComboBox>
#include <QHeaderView>
#include <QLabel>
#include <QPainter>
#include <QTreeWidget>
#include <QTreeWidgetItemIterator>

#include "browser/browsercontext.h"
#include "browser/namesort.h"
#include "core/counttext.h"
#include "core/raised.h"
#include "platform/dos/asciicase.h"
#include "platform/dos/dos.h"
#include "platform/dos/pathtext.h"
#include "ui/listbox.h"
#include "ui/pictures.h"
#include "ui/text.h"

namespace velok {
namespace {}  // namespace

// Both handlers capture this, and the connection ends with Outline1 rather than with this object,
// so this object has to outlive painting and expanding. Outline1 may be null here, but the tree
// methods use it unchecked: without a tree, FolderViewMode has to stay List.
FolderViews::FolderViews(BrowserContext& ctx) : c_(ctx) {
  c_.ListBox1->SetDrawItem(
      [this](QPainter& p, const QRect& r, int index, bool) { ListBox1DrawItem(p, r, index); });
  // The outline's indent is narrow, so that deep levels keep their names in view; deeper still, the
  // tree scrolls sideways to them.
  if (c_.Outline1) {
    c_.Outline1->setIndentation(12);
    // A stretched last section would tie the only column to the view's width, and long names could
    // not be scrolled to.
    c_.Outline1->header()->setStretchLastSection(false);
    // A node opened later widens the column too; a tree being built is fitted once, when done.
    QObject::connect(c_.Outline1, &QTreeWidget::itemExpanded, c_.Outline1, [this] {
      if (!c_.st.TreeBuilding) FitTreeColumn();
    });
  }
}

void FolderViews::FitTreeColumn() {
  QTreeWidget* tree = c_.Outline1;
  tree->resizeColumnToContents(0);
  // In a view 200 pixels wide, names needing 140 get a column of 200, while names needing 320 keep
  // 320 and the tree scrolls.
  if (tree->columnWidth(0) < tree->viewport()->width())
    tree->setColumnWidth(0, tree->viewport()->width());
}

void FolderViews::ShowChildren(QTreeWidgetItem* item) {
  if (item->childCount() == 0) return;
  // The last child first, then the node itself: as many children as fit below the node.
  c_.Outline1->scrollToItem(item->child(item->childCount() - 1));
  c_.Outline1->scrollToItem(item);
}

// "C:\DOS\GAMES\" gives "C:\", "DOS" and "GAMES". The loop ends at the last backslash and drops
// text after it, so callers add the trailing separator first.
std::vector<std::string> FolderViews::SplitPathLevels(std::string_view path) {
  std::vector<std::string> items;
  std::string pending;
  std::string_view rest = path;
  for (;;) {
    const std::size_t pos = rest.find('\\');
    if (pos == std::string_view::npos) break;
    // This backslash is half of a character: the bytes up to it wait in pending, and the search
    // goes on behind it for the real end of the name.
    if (dos::IsTrailByte(rest, pos)) {
      pending.append(rest.substr(0, pos + 1));
      rest.remove_prefix(pos + 1);
      continue;
    }
    pending.append(rest.substr(0, items.empty() ? pos + 1 : pos));
    items.push_back(std::move(pending));
    pending.clear();
    rest.remove_prefix(pos + 1);
  }
  if (!pending.empty()) items.push_back(std::move(pending));
  return items;
}

void FolderViews::SetFolderCount(const std::string& text) {
  c_.Label19->setText(Q(text));
  // Painted at once, because the folder reading that often follows keeps the event loop from
  // running.
  c_.Label19->repaint();
}

std::string FolderViews::EnterFolder(std::string_view path) {
  const std::string folder = dos::RemoveTrailingBackslash(path);
  // Thrown before any state changes, so CurrentFolder and the drive's last folder still name the
  // previous folder.
  if (folder.empty() || !dos::ChDir(folder)) throw FolderError("cannot enter the folder");
  c_.st.CurrentFolder = c_.Display(folder);
  RememberDriveFolder(c_.st.CurrentFolder.str());
  return dos::WithTrailingBackslash(c_.st.CurrentFolder.str());
}

// The pattern is appended directly to folder, hence the separator it must end in. Names that
// differ only in letter case come out once, as SortUniqueNames drops the repeats.
std::vector<std::string> FolderViews::Subfolders(const std::string& folder) {
  std::vector<std::string> names;
  // Only the names are wanted: a folder's entry in its parent tells that it is one.
  const int attr = dos::faDirectory | (c_.HiddenFolders() ? dos::faHidden : 0) |
                   dos::searchFoldersOnly | dos::searchNamesOnly;
  dos::SearchRec rec;
  for (int r = dos::FindFirst(folder + "*.*", attr, rec); r == dos::errNone;
       r = dos::FindNext(rec)) {
    if (!(rec.attr & dos::faDirectory) || rec.name == "." || rec.name == "..") continue;
    names.push_back(c_.Display(rec.name));
  }
  dos::FindClose(rec);
  SortUniqueNames(names);
  return names;
}

std::vector<std::string> FolderViews::FillFolderList(std::string_view path) {
  SetFolderCount(CountingText());
  std::vector<std::string> subfolders = EnterListedFolder(path);
  ShowFolderList(subfolders);
  return subfolders;
}

std::vector<std::string> FolderViews::EnterListedFolder(std::string_view path) {
  // Lives until the return, so it spans both the change of folder and the listing.
  const dos::FolderVisit visit;
  return Subfolders(EnterFolder(path));
}

// For "C:\DOS\GAMES" with two subfolders the list has five items with levels 0, 1, 2, 3, 3, and
// CurrentFolderIndex is 2. Only the path's own items are cut to folderItemCut.
void FolderViews::ShowFolderList(const std::vector<std::string>& subfolders) {
  std::vector<std::string> pathItems =
      SplitPathLevels(dos::WithTrailingBackslash(c_.st.CurrentFolder.str()));
  const std::size_t levels = pathItems.size();
  std::vector<std::string> items;
  items.reserve(levels + subfolders.size());
  for (std::size_t k = 0; k < levels; ++k) {
    items.push_back(pathItems[k].substr(0, c_.options.folderItemCut));
    if (k < c_.st.FolderLevels.size()) c_.st.FolderLevels[k] = static_cast<std::uint8_t>(k);
  }
  c_.st.CurrentFolderIndex = static_cast<int>(levels) - 1;
  for (const std::string& name : subfolders) {
    // Items beyond the level table are still listed; ListBox1DrawItem works out their level
    // itself.
    if (items.size() < c_.st.FolderLevels.size())
      c_.st.FolderLevels[items.size()] = static_cast<std::uint8_t>(levels);
    items.push_back(name);
  }
  c_.ListBox1->SetItems(std::move(items));
  c_.ListBox1->SetItemIndex(c_.st.CurrentFolderIndex);
  SetFolderCount(CountText(c_.ListBox1->Count()));
}

std::string FolderViews::TreeItemText(const QTreeWidgetItem* item) {
  return item->data(0, Qt::UserRole).toByteArray().toStdString();
}

std::string FolderViews::TreeItemPath(const QTreeWidgetItem* item) {
  std::vector<const QTreeWidgetItem*> chain;
  for (const QTreeWidgetItem* i = item; i; i = i->parent()) chain.push_back(i);
  std::string path;
  for (auto it = chain.rbegin(); it != chain.rend(); ++it) {
    if (it != chain.rbegin()) path += '\\';
    path += TreeItemText(*it);
  }
  return path;
}

QTreeWidgetItem* FolderViews::NewTreeItem(const std::string& name) {
  auto* item = new QTreeWidgetItem;
  item->setText(0, Q(name));
  // The view may be too narrow for the name.
  item->setToolTip(0, Q(name));
  // The name's own bytes are kept beside the displayed text, so that TreeItemText returns them
  // without converting back from Unicode.
  item->setData(0, Qt::UserRole, QByteArray::fromStdString(name));
  return item;
}

void FolderViews::BuildFolderTree(std::string_view path) {
  QTreeWidget* tree = c_.Outline1;
  SetFolderCount(CountingText());
  // A folder that cannot be entered throws here, before the tree is cleared, so the old nodes
  // stay.
  const std::string folder = EnterFolder(path);
  const std::vector<std::string> items = SplitPathLevels(folder);
  const std::size_t n = items.size();
  std::string walk = items[0];
  std::string next = n > 1 ? items[1] : std::string();

  // The current item changes many times while the tree is made again: all of it is the program's.
  const Raised building(c_.st.TreeBuilding);
  tree->setUpdatesEnabled(false);
  tree->clear();
  QTreeWidgetItem* parent = NewTreeItem(items[0]);
  tree->addTopLevelItem(parent);
  QTreeWidgetItem* match = parent;
  std::string nextUpper = dos::UpperCaseName(next);
  // Each pass lists one level and finds the node to go down to. For "C:\DOS\GAMES\" the passes
  // read "C:\", "C:\DOS\" and "C:\DOS\GAMES\", and parent ends as the GAMES node, which is then
  // made current.
  for (std::size_t i = 0; i < n; ++i) {
    QList<QTreeWidgetItem*> children;
    for (const std::string& name : Subfolders(walk)) {
      QTreeWidgetItem* child = NewTreeItem(name);
      children.append(child);
      // Compared in upper case, since the path and the directory entry may differ in case. On the
      // last level next is empty and nothing matches.
      if (!nextUpper.empty() && dos::UpperCaseName(name) == nextUpper) match = child;
    }
    parent->addChildren(children);
    if (i + 1 == n) break;
    parent = match;
    walk = dos::WithTrailingBackslash(walk + next);
    next = i + 2 < n ? items[i + 2] : std::string();
    nextUpper = dos::UpperCaseName(next);
  }
  tree->expandAll();
  // Comes after expandAll because rows under closed nodes are not measured, and is called directly
  // because the expansion handler does nothing while TreeBuilding is set.
  FitTreeColumn();
  tree->setUpdatesEnabled(true);
  tree->setCurrentItem(parent);
  tree->scrollToItem(parent);
  ShowTreeCount();
}

// Fills the current item, so path has to be that item's path. Names are appended without looking
// for existing children, so the node should have none yet. CurrentFolder does not change.
void FolderViews::ExpandTreeNode(std::string_view path) {
  QTreeWidget* tree = c_.Outline1;
  SetFolderCount(CountingText());
  QTreeWidgetItem* selected = tree->currentItem();
  if (selected) {
    QList<QTreeWidgetItem*> children;
    for (const std::string& name : Subfolders(dos::WithTrailingBackslash(path)))
      children.append(NewTreeItem(name));
    selected->addChildren(children);
  }
  ShowTreeCount();
}

void FolderViews::ShowTreeCount() {
  // The last item in display order, reached through the last children from the top item, has the
  // number of all items as its index.
  int count = 0;
  // The iterator also visits items under closed nodes, and the drive root counts as one.
  for (QTreeWidgetItemIterator it(c_.Outline1); *it; ++it) ++count;
  SetFolderCount(CountText(count));
}

// Keeps one entry per drive letter, the latest at the end: with "C:\DOS" and "D:\WORK" stored,
// "c:\games" leaves "D:\WORK", "c:\games".
void FolderViews::RememberDriveFolder(std::string_view path) {
  if (path.empty()) return;
  auto& folders = c_.st.DriveFolders;
  const char drive = dos::AsciiUpper(path[0]);
  for (auto it = folders.begin(); it != folders.end(); ++it) {
    if (!it->empty() && dos::AsciiUpper((*it)[0]) == drive) {
      folders.erase(it);
      // The erase invalidates the iterator, and a drive has no second entry to look for.
      break;
    }
  }
  folders.emplace_back(path);
}

void FolderViews::ListBox1DrawItem(QPainter& painter, const QRect& rect, int index) {
  if (index < 0 || index >= c_.ListBox1->Count()) return;
  const auto slot = static_cast<std::size_t>(index);
  // Past the table an item can only be taken for a subfolder, one level below the current folder.
  // Levels 0, 1 and 2 start 2, 6 and 10 pixels from the left.
  const int level =
      slot < c_.st.FolderLevels.size() ? c_.st.FolderLevels[slot] : c_.st.CurrentFolderIndex + 1;
  int x = level * 4 + 2;
  const QImage& picture =
      index <= c_.st.CurrentFolderIndex ? OpenFolderImage() : ClosedFolderImage();
  DrawKeyed(painter, rect.left() + x, rect.top(), picture);
  x += picture.width();
  painter.drawText(QRect(rect.left() + x, rect.top(), std::max(0, rect.width() - x), rect.height()),
                   Qt::AlignLeft | Qt::AlignVCenter, Q(c_.ListBox1->Item(index)));
}

void FolderViews::ShowModeView(std::string_view path) {
  const bool list = c_.st.FolderViewMode == FolderView::List;
  // Switched before the filling, so it holds even when that throws FolderError.
  c_.ListBox1->setVisible(list);
  if (list)
    FillFolderList(path);
  else
    BuildFolderTree(path);
}

}  // namespace velok
