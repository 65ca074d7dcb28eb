/*
 * Turns a chosen drive or folder into the one on show, keeping the drive combo, the folder list or
 * tree and the file list in step. A path enters through GoToPath, which makes it the current
 * directory, records it and selects its drive; ChangeDrive then finds the recorded folder again by
 * drive letter, and ShowFolder fills the view and lists the files. Clicks in the list join at
 * ShowFolder, while clicks in the tree do their own entering and share only the file listing. A
 * FolderError on the way leads to RecoverFolder, which starts GoToPath again elsewhere, so these
 * functions form a ring bounded by recoveryDepth_.
 */
#include "browser/navigation.h"

#include <QComboBox>
#include <QDropEvent>
#include <QEvent>
#include <QLabel>
#include <QMimeData>
#include <QPainter>
#include <QPushButton>
#include <QStyledItemDelegate>
#include <QTreeWidget>

#include "browser/browsercontext.h"
#include "browser/droppedpaths.h"
#include "browser/filelist.h"
#include "browser/folderviews.h"
#include "browser/viewwidths.h"
#include "platform/desktop/desktop.h"
#include "platform/dos/asciicase.h"
#include "platform/dos/dos.h"
#include "platform/dos/pathtext.h"
#include "ui/eventhook.h"
#include "ui/listbox.h"
#include "ui/pictures.h"
#include "ui/text.h"

namespace velok {
namespace {

using sjis::J;

// The drive type of a combo item, from which its picture is chosen; Qt::UserRole itself holds the
// item's text as bytes.
constexpr int kTypeRole = Qt::UserRole + 1;
// Recovery calls navigation, whose own failures recover again; past this depth it gives up, so a
// drive that fails on every try cannot recurse for ever.
constexpr int kMaxRecoveryDepth = 4;

const QImage& DriveImage(int type) {
  if (type == dos::dtRemovable) return FloppyImage();
  if (type == dos::dtRemote) return NetworkImage();
  return FixedImage();
}

// Paints the combo's list items through Navigation::ComboBox2DrawItem, at a fixed height.
class DriveItemDelegate : public QStyledItemDelegate {
 public:
  DriveItemDelegate(Navigation& nav, int height, QObject* parent)
      : QStyledItemDelegate(parent), nav_(nav), height_(height) {}
  QSize sizeHint(const QStyleOptionViewItem& option, const QModelIndex& index) const override {
    QSize size = QStyledItemDelegate::sizeHint(option, index);
    size.setHeight(height_);
    return size;
  }
  void paint(QPainter* painter, const QStyleOptionViewItem& option,
             const QModelIndex& index) const override {
    const bool selected = option.state & QStyle::State_Selected;
    painter->save();
    painter->fillRect(option.rect, selected ? option.palette.highlight() : option.palette.base());
    painter->setPen(selected ? option.palette.highlightedText().color()
                             : option.palette.text().color());
    nav_.ComboBox2DrawItem(*painter, option.rect, index.row());
    painter->restore();
  }

 private:
  Navigation& nav_;
  int height_;
};

// Counts one level of recovery for as long as it lives; the destructor takes the level back on an
// exception or early return too.
struct DepthGuard {
  explicit DepthGuard(int& depth) : depth_(depth) { ++depth_; }
  ~DepthGuard() { --depth_; }
  int& depth_;
};

}  // namespace

// The delegate, the hooks and the connected lambdas all keep a reference to this object, so it
// must exist for as long as the widgets can still send events or signals.
Navigation::Navigation(BrowserContext& ctx, FolderViews& views, FileList& files, ViewWidths* widths)
    : c_(ctx), views_(views), files_(files), widths_(widths) {
  QComboBox* combo = c_.ComboBox2;
  combo->setItemDelegate(new DriveItemDelegate(*this, c_.options.driveItemHeight, combo));
  combo->setIconSize(QSize(16, 9));
  // QComboBox::activated comes only from the user's choice, so the setCurrentIndex calls in this
  // code do not start a drive change of their own.
  QObject::connect(combo, &QComboBox::activated, combo, [this] { ComboBox2Click(); });
  QObject::connect(c_.ListBox1, &TListBox::Click, c_.ListBox1, [this] { ListBox1Click(); });
  c_.ListBox1->SetUrlDrop([this](const QList<QUrl>& urls, int) { FolderViewUrlDrop(urls); });
  if (c_.Outline1) {
    c_.Outline1->viewport()->setAcceptDrops(true);
    treeDrop_ = std::make_unique<EventHook>(c_.Outline1->viewport(), [this](QEvent* e) {
      if (e->type() != QEvent::DragEnter && e->type() != QEvent::DragMove &&
          e->type() != QEvent::Drop)
        return false;
      auto* drop = static_cast<QDropEvent*>(e);
      if (!drop->mimeData()->hasUrls()) {
        drop->ignore();
        return true;
      }
      // The drop is answered as a copy even if a move was proposed, so the source has no reason to
      // remove its files.
      drop->setDropAction(Qt::CopyAction);
      drop->accept();
      if (e->type() == QEvent::Drop) FolderViewUrlDrop(drop->mimeData()->urls());
      return true;
    });
    // A click on the item that is already current changes no current item, so this signal is
    // needed to open that folder again.
    QObject::connect(c_.Outline1, &QTreeWidget::itemClicked, c_.Outline1,
                     [this] { Outline1Click(); });
    // The keyboard moves through the tree as it does through the list. A mouse press moves the
    // current item too, and its click follows; while the button is down the move waits for it.
    treePress_ = std::make_unique<EventHook>(c_.Outline1->viewport(), [this](QEvent* e) {
      if (e->type() == QEvent::MouseButtonPress) treeMousePressed_ = true;
      if (e->type() == QEvent::MouseButtonRelease) treeMousePressed_ = false;
      return false;
    });
    QObject::connect(c_.Outline1, &QTreeWidget::currentItemChanged, c_.Outline1,
                     [this](QTreeWidgetItem* current) {
                       if (current && !treeMousePressed_) Outline1Click();
                     });
  }
  if (c_.Button1)
    QObject::connect(c_.Button1, &QPushButton::clicked, c_.Button1, [this] { Button1Click(); });
}

// Reads the stored bytes rather than the displayed text, which has been converted for Qt. An index
// without an item gives an empty string.
std::string Navigation::DriveItem(int index) const {
  return c_.ComboBox2->itemData(index, Qt::UserRole).toByteArray().toStdString();
}

void Navigation::SetDriveItem(int index, const std::string& text) {
  c_.ComboBox2->setItemText(index, Q(text));
  c_.ComboBox2->setItemData(index, QByteArray::fromStdString(text), Qt::UserRole);
}

// Drive numbers here start at 0 for A, so n = 2 gives "C:" or "c:". Types other than removable,
// fixed and remote get no item. The drive the program was started from is selected at the end,
// without changing folder.
void Navigation::BuildDriveList() {
  QComboBox* combo = c_.ComboBox2;
  combo->clear();
  const bool lower = c_.LowerCase();
  for (int n = 0; n < 26; ++n) {
    const int type = dos::GetDriveType(n);
    if (type != dos::dtRemovable && type != dos::dtFixed && type != dos::dtRemote) continue;
    const std::string item{static_cast<char>((lower ? 'a' : 'A') + n), ':'};
    combo->addItem(KeyedPixmap(DriveImage(type)), Q(item));
    combo->setItemData(combo->count() - 1, QByteArray::fromStdString(item), Qt::UserRole);
    combo->setItemData(combo->count() - 1, type, kTypeRole);
  }
  const std::string program = dos::ProgramFileName();
  // With no program name this is a zero byte, which matches no item, and the combo ends with
  // nothing selected.
  const char own = program.empty() ? '\0' : dos::AsciiUpper(program[0]);
  for (int i = 0; i < combo->count(); ++i) {
    if (dos::AsciiUpper(DriveItem(i)[0]) == own) {
      combo->setCurrentIndex(i);
      ShowVolumeLabel(own);
      return;
    }
  }
  combo->setCurrentIndex(-1);
}

void Navigation::ComboBox2DrawItem(QPainter& painter, const QRect& rect, int index) {
  const QImage& picture = DriveImage(c_.ComboBox2->itemData(index, kTypeRole).toInt());
  DrawKeyed(painter, rect.left() + 1, rect.top() + 5, picture);
  // The text starts 4 pixels after the picture: with a 16-pixel picture, 21 pixels from the left
  // edge.
  const int x = rect.left() + 1 + picture.width() + 4;
  painter.drawText(QRect(x, rect.top(), std::max(0, rect.right() - x), rect.height()),
                   Qt::AlignLeft | Qt::AlignVCenter, Q(DriveItem(index)));
}

void Navigation::CheckDriveReady(char letter) {
  // DiskFree counts drives from 1, unlike GetDriveType above: 'c' becomes 'C' (0x43), and less
  // 0x40 that is 3.
  if (dos::DiskFree(dos::AsciiUpper(letter) - 0x40) == -1) throw EDriveError();
}

// Writes the label into the combo's current item, whatever letter is passed, so the drive must be
// selected before the call. If the search finds nothing, the item keeps its text.
void Navigation::ShowVolumeLabel(char letter) {
  dos::SearchRec rec;
  const int found =
      dos::FindFirst(std::string{letter, ':', '\\', '*', '.', '*'}, dos::faVolumeID, rec);
  dos::FindClose(rec);
  if (found != dos::errNone) return;
  if (c_.options.labelNeedsAttribute && !(rec.attr & dos::faVolumeID)) return;
  std::string label = c_.Display(rec.name);
  if (!label.empty()) {
    // DOS returns a label as an 8.3 file name, with a dot after the eighth character:
    // "MY_MUSIC._98" is shown as " [MY_MUSIC_98]".
    if (const std::size_t dot = label.find('.'); dot != std::string::npos) label.erase(dot, 1);
    label = " [" + label + "]";
  }
  const int index = c_.ComboBox2->currentIndex();
  if (index < 0) return;
  // Rebuilt from the letter alone, so a label shown earlier is replaced and not added to; an empty
  // label leaves just "C:".
  SetDriveItem(index, ShortString(DriveItem(index).substr(0, 1) + ":" + label).str());
  c_.ComboBox2->setCurrentIndex(index);
}

std::string Navigation::RecoveryRoot() const {
  const char drive = c_.st.WindowsFolder.empty() ? 'C' : static_cast<char>(c_.st.WindowsFolder[0]);
  return std::string{drive, ':', '\\'};
}

void Navigation::ChangeDrive(char letter) {
  try {
    CheckDriveReady(letter);
    ShowVolumeLabel(letter);
  } catch (const FolderError&) {
    c_.ShowTimedMsg(J("ドライブ・エラー発生\n元のドライブに戻します"));
    const std::string listed = c_.st.ListFolder.str();
    // Going back to the listed folder helps only if it is on another drive. With "C:\MUSIC"
    // listed, a failure of A returns there, but a failure of C goes to the recovery root. An empty
    // listed folder makes GoToPath throw, and RecoverFolder then tries the recovery root as well.
    if (listed.empty() || dos::AsciiUpper(letter) != dos::AsciiUpper(listed[0]))
      RecoverFolder(listed);
    else
      RecoverFolder(RecoveryRoot());
    return;
  }
  const char drive = dos::AsciiUpper(letter);
  std::string target;
  // Only the letter is passed in, so the folder comes from here or from the drive's current
  // directory. That is why GoToPath enters and records its folder before it calls ChangeDrive.
  for (const std::string& folder : c_.st.DriveFolders) {
    if (!folder.empty() && dos::AsciiUpper(folder[0]) == drive) {
      target = folder;
      break;
    }
  }
  if (target.empty()) target = dos::GetCurrentDir(drive);
  ShowFolder(c_.options.treeView && c_.st.FolderViewMode == FolderView::Tree, target);
}

// A failure ends in a message and starts no recovery, so the folder view already filled stays on
// show.
void Navigation::ListCurrentFolder() {
  try {
    files_.ListFiles(c_.st.CurrentFolder.str());
  } catch (const FolderError&) {
    c_.ShowMsg(J("ファイルリスト・エラー発生\n別のドライブか、フォルダーを選択してみて下さい"));
  }
}

void Navigation::ShowFolder(bool tree, std::string_view path) {
  const std::string folder(path);
  try {
    if (tree)
      views_.BuildFolderTree(folder);
    else
      views_.FillFolderList(folder);
  } catch (const FolderError&) {
    c_.ShowTimedMsg(J("フォルダー・エラー発生\nエラーを回避してみます。"));
    // Falls back to the root of the same drive, "D:\A\B" to "D:\". Recovery fills the view and the
    // file list itself, hence the return before the listing below.
    RecoverFolder(folder.empty() ? RecoveryRoot() : std::string{folder[0], ':', '\\'});
    return;
  }
  (tree ? static_cast<QAbstractScrollArea*>(c_.Outline1) : c_.ListBox1)->viewport()->update();
  ListCurrentFolder();
}

void Navigation::ShowFolderList(std::string_view path) {
  ShowFolder(false, path);
}

void Navigation::ShowFolderTree(std::string_view path) {
  ShowFolder(true, path);
}

// ChangeDrive and ShowFolder handle their own FolderErrors by calling back into here, so the catch
// below mainly meets folders that GoToPath could not enter.
void Navigation::RecoverFolder(std::string_view path) {
  const std::string folder(path);
  const auto failed = [this] {
    c_.ShowMsg(J("エラー回避に失敗しました\n別のドライブか、フォルダーを選択してみて下さい"));
  };
  // Calls at depths 0 to 3 proceed; a fifth one nested inside them finds 4 and only shows the
  // message.
  if (recoveryDepth_ >= kMaxRecoveryDepth) return failed();
  DepthGuard guard(recoveryDepth_);
  try {
    GoToPath(folder);
  } catch (const FolderError&) {
    try {
      GoToPath(RecoveryRoot());
    } catch (const FolderError&) {
      failed();
    }
  }
}

void Navigation::SelectDriveItem(char letter) {
  QComboBox* combo = c_.ComboBox2;
  for (int i = 0; i < combo->count(); ++i) {
    const std::string item = DriveItem(i);
    // Clearing bit 0x20 ignores letter case: 'c' (0x63) and 'C' (0x43) compare equal.
    if (!item.empty() && (item[0] & ~0x20) == (letter & ~0x20)) {
      combo->setCurrentIndex(i);
      return;
    }
  }
  combo->setCurrentIndex(-1);
}

void Navigation::GoToPath(std::string_view path) {
  std::string folder = dos::RemoveTrailingBackslash(path);
  // A path without a drive is taken from the current folder, as DOS does.
  if (!folder.empty() && (folder.size() < 2 || folder[1] != ':'))
    folder = dos::RemoveTrailingBackslash(dos::ExpandFileName(folder));
  // Nothing on show has been touched yet, so a caller that catches this error still has its old
  // views.
  if (folder.empty() || !dos::ChDir(folder)) throw FolderError("cannot enter the folder");
  views_.RememberDriveFolder(folder);
  SelectDriveItem(folder[0]);
  ChangeDrive(folder[0]);
}

// Row 0 is the root, the rows up to CurrentFolderIndex lead down to the current folder, and later
// rows are its subfolders. With "C:\", "MUSIC", "MIDI", "A", "B" and index 2, row 4 gives
// "C:\MUSIC\MIDI\B\" and row 1 gives "C:\MUSIC\". Row 0 must bring its own backslash, as none is
// added to it.
void Navigation::OpenListFolder() {
  TListBox* list = c_.ListBox1;
  const int s = list->ItemIndex();
  if (s < 0 || s >= list->Count()) return;
  const int k = std::min(s, c_.st.CurrentFolderIndex);
  ShortString path = list->Item(0);
  for (int i = 1; i <= k; ++i) path += list->Item(i) + "\\";
  if (s > c_.st.CurrentFolderIndex) path += list->Item(s) + "\\";
  ShowFolderList(path.str());
}

void Navigation::OpenTreeFolder() {
  QTreeWidget* tree = c_.Outline1;
  // Declared outside the try block so that the handler can still take the drive letter from it.
  std::string path;
  try {
    QTreeWidgetItem* item = tree->currentItem();
    if (!item) throw FolderError("no tree item");
    path = FolderViews::TreeItemPath(item);
    // Drops a doubled backslash after the drive: "C:\\MUSIC" becomes "C:\MUSIC".
    if (path.size() > 3 && path[3] == '\\') path.erase(3, 1);
    path = dos::RemoveTrailingBackslash(path);
    if (!dos::ChDir(path)) throw FolderError("cannot enter the folder");
    c_.st.CurrentFolder = c_.Display(path);
    views_.RememberDriveFolder(c_.st.CurrentFolder.str());
    if (item->childCount() == 0) views_.ExpandTreeNode(path);
    // Counted again because ExpandTreeNode may just have added the children; a folder without any
    // is not expanded.
    if (item->childCount() > 0) {
      item->setExpanded(true);
      views_.ShowChildren(item);
    }
    tree->viewport()->update();
  } catch (const FolderError&) {
    c_.ShowTimedMsg(J("フォルダー・エラー発生\nエラーを回避してみます。"));
    RecoverFolder(path.empty() ? RecoveryRoot() : std::string{path[0], ':', '\\'});
    return;
  }
  ListCurrentFolder();
}

void Navigation::Button1Click() {
  try {
    // Any mode other than List, including an unknown number from the settings, switches to List.
    c_.st.FolderViewMode =
        c_.st.FolderViewMode == FolderView::List ? FolderView::Tree : FolderView::List;
    views_.ShowModeView(c_.st.CurrentFolder.str());
  } catch (const FolderError&) {
    c_.ShowMsg(J("フォルダーチェンジ・エラー"));
  }
}

void Navigation::ComboBox2Click() {
  if (widths_) widths_->RestoreNarrowFolderView();
  const int index = c_.ComboBox2->currentIndex();
  if (index < 0) return;
  const std::string item = DriveItem(index);
  if (item.empty()) return;
  ChangeDrive(static_cast<char>(item[0] & ~0x20));
}

void Navigation::ListBox1Click() {
  if (c_.Searching) {
    desktop::MessageBeep();
    return;
  }
  OpenListFolder();
}

void Navigation::FolderViewUrlDrop(const QList<QUrl>& urls) {
  const std::vector<std::string> folders = MapDroppedUrls(urls, c_.LowerCase()).folders;
  if (folders.empty()) return;
  if (c_.Searching) return desktop::MessageBeep();
  // A folder that cannot be entered leaves the views as they are.
  try {
    GoToPath(folders.front());
  } catch (const FolderError&) {
    desktop::MessageBeep();
  }
}

void Navigation::Outline1Click() {
  // Filling the tree can move its current item, and that signal arrives here too; without this
  // test it would open folders in the middle of the build.
  if (c_.st.TreeBuilding) return;
  OpenTreeFolder();
}

}  // namespace velok
