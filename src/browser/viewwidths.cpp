/*
 * Divides the main window between the folder views and the file list in one of three ways. The
 * sizes come from the measured layout_ and not from the present widgets, so repeated clicks give
 * the same result. layout_ must be filled before the first click, and this object must outlive the
 * connections, whose lambdas hold its address.
 */
#include "browser/viewwidths.h"

#include <QPushButton>
#include <QTreeWidget>

#include "core/mainstate.h"
#include "ui/listbox.h"

namespace velok {

ViewWidths::ViewWidths(const ViewWidthControls& controls, const LayoutState& layout)
    : ui_(controls), layout_(layout) {
  QObject::connect(ui_.ButtonL, &QPushButton::clicked, ui_.ButtonL, [this] { ButtonLClick(); });
  QObject::connect(ui_.ButtonM, &QPushButton::clicked, ui_.ButtonM, [this] { ButtonMClick(); });
  QObject::connect(ui_.ButtonR, &QPushButton::clicked, ui_.ButtonR, [this] { ButtonRClick(); });
}

void ViewWidths::SetViewWidths(int folderWidth, int fileLeft, int fileWidth) {
  for (QWidget* w : {static_cast<QWidget*>(ui_.ListBox1), static_cast<QWidget*>(ui_.Outline1),
                     static_cast<QWidget*>(ui_.ListBox3)})
    w->resize(folderWidth, w->height());
  ui_.ListBox4->setGeometry(fileLeft, ui_.ListBox4->y(), fileWidth, ui_.ListBox4->height());
}

void ViewWidths::ButtonLClick() {
  const int right = layout_.FileListLeft + layout_.FileListWidth;
  // Leaves the file list half a folder view wide: with folder left 0 and width 100, file left 110
  // and width 200, right is 310, the folder view gets 260 and the file list 50.
  const int width = right - layout_.FolderViewLeft - layout_.FolderViewWidth / 2;
  const int left = layout_.FolderViewLeft + width;
  SetViewWidths(width, left, right - left);
}

void ViewWidths::ButtonMClick() {
  SetViewWidths(layout_.FolderViewWidth, layout_.FileListLeft, layout_.FileListWidth);
}

void ViewWidths::ButtonRClick() {
  const int left = layout_.FolderViewLeft + 2;
  SetViewWidths(layout_.FolderViewWidth, left, layout_.FileListLeft + layout_.FileListWidth - left);
}

void ViewWidths::RestoreNarrowFolderView() {
  if (ui_.ListBox1->width() < layout_.FolderViewWidth) ButtonMClick();
}

}  // namespace velok
