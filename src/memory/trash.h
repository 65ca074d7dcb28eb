#pragma once
// The trash: entries thrown out of the memory lists (never files on disk), its icon with the
// empty and full pictures, its counters and panel, emptying, and deleting the selected entries
// of the trash, the memory list on show or the folder history.

#include <QPixmap>

class QObject;

#include "memory/memoryui.h"

namespace velok {

class TForm1;

class Trash {
 public:
  explicit Trash(TForm1& form);

  void Image1MouseDown(Qt::MouseButton button);
  void ButtonGomiOFFClick();
  void Button17Click();
  // sender: ButtonGomiCUT, ButtonMCUT or ButtonKaKoCUT.
  void ButtonGomiCUTClick(QObject* sender);
  void LabelGomiSASINClick();
  void CheckBoxGomiClick();

  // Label7 and LabelGomiKosu2 show the trash count, and the icon follows the trash.
  void ShowCounts();
  // Image1 shows the empty picture while the trash is empty, else the full one.
  void ShowIcon();

  // The two pictures of the icon, drawn at the icon's size.
  static QPixmap EmptyPicture();
  static QPixmap FullPicture();

 private:
  TForm1& f_;
  std::vector<memoryui::Hook> hooks_;
};

}  // namespace velok
