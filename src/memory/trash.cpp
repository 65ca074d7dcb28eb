/*
 * Keeps the trash's panel, icon and counters in step with its two lists, and deletes entries from
 * the trash, the memory list on show or the folder history. The constructor ties the controls to
 * the handlers, and the handlers change the lists first and the labels and the icon after them.
 * The trash and the memory list each have a name view holding the same entries row for row, so a
 * deletion goes to both with the same indexes. Positions, the active list and the clear-first mode
 * live in the shared ListState, where -1 stands for no current entry.
 */
#include "memory/trash.h"

#include <QCheckBox>
#include <QLabel>
#include <QMouseEvent>
#include <QPushButton>

#include "core/counttext.h"
#include "core/mainstate.h"
#include "memory/memorylists.h"
#include "platform/desktop/desktop.h"
#include "ui/listbox.h"
#include "ui/pictures.h"
#include "ui/text.h"
#include "ui/waitcursor.h"

namespace velok {

Trash::Trash(const TrashControls& controls, ListState& lists, MemoryLists& memoryLists)
    : ui_(controls), lists_(lists), memoryLists_(memoryLists) {
  ui_.Image2->setPixmap(EmptyTrashPicture());
  ui_.Image3->setPixmap(FullTrashPicture());
  ui_.Image1->setPixmap(ui_.Image2->pixmap());
  hooks_.push_back(std::make_unique<EventHook>(ui_.Image1, [this](QEvent* e) {
    if (e->type() == QEvent::MouseButtonPress)
      Image1MouseDown(static_cast<QMouseEvent*>(e)->button());
    return false;
  }));
  // The button itself is the connection's context, as Trash is no QObject, so this object must
  // live as long as the buttons can be clicked.
  const auto on = [this](QPushButton* b, auto handler) {
    QObject::connect(b, &QPushButton::clicked, b, handler);
  };
  on(ui_.ButtonGomiOFF, [this] { ButtonGomiOFFClick(); });
  on(ui_.Button17, [this] { Button17Click(); });
  on(ui_.ButtonGomiALLCUT, [this] { Button17Click(); });
  // Three buttons share one handler, which tells them apart by the pointer passed as sender.
  for (QPushButton* b : {ui_.ButtonGomiCUT, ui_.ButtonMCUT, ui_.ButtonKaKoCUT})
    on(b, [this, b] { ButtonGomiCUTClick(b); });
  hooks_.push_back(OnClick(ui_.LabelGomiSASIN, [this] { LabelGomiSASINClick(); }));
  // Both labels switch the mode: while LabelGomiSASIN is hidden, the click lands on the one under
  // it.
  hooks_.push_back(OnClick(ui_.LabelGomiTUIKA, [this] { LabelGomiSASINClick(); }));
  QObject::connect(ui_.CheckBoxGomi, &QCheckBox::clicked, ui_.CheckBoxGomi,
                   [this] { CheckBoxGomiClick(); });
}

void Trash::Image1MouseDown(Qt::MouseButton button) {
  if (button == Qt::RightButton) ui_.PanelGomi->show();
}

// Hands the active list back to the memory list, in the view that FileNamesOnly has on show.
void Trash::ButtonGomiOFFClick() {
  ui_.PanelGomi->hide();
  lists_.ActiveList = lists_.FileNamesOnly ? ListId::MemoryNames : ListId::Memory;
}

void Trash::Button17Click() {
  WaitCursor wait;
  ui_.ListBox6->Clear();
  ui_.ListBox9->Clear();
  // The old positions would point past the end of the emptied lists.
  lists_.Positions[ListId::Trash] = -1;
  lists_.Positions[ListId::TrashNames] = -1;
  ui_.Image1->setPixmap(ui_.Image2->pixmap());
  const QString text = Q(" " + CountText(ui_.ListBox6->Count()));
  ui_.Label7->setText(text);
  ui_.LabelGomiKosu2->setText(text);
}

void Trash::ButtonGomiCUTClick(QObject* sender) {
  // The list the button deletes from, its name view, and the one whose selection counts.
  const bool names = lists_.FileNamesOnly;
  TListBox *full = ui_.ListBox6, *twin = names ? ui_.ListBox9 : nullptr,
           *from = names ? twin : full;
  // The folder history has no name view, so its own selection counts even when FileNamesOnly is
  // on.
  if (sender == ui_.ButtonKaKoCUT) {
    full = from = ui_.ListBoxKaKo;
    twin = nullptr;
  } else if (sender == ui_.ButtonMCUT) {
    full = ui_.ListBox2;
    twin = names ? ui_.ListBox8 : nullptr;
    from = names ? twin : full;
  }
  // An empty list only beeps.
  if (from->Count() == 0) {
    desktop::MessageBeep();
    return;
  }
  // The selected entries go; the position ends on the entry after the last one removed.
  const std::vector<int> selected = from->SelectedIndexes();
  int position = from->Count();
  // Counts on ascending indexes. With 2, 4 and 5 selected, entry 6 moves up three rows, and 5 - 3
  // + 1 gives its new row, 3. Without a selection the position stays at the count, which ends as
  // -1 below.
  if (!selected.empty()) position = selected.back() - static_cast<int>(selected.size()) + 1;
  full->DeleteItems(selected);
  if (twin != nullptr) twin->DeleteItems(selected);
  for (TListBox* list : {full, twin}) {
    if (list == nullptr) continue;
    // Removing the last row leaves no entry after it: row 9 of ten gives position 9 with nine rows
    // left, hence -1.
    const int current = position < list->Count() ? position : -1;
    ui_.Lists.PositionOf(lists_.Positions, list) = current;
    list->SelectOnly(current);
  }
  // Every count that may have changed.
  ui_.LabelKaKo->setText(Q(CountText(ui_.ListBoxKaKo->Count())));
  memoryLists_.ShowCount();
  ShowCounts();
  lists_.IgnoreNextClick = false;
}

void Trash::LabelGomiSASINClick() {
  // Swaps 0 and 1.
  lists_.TrashClearFirst = static_cast<std::uint16_t>(1 - lists_.TrashClearFirst);
  ui_.LabelGomiSASIN->setVisible(lists_.TrashClearFirst == 1);
}

void Trash::CheckBoxGomiClick() {
  ui_.ButtonMCUT->setVisible(ui_.CheckBoxGomi->isChecked());
}

void Trash::RestoreOptions(bool deleteButton, std::uint16_t clearFirst) {
  ui_.CheckBoxGomi->setChecked(deleteButton);
  // setChecked does not emit clicked, so CheckBoxGomiClick does not run here and the button has to
  // be set as well.
  ui_.ButtonMCUT->setVisible(deleteButton);
  lists_.TrashClearFirst = clearFirst;
  ui_.LabelGomiSASIN->setVisible(clearFirst != 0);
}

void Trash::ShowCounts() {
  const QString text = Q(CountText(ui_.ListBox6->Count()));
  ui_.Label7->setText(text);
  ui_.LabelGomiKosu2->setText(text);
  ShowIcon();
}

void Trash::ShowIcon() {
  ui_.Image1->setPixmap(ui_.ListBox6->Count() == 0 ? ui_.Image2->pixmap() : ui_.Image3->pixmap());
}

}  // namespace velok
