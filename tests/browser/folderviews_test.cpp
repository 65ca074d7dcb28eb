// The folder list and tree: path levels, pictures, counts, the last folder of each drive, layout.
#include <QApplication>
#include <QPainter>
#include <QScrollBar>
#include <QTreeWidget>
#include <filesystem>

#include "browser/browsercontext.h"
#include "browser/filelist.h"
#include "browser/folderviews.h"
#include "browser/navigation.h"
#include "browserfixture.h"
#include "ui/listbox.h"
#include "ui/pictures.h"

namespace velok::test {
namespace {

namespace fs = std::filesystem;

// Checks how the folder list and the folder tree show a path, and with them the pictures and the
// layout buttons. The first two tests need no window. The others make their folders first and then
// start with DirNo=0 for the list or DirNo=1 for the tree, so the view is filled from CPATH at the
// start. Both views follow the same current folder in the state and write their row count to
// Label19. Tree clicks are made by selecting the item and then sending the click signal.
TEST(SplitPathLevels, SplitsAtSeparatorsOnly) {
  // The second byte of 表 is 5C, the value of a backslash, while that of 日 is not. The pair tells a
  // split at real separators from a split at each 5C byte.
  const std::string hyo = "\x95\x5C";    // 表
  const std::string nichi = "\x93\xFA";  // 日
  struct Case {
    std::string path;
    std::vector<std::string> items;
  } cases[] = {
      {"C:\\", {"C:\\"}},
      {"C:\\WINDOWS\\SYSTEM\\", {"C:\\", "WINDOWS", "SYSTEM"}},
      {"C:\\" + hyo + "\\SUB\\", {"C:\\", hyo, "SUB"}},
      {"C:\\" + hyo + "\\", {"C:\\", hyo}},
      {"C:\\" + hyo, {"C:\\", hyo}},  // the trail byte is left pending and still emitted
      {"C:\\" + nichi + "\\A\\", {"C:\\", nichi, "A"}},
      {"C:\\" + nichi + hyo + "\\X\\", {"C:\\", nichi + hyo, "X"}},
      {"C:\\" + hyo + hyo + "\\", {"C:\\", hyo + hyo}},
  };
  // The drive keeps its backslash and the other levels lose theirs, and a closing separator adds
  // no empty item. In the bytes 95 5C 95 5C 5C after the drive, both 95s claim the 5C behind them,
  // so just the last 5C separates and the two characters stay one item.
  for (const auto& c : cases) EXPECT_EQ(FolderViews::SplitPathLevels(c.path), c.items) << c.path;
}

TEST(Pictures, RedIsTheKeyAndStaysTransparent) {
  for (const QImage* image : {&ClosedFolderImage(), &OpenFolderImage()})
    EXPECT_EQ(image->size(), QSize(19, 19));
  for (const QImage* image : {&FloppyImage(), &FixedImage(), &NetworkImage()})
    EXPECT_EQ(image->size(), QSize(16, 9));
  EXPECT_EQ(ClosedFolderImage().pixel(0, 0), kPictureKey);
  EXPECT_EQ(ClosedFolderImage().pixel(8, 10), qRgb(255, 255, 0));

  QImage canvas(19, 19, QImage::Format_RGB32);
  canvas.fill(Qt::white);
  {
    // The inner block ends the painter before the canvas is read.
    QPainter p(&canvas);
    DrawKeyed(p, 0, 0, OpenFolderImage());
  }
  EXPECT_EQ(canvas.pixel(0, 0), qRgb(255, 255, 255));
  int yellow = 0;
  for (int y = 0; y < 19; ++y)
    for (int x = 0; x < 19; ++x) {
      // Not one pixel in the key colour may reach the canvas. The count of yellow ones shows that
      // the picture was drawn at all, since an untouched white canvas would pass this line too.
      EXPECT_NE(canvas.pixel(x, y), kPictureKey);
      yellow += canvas.pixel(x, y) == qRgb(255, 255, 0);
    }
  EXPECT_GT(yellow, 20);
  const QImage keyed = KeyedPixmap(FixedImage()).toImage();
  // The pixmap carries the same rule in its alpha channel: the key colour becomes fully clear and
  // the picture itself fully solid.
  EXPECT_EQ(qAlpha(keyed.pixel(0, 0)), 0);
  EXPECT_EQ(qAlpha(keyed.pixel(5, 4)), 255);
}

TEST_F(BrowserTest, FolderListShowsPathLevelsThenSubfolders) {
  drives.MakeDir("c/WINDOWS/SYSTEM/beta");
  drives.MakeDir("c/WINDOWS/SYSTEM/Alpha");
  drives.MakeDir("c/WINDOWS/SYSTEM/.hidden");
  drives.WriteFile("c/WINDOWS/SYSTEM/file.mid", "x");
  // The sixth number of MEMORY sets K6, the showing of hidden folders. It is 0 here, so .hidden
  // stays out of the list.
  Start("DirNo=0\nCPATH=C:\\WINDOWS\\SYSTEM\nMEMORY=1,1,0,1,0,0,1");
  EXPECT_EQ(Items(ui().ListBox1), U({"C:\\", "WINDOWS", "SYSTEM", "ALPHA", "BETA"}));
  // The path takes levels 0, 1 and 2. The subfolders share level 3, one below the current folder,
  // however many there are.
  for (int i = 0; i < 5; ++i)
    EXPECT_EQ(st().browser.FolderLevels[static_cast<std::size_t>(i)], std::min(i, 3));
  EXPECT_EQ(st().browser.CurrentFolderIndex, 2);
  EXPECT_EQ(ui().ListBox1->ItemIndex(), 2);
  EXPECT_EQ(ui().Label19->text(), QString::fromUtf8("5ｺ"));
  EXPECT_EQ(st().browser.CurrentFolder.str(), "C:\\WINDOWS\\SYSTEM");
  EXPECT_TRUE(messages.Texts().isEmpty());

  // Open pictures for the path, closed ones below it, indented four pixels a level.
  QImage canvas(150, 19, QImage::Format_RGB32);
  // Paints a single row onto a fresh white canvas, so the pixels read afterwards belong to that
  // row alone.
  const auto draw = [&](int index) {
    canvas.fill(Qt::white);
    QPainter p(&canvas);
    folderViews().ListBox1DrawItem(p, QRect(0, 0, 150, 19), index);
  };
  draw(2);
  // Row 2 has level 2, so its picture starts at x = 2 * 4 + 2 = 10, and the picture's corner holds
  // the key colour.
  EXPECT_EQ(canvas.pixel(2 * 4 + 2, 0), qRgb(255, 255, 255));  // key colour left out
  EXPECT_EQ(canvas.pixel(2 * 4 + 2 + 6, 14), qRgb(255, 255, 0)) << "open folder's front";
  draw(3);
  // Row 3 starts at 3 * 4 + 2 = 14, and the point 8, 10 inside the closed folder is yellow, which
  // puts the pixel at x = 22.
  EXPECT_EQ(canvas.pixel(3 * 4 + 2 + 8, 10), qRgb(255, 255, 0)) << "closed folder's body";

  // Clicking a level goes up to it; clicking a subfolder enters it.
  ClickItem(ui().ListBox1, 1);
  EXPECT_EQ(st().browser.CurrentFolder.str(), "C:\\WINDOWS");
  // The click builds the list anew, so the index of the next click refers to these rows: SYSTEM is
  // now a subfolder and no longer part of the path.
  EXPECT_EQ(Items(ui().ListBox1), U({"C:\\", "WINDOWS", "SYSTEM"}));
  ClickItem(ui().ListBox1, 0);
  EXPECT_EQ(st().browser.CurrentFolder.str(), "C:\\");
  EXPECT_EQ(st().browser.CurrentFolderIndex, 0);
  EXPECT_EQ(ui().ListBox1->ItemIndex(), 0);
  EXPECT_EQ(Items(ui().ListBox1), U({"C:\\", "WINDOWS"}));
  // WINDOWS is a subfolder of the root now and has level 1, as it had when it was part of the
  // path.
  EXPECT_EQ(st().browser.FolderLevels[1], 1);
}

TEST_F(BrowserTest, FolderWhoseNameEndsInA5CTrailByteStaysOneItem) {
  drives.MakeDir("c/表/SUB");
  Start("DirNo=0");
  navigation().GoToPath(D("C:\\表\\SUB"));
  EXPECT_EQ(Items(ui().ListBox1), U({"C:\\", "表", "SUB"}));
  // Clicking a level puts the path together again from its items. The result ends in the byte 5C
  // of 表, which must not be cut off as a closing separator.
  ClickItem(ui().ListBox1, 1);
  EXPECT_EQ(st().browser.CurrentFolder.str(), D("C:\\表"));
  EXPECT_EQ(Items(ui().ListBox1), U({"C:\\", "表", "SUB"}));
  // The rows look the same as before, but SUB is now a subfolder and the current folder has moved
  // up to row 1.
  EXPECT_EQ(st().browser.CurrentFolderIndex, 1);
  EXPECT_TRUE(messages.Texts().isEmpty());
}

// Gives the names of the direct children in the order shown; deeper levels are left out.
QStringList TreeChildren(const QTreeWidgetItem* item) {
  QStringList names;
  for (int i = 0; i < item->childCount(); ++i) names << item->child(i)->text(0);
  return names;
}

TEST_F(BrowserTest, TreeListsEveryLevelWithItsSiblingsAndExpandsOnClick) {
  drives.MakeDir("c/A/X");
  drives.MakeDir("c/A/Y");
  drives.MakeDir("c/B/Z");
  drives.MakeDir("c/B/.dot");
  TForm1& f = Start("DirNo=1\nCPATH=C:\\A\\X");
  QTreeWidget* tree = ui().Outline1;
  ASSERT_EQ(tree->topLevelItemCount(), 1);
  QTreeWidgetItem* root = tree->topLevelItem(0);
  EXPECT_EQ(root->text(0), QStringLiteral("C:\\"));
  EXPECT_EQ(TreeChildren(root), U({"A", "B", "WINDOWS"}));
  // The levels on the path to X are filled with all their folders, while B, beside the path, gets
  // its children when it is clicked.
  EXPECT_EQ(TreeChildren(root->child(0)), U({"X", "Y"}));
  EXPECT_EQ(tree->currentItem(), root->child(0)->child(0));
  // The six are C:\, its three folders, and X and Y. Opening B later adds .DOT and Z and makes
  // eight.
  EXPECT_EQ(ui().Label19->text(), QString::fromUtf8("6ｺ"));
  EXPECT_FALSE(ui().ListBox1->isVisibleTo(&f));

  // A click on B enters it and adds its subfolders, the hidden one too (K6 is on by default).
  tree->setCurrentItem(root->child(1));
  // Selecting an item from code does not send itemClicked, so the test sends it itself, after the
  // selection as a real click would.
  Q_EMIT tree->itemClicked(root->child(1), 0);
  EXPECT_EQ(st().browser.CurrentFolder.str(), "C:\\B");
  EXPECT_EQ(st().browser.ListFolder.str(), "C:\\B");
  EXPECT_EQ(TreeChildren(root->child(1)), U({".DOT", "Z"}));
  EXPECT_TRUE(root->child(1)->isExpanded());
  EXPECT_EQ(ui().Label19->text(), QString::fromUtf8("8ｺ"));

  // While the program selects, tree clicks are ignored.
  st().browser.TreeBuilding = 1;
  tree->setCurrentItem(root->child(0));
  Q_EMIT tree->itemClicked(root->child(0), 0);
  EXPECT_EQ(st().browser.CurrentFolder.str(), "C:\\B");
  // The mark has to be cleared again, or the view would go on ignoring tree clicks.
  st().browser.TreeBuilding = 0;

  // The toggle switches to the list without listing the files again.
  st().lists.Positions[ListId::Files] = 0;
  ui().Button1->click();
  EXPECT_EQ(st().browser.FolderViewMode, FolderView::List);
  EXPECT_TRUE(ui().ListBox1->isVisibleTo(&f));
  EXPECT_EQ(Items(ui().ListBox1), U({"C:\\", "B", ".DOT", "Z"})) << "hidden folders shown (K6)";
  EXPECT_EQ(st().lists.Positions[ListId::Files], 0);

  // A toggle on a folder that has gone reports and keeps running.
  fs::remove_all(drives.Host("c/B"));
  ui().Button1->click();
  // The wait comes first because last() needs at least one message.
  ASSERT_TRUE(messages.WaitFor(1));
  EXPECT_EQ(messages.Texts().last(), QString::fromUtf8("フォルダーチェンジ・エラー"));
}

TEST_F(BrowserTest, AnOpenedTreeNodeShowsHiddenFoldersExactlyWhenTheOtherViewsDo) {
  drives.MakeDir("c/B/.DOT/IN");
  drives.MakeDir("c/B/.DOT2");
  drives.MakeDir("c/B/Z");
  // The same folders are shown twice, with the setting on and off. Close at the end of a round
  // ends the window before the next Start makes another.
  for (const bool hidden : {true, false}) {
    SCOPED_TRACE(hidden ? "hidden folders shown" : "hidden folders not shown");
    const QStringList children = hidden ? U({".DOT", ".DOT2", "Z"}) : U({"Z"});
    Start(std::string("DirNo=1\nCPATH=C:\\\nMEMORY=1,-1,0,1,0,") + (hidden ? "1" : "0") + ",1");
    ASSERT_EQ(ui().K6->isChecked(), hidden);
    QTreeWidgetItem* root = ui().Outline1->topLevelItem(0);
    ASSERT_EQ(TreeChildren(root), U({"B", "WINDOWS"}));
    // B must still be empty here, so that the children compared below come from the click.
    ASSERT_EQ(root->child(0)->childCount(), 0);

    // Opened by a click, B gets what the list and a tree built on B show.
    ui().Outline1->setCurrentItem(root->child(0));
    Q_EMIT ui().Outline1->itemClicked(root->child(0), 0);
    EXPECT_EQ(TreeChildren(root->child(0)), children);
    folderViews().BuildFolderTree("C:\\B");
    // The tree has been built anew, so its top item is fetched again rather than reached through
    // root, which may point to an item that is gone.
    EXPECT_EQ(TreeChildren(ui().Outline1->topLevelItem(0)->child(0)), children);
    folderViews().FillFolderList("C:\\B");
    EXPECT_EQ(Items(ui().ListBox1).mid(2), children);
    ASSERT_TRUE(Close());
  }
  EXPECT_TRUE(messages.Texts().isEmpty());
}

TEST_F(BrowserTest, AnOpenedTreeFolderScrollsItsChildrenIntoViewAndEveryRowShowsItsName) {
  // The folders run from A10 to A39, so the last of them is child 29 and WINDOWS sorts after it.
  // Thirty rows are meant to overfill the view, which leaves the new children of A39 below its
  // edge unless the tree scrolls.
  for (int i = 0; i < 30; ++i) drives.MakeDir("c/A" + std::to_string(10 + i));
  const std::string longName = "長い名前のフォルダーです本当に";
  for (int i = 0; i < 4; ++i) drives.MakeDir("c/A39/" + longName + std::to_string(i));
  Start("DirNo=1\nCPATH=C:\\");
  form->show();
  // The window has to be laid out before rows have places to compare, so pending events are
  // handled here and again after each click.
  QApplication::processEvents();
  QTreeWidget* tree = ui().Outline1;
  QTreeWidgetItem* root = tree->topLevelItem(0);
  QTreeWidgetItem* last = root->child(29);
  ASSERT_EQ(last->text(0), QStringLiteral("A39"));
  tree->scrollToItem(last);

  tree->setCurrentItem(last);
  Q_EMIT tree->itemClicked(last, 0);
  QApplication::processEvents();
  ASSERT_EQ(last->childCount(), 4);
  // Rows in view from top to bottom; the names may be wider than the view.
  const auto inView = [tree](const QTreeWidgetItem* item) {
    // An item without a visible row, such as one under a closed parent, gives an invalid rectangle
    // and counts as out of view.
    const QRect row = tree->visualItemRect(item);
    return row.isValid() && row.top() >= 0 && row.bottom() < tree->viewport()->height();
  };
  for (const QTreeWidgetItem* item : {last, last->child(0), last->child(3)})
    EXPECT_TRUE(inView(item)) << item->text(0).toStdString();
  // The tool tip holds the whole name, which makes a name wider than the view readable.
  EXPECT_EQ(last->child(3)->toolTip(0), U((longName + "3").c_str()));
  EXPECT_EQ(root->toolTip(0), QStringLiteral("C:\\"));

  // Opened again after another folder, its children come back into view too.
  tree->scrollToItem(root);
  tree->setCurrentItem(root->child(0));
  Q_EMIT tree->itemClicked(root->child(0), 0);
  // Closing the node makes the second click open it again. Its children are already there this
  // time, so scrolling must not depend on their having just been added.
  last->setExpanded(false);
  tree->setCurrentItem(last);
  Q_EMIT tree->itemClicked(last, 0);
  QApplication::processEvents();
  EXPECT_TRUE(inView(last->child(3)));
}

TEST_F(BrowserTest, ADeepTreeScrollsSidewaysToItsNames) {
  std::string rel = "c";
  for (int level = 0; level < 30; ++level) rel += "/LEVEL" + std::to_string(level);
  drives.MakeDir(rel);
  std::string dos = "C:";
  for (int level = 0; level < 30; ++level) dos += "\\LEVEL" + std::to_string(level);
  Start("DirNo=1\nCPATH=" + dos);
  form->show();
  QTreeWidget* tree = ui().Outline1;
  QApplication::processEvents();
  ASSERT_EQ(tree->currentItem()->text(0), QStringLiteral("LEVEL29"));
  // A range above zero shows that the indented names are wider than the view and that it can be
  // scrolled to them.
  EXPECT_GT(tree->horizontalScrollBar()->maximum(), 0);
  // The deepest name can be brought into view whole.
  tree->scrollToItem(tree->currentItem());
  tree->horizontalScrollBar()->setValue(tree->horizontalScrollBar()->maximum());
  const QRect name = tree->visualItemRect(tree->currentItem());
  // With the bar at its end, the right edge of the deepest name may lie past the view by two
  // pixels at most.
  EXPECT_LE(name.right(), tree->viewport()->width() + 2);
  EXPECT_GE(tree->columnWidth(0), tree->viewport()->width());
}

TEST_F(BrowserTest, ANewListingShowsTheTopOfTheList) {
  for (int i = 0; i < 60; ++i) drives.WriteFile("c/L/F" + std::to_string(100 + i) + ".MID", "x");
  drives.WriteFile("c/K/ONE.MID", "x");
  drives.WriteFile("c/K/TWO.MID", "x");
  Start("DirNo=0\nCPATH=C:\\L");
  form->show();
  QApplication::processEvents();
  QScrollBar* bar = ui().ListBox4->verticalScrollBar();
  bar->setValue(bar->maximum());
  // The list must really have been scrolled down, or the 0 at the end would prove nothing.
  ASSERT_GT(bar->value(), 0);
  // Listing the same folder again also counts as a new listing and goes back to the top.
  fileList().ListFiles("C:\\L");
  QApplication::processEvents();
  EXPECT_EQ(bar->value(), 0);
}

TEST_F(BrowserTest, LayoutButtonsWidenAndRestore) {
  Start();
  // The standard place of the file list is kept to compare with after each way back to it.
  const QRect files = ui().ListBox4->geometry();
  ui().ButtonL->click();
  ui().ButtonL->click();
  EXPECT_EQ(ui().ListBox1->width(), 222);
  EXPECT_EQ(ui().Outline1->width(), 222);
  EXPECT_EQ(ui().ListBox3->width(), 222);
  EXPECT_EQ(ui().ListBox4->x(), 227);
  // The file list gives up what the folder views gain: 227 + 78 = 305, the same right edge it has
  // after ButtonR.
  EXPECT_EQ(ui().ListBox4->width(), 78);
  ui().ButtonR->click();
  EXPECT_EQ(ui().ListBox1->width(), 156);
  EXPECT_EQ(ui().ListBox4->x(), 7);
  EXPECT_EQ(ui().ListBox4->x() + ui().ListBox4->width(), 305);
  ui().ButtonM->click();
  EXPECT_EQ(ui().ListBox4->geometry(), files);

  // Choosing a drive with the folder view narrowed restores the standard layout first.
  ui().ButtonL->click();
  // The width is set by hand to a value narrower than the 156 that ButtonR gives.
  ui().ListBox1->resize(100, ui().ListBox1->height());
  ui().ComboBox2->setCurrentIndex(0);
  // Changing the index from code does not send activated, the signal of a user's choice, so it is
  // sent here.
  Q_EMIT ui().ComboBox2->activated(0);
  EXPECT_EQ(ui().ListBox4->geometry(), files);
}

}  // namespace
}  // namespace velok::test
