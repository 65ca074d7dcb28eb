#pragma once
// The main window's three layout buttons: a wide folder view ("<" ButtonL), the designed widths
// ("|" ButtonM) and a wide file list (">" ButtonR).

class QPushButton;
class QTreeWidget;
class QWidget;

namespace velok {

struct LayoutState;
class TListBox;

struct ViewWidthControls {
  QPushButton* ButtonL;   // ">", "フォルダー表示を広くする"
  QPushButton* ButtonM;   // "･", "標準の位置に戻す"
  QPushButton* ButtonR;   // "<", "ファイル名表示を広くする"
  TListBox* ListBox1;     // the folder list, which widens and narrows
  QTreeWidget* Outline1;  // the folder tree, as wide as the folder list
  TListBox* ListBox3;     // the archive's entries, over the file list
  TListBox* ListBox4;     // the file list, whose right edge never moves
};

class ViewWidths {
 public:
  ViewWidths(const ViewWidthControls& controls, const LayoutState& layout);

  void ButtonLClick();
  void ButtonMClick();
  void ButtonRClick();
  // The designed widths again when the folder list has been made narrower than designed.
  void RestoreNarrowFolderView();

 private:
  void SetViewWidths(int folderWidth, int fileLeft, int fileWidth);

  ViewWidthControls ui_;
  const LayoutState& layout_;
};

}  // namespace velok
