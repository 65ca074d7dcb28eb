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
  QPushButton *ButtonL, *ButtonM, *ButtonR;
  TListBox* ListBox1;
  QTreeWidget* Outline1;
  TListBox* ListBox3;
  TListBox* ListBox4;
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
