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
  QLabel* Image1;                 // the icon "ゴミ箱": drag source, drop target, opens the panel
  QLabel *Image2, *Image3;        // the empty and the full picture the icon copies
  QWidget* PanelGomi;             // the trash panel over the browser area
  QPushButton* ButtonGomiOFF;     // "閉じる": closes the panel
  QPushButton* Button17;          // "cls": empties the trash
  QPushButton* ButtonGomiALLCUT;  // "Clear" on the panel: empties the trash
  QPushButton* ButtonGomiCUT;     // "削除" on the panel: deletes the selected trash entries
  QPushButton* ButtonMCUT;        // "削除" by the list selector: deletes from the memory list
  QPushButton* ButtonKaKoCUT;     // "削除" of the folder history panel
  QLabel* LabelGomiSASIN;         // "CLR": shown in the clear-first trash mode
  QLabel* LabelGomiTUIKA;         // "add": under it, seen in the add mode
  QCheckBox* CheckBoxGomi;        // "削除ﾎﾞﾀﾝON": shows or hides ButtonMCUT
  QLabel* Label7;                 // the count by the icon ("ゴミ箱に捨てた数")
  QLabel* LabelGomiKosu2;         // the count on the panel ("捨てられたファイル数")
  QLabel* LabelKaKo;              // the folder history's count ("登録ﾌｫﾙﾀﾞｰ数")
  TListBox *ListBox2, *ListBox8;  // the memory list on show and its name view
  TListBox *ListBox6, *ListBox9;  // the trash and its name view
  TListBox* ListBoxKaKo;          // the folder history
  ListBoxes Lists;                // the same lists by their ids, whose positions a deletion sets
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
