#pragma once
// The trash: entries thrown out of the memory lists (never files on disk), its icon with the
// empty and full pictures, its counters and panel, emptying, and deleting the selected entries
// of the trash, the memory list on show or the folder history.

#include <Qt>
#include <cstdint>
#include <vector>

#include "browser/listboxes.h"
#include "ui/eventhook.h"

class QCheckBox;
class QLabel;
class QObject;
class QPushButton;
class QWidget;

namespace velok {

struct ListState;
class MemoryLists;
class TListBox;

struct TrashControls {
  QLabel* Image1;           // the icon
  QLabel *Image2, *Image3;  // the empty and the full picture
  QWidget* PanelGomi;       // the trash panel
  QPushButton *ButtonGomiOFF, *Button17, *ButtonGomiALLCUT;
  QPushButton *ButtonGomiCUT, *ButtonMCUT, *ButtonKaKoCUT;
  QLabel *LabelGomiSASIN, *LabelGomiTUIKA;  // trash mode "clear first" and "add"
  QCheckBox* CheckBoxGomi;
  QLabel *Label7, *LabelGomiKosu2, *LabelKaKo;
  TListBox *ListBox2, *ListBox8, *ListBox6, *ListBox9, *ListBoxKaKo;
  ListBoxes Lists;  // the same lists by their ids, whose positions a deletion sets
};

class Trash {
 public:
  Trash(const TrashControls& controls, ListState& lists, MemoryLists& memoryLists);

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
  // The settings pass: the delete button's option and the trash mode as stored.
  void RestoreOptions(bool deleteButton, std::uint16_t clearFirst);

 private:
  TrashControls ui_;
  ListState& lists_;
  MemoryLists& memoryLists_;
  std::vector<Hook> hooks_;
};

}  // namespace velok
