#include "memory/memorylists.h"

#include <QAction>
#include <QComboBox>
#include <QCoreApplication>
#include <QEvent>
#include <QLabel>
#include <QPushButton>

#include <limits>

#include "core/counttext.h"
#include "core/listlimits.h"
#include "core/mainstate.h"
#include "core/raised.h"
#include "dialogs/mkbox.h"
#include "memory/listfile.h"
#include "platform/dos/atomicfile.h"
#include "platform/dos/dos.h"
#include "platform/dos/pathtext.h"
#include "ui/listbox.h"
#include "ui/menuitem.h"
#include "ui/text.h"
#include "ui/waitcursor.h"

namespace velok {
namespace {

using sjis::J;

std::vector<std::string> NameParts(const std::vector<std::string>& paths, bool lower) {
  std::vector<std::string> names;
  names.reserve(paths.size());
  for (const std::string& p : paths) names.push_back(dos::DisplayFileName(p, lower));
  return names;
}

// The position of from, bounded by the entries of to, becomes to's position and only selected
// entry.
void TakeCurrentItem(ListPositions& positions, ListId from, ListId to, TListBox* toBox) {
  int i = positions[from];
  if (i >= toBox->Count()) i = -1;
  positions[to] = i;
  toBox->SelectOnly(i);
}

// How many entries list n keeps at most when another copy's entries are merged into it: HIS
// stays within the file history's bound.
std::size_t KeepLast(std::size_t n) {
  return n == 10 ? kHistoryLimit : std::numeric_limits<std::size_t>::max();
}

}  // namespace

MemoryLists::MemoryLists(const MemoryListControls& controls, ListState& lists, RunFlags& run,
                         const std::uint8_t& lowerCaseNames, dialogs::TMKBoxDlg& messages)
    : ui_(controls),
      lists_(lists),
      run_(run),
      lowerCaseNames_(lowerCaseNames),
      messages_(messages) {
  for (int n = 0; n <= 10; ++n) ui_.ComboBox1->addItem(Q(MemoryLabel(n, 0)));
  QObject::connect(ui_.Button9, &QPushButton::clicked, ui_.Button9, [this] { Button9Click(); });
  QObject::connect(ui_.Button11, &QPushButton::clicked, ui_.Button11, [this] { Button11Click(); });
  QObject::connect(ui_.ComboBox1, &QComboBox::activated, ui_.ComboBox1,
                   [this] { ComboBox1Click(); });
  // The counts come with the selector's first focus, and in any case before its drop-down opens:
  // a press can open it before the window has given the focus.
  hooks_.push_back(std::make_unique<EventHook>(ui_.ComboBox1, [this](QEvent* e) {
    if (e->type() == QEvent::FocusIn || e->type() == QEvent::MouseButtonPress ||
        e->type() == QEvent::KeyPress)
      ComboBox1Enter();
    return false;
  }));
  ConnectMenuItem(ui_.SSN, ui_.ComboBox1, [this] { SSNClick(); });
}

std::string MemoryLists::MemoryLabel(int n, int count) {
  if (n == 10) return "HIS: " + CountText(count);
  return "M" + std::to_string(n) + " : " + CountText(count);
}

std::string MemoryLists::ListFileName(int n) {
  return dos::ProgramFolder() +
         (n == 10 ? std::string("VELOKMH.LIS") : "VELOKM" + std::to_string(n) + ".LIS");
}

void MemoryLists::Relabel(int n, int count) {
  ui_.ComboBox1->setItemText(n, Q(MemoryLabel(n, count)));
}

void MemoryLists::ShowCount() {
  const int n = lists_.CurrentMemory;
  Relabel(n, ui_.ListBox2->Count());
  ui_.ComboBox1->setCurrentIndex(n);
}

bool MemoryLists::Store(int n, const std::vector<std::string>& entries) {
  const auto i = static_cast<std::size_t>(n);
  const std::string path = ListFileName(n);
  if (listfile::Save(path, entries, read_[i], KeepLast(i))) {
    held_[i].reset();
    return true;
  }
  held_[i] = entries;
  if (!warned_[i]) {
    warned_[i] = true;
    messages_.ShowMsg(J("リストファイルに書き込めません：") + path + "\n" +
                      J("このリストは終了までメモリーに保持します・・・"));
  }
  return false;
}

std::vector<std::string> MemoryLists::Fetch(int n) {
  const auto i = static_cast<std::size_t>(n);
  if (held_[i]) return *held_[i];
  read_[i] = dos::ReadFile(ListFileName(n));
  return read_[i] ? listfile::Parse(*read_[i]) : std::vector<std::string>{};
}

std::optional<std::size_t> MemoryLists::CountOf(int n) const {
  if (const auto& held = held_[static_cast<std::size_t>(n)]) return held->size();
  const auto bytes = dos::ReadFile(ListFileName(n));
  if (!bytes) return std::nullopt;
  return listfile::Count(*bytes);
}

void MemoryLists::ComboBox1Click() {
  // The panel "ﾒﾓﾘｰ設定中" while the lists change.
  WaitCursor wait;
  ui_.Panel4->show();
  QCoreApplication::processEvents();
  const int chosen = ui_.ComboBox1->currentIndex();
  // The list on show goes back where it lives.
  if (!loaded_) {
    // The start-up stopped before its load step: the files still hold the lists, and HIS gets
    // what was played since.
    std::vector<std::string> his = Fetch(10);
    his.insert(his.end(), lists_.HisList.begin(), lists_.HisList.end());
    lists_.HisList = std::move(his);
    loaded_ = true;
  } else if (lists_.CurrentMemory == 10) {
    lists_.HisList = ui_.ListBox2->Items();
  } else {
    Store(lists_.CurrentMemory, ui_.ListBox2->Items());
  }
  // No list chosen: the one on show stays.
  if (chosen < 0) {
    ui_.ComboBox1->setCurrentIndex(lists_.CurrentMemory);
    ui_.Panel4->hide();
    return;
  }
  // The chosen list comes on show, without a current entry.
  lists_.CurrentMemory = static_cast<std::uint8_t>(chosen);
  if (chosen == 10)
    ui_.ListBox2->SetItems(lists_.HisList);
  else
    ui_.ListBox2->SetItems(Fetch(chosen));
  Relabel(chosen, ui_.ListBox2->Count());
  lists_.Positions[ListId::Memory] = -1;
  lists_.Positions[ListId::MemoryNames] = -1;
  ui_.ComboBox1->setCurrentIndex(lists_.CurrentMemory);
  RefreshMemoryNameView();
  ui_.Panel4->hide();
}

void MemoryLists::ComboBox1Enter() {
  if (lists_.MemoryCountsDone) return;
  lists_.MemoryCountsDone = true;
  ui_.Panel4->show();
  QCoreApplication::processEvents();
  const int index = ui_.ComboBox1->currentIndex();
  // Every M list's count; a missing list file is created empty.
  for (int n = 0; n <= 9; ++n) {
    const std::optional<std::size_t> count = CountOf(n);
    if (!count && !listfile::Exists(ListFileName(n))) listfile::Write(ListFileName(n), {});
    if (n != lists_.CurrentMemory) Relabel(n, static_cast<int>(count.value_or(0)));
  }
  // HIS counts what it holds while another list is on show.
  if (lists_.CurrentMemory != 10) Relabel(10, static_cast<int>(lists_.HisList.size()));
  ui_.Panel4->hide();
  ui_.ComboBox1->setCurrentIndex(index);
}

void MemoryLists::Button9Click() {
  MemoryModeOn();
}
void MemoryLists::Button11Click() {
  MemoryModeOff();
}

void MemoryLists::MemoryModeOn() {
  WaitCursor wait;
  lists_.MemoryMode = true;
  // The trash comes with the memory lists.
  ui_.Image1->show();
  ui_.Label7->show();
  ui_.Button17->show();
  ui_.LabelGomiOUT->hide();
  // The mode button turns into "ﾒﾓﾘｰoff", and the selector replaces the extension boxes.
  ui_.Button9->hide();
  QCoreApplication::processEvents();
  ui_.Button11->show();
  ui_.ComboBox1->show();
  ui_.Panel1->hide();
  // The list on show, or its name view.
  if (lists_.FileNamesOnly) {
    lists_.ActiveList = ListId::MemoryNames;
    ui_.ListBox8->show();
    ui_.ListBox9->show();
    if (!run_.RestoringSettings) {
      RefreshMemoryNameView();
      RefreshTrashNameView();
    }
  } else {
    lists_.ActiveList = ListId::Memory;
    ui_.ListBox2->show();
    ui_.ListBox9->hide();
  }
}

void MemoryLists::MemoryModeOff() {
  WaitCursor wait;
  lists_.MemoryMode = false;
  // The trash goes with the memory lists.
  ui_.Image1->hide();
  ui_.Label7->hide();
  ui_.Button17->hide();
  ui_.LabelGomiOUT->show();
  ui_.PanelGomi->hide();
  // The mode button turns into "ﾒﾓﾘｰON".
  ui_.Button11->hide();
  QCoreApplication::processEvents();
  ui_.Button9->show();
  // The memory pane's area shows the extension boxes.
  lists_.ActiveList = ListId::Files;
  ui_.ListBox2->hide();
  ui_.ListBox8->hide();
  ui_.ComboBox1->hide();
  ui_.Panel1->show();
}

void MemoryLists::RefreshNameView(ListId fullList, TListBox* full, ListId nameView,
                                  TListBox* names) {
  WaitCursor wait;
  if (!lists_.FileNamesOnly) return;
  ui_.Panel4->show();
  QCoreApplication::processEvents();
  names->SetItems(NameParts(full->Items(), lowerCaseNames_ != 0));
  const int position = lists_.Positions[fullList];
  lists_.Positions[nameView] = position;
  if (position >= 0) names->SelectOnly(position);
  ui_.Panel4->hide();
}

void MemoryLists::RefreshMemoryNameView() {
  RefreshNameView(ListId::Memory, ui_.ListBox2, ListId::MemoryNames, ui_.ListBox8);
}

void MemoryLists::RefreshTrashNameView() {
  RefreshNameView(ListId::Trash, ui_.ListBox6, ListId::TrashNames, ui_.ListBox9);
}

void MemoryLists::RestoreFileNamesOnly(bool fileNamesOnly) {
  lists_.FileNamesOnly = fileNamesOnly;
  ui_.SSN->setChecked(fileNamesOnly);
}

void MemoryLists::SSNClick() {
  if (run_.MenuBusy) return;
  lists_.FileNamesOnly = !lists_.FileNamesOnly;
  ui_.SSN->setChecked(lists_.FileNamesOnly);
  const Raised busy(run_.MenuBusy);
  QCoreApplication::processEvents();
  if (lists_.FileNamesOnly) {
    // The name views are made and take the lists' current entries.
    RefreshMemoryNameView();
    RefreshTrashNameView();
    TakeCurrentItem(lists_.Positions, ListId::Memory, ListId::MemoryNames, ui_.ListBox8);
    TakeCurrentItem(lists_.Positions, ListId::Trash, ListId::TrashNames, ui_.ListBox9);
    if (lists_.MemoryMode) {
      ui_.ListBox8->show();
      ui_.ListBox9->show();
    }
  } else {
    // The full lists take the name views' current entries back.
    TakeCurrentItem(lists_.Positions, ListId::MemoryNames, ListId::Memory, ui_.ListBox2);
    TakeCurrentItem(lists_.Positions, ListId::TrashNames, ListId::Trash, ui_.ListBox6);
    if (lists_.MemoryMode) {
      ui_.ListBox2->show();
      ui_.ListBox8->hide();
      ui_.ListBox9->hide();
    }
  }
}

void MemoryLists::LoadLists() {
  ui_.ListBox2->SetItems(Fetch(lists_.CurrentMemory));
  if (lists_.CurrentMemory != 10) lists_.HisList = Fetch(10);
  loaded_ = true;
  ShowCount();
  RefreshMemoryNameView();
}

void MemoryLists::SaveLists() {
  if (!loaded_) return;
  // Each list is written once, from where it lives now.
  std::array<const std::vector<std::string>*, 11> lists{};
  for (std::size_t n = 0; n < lists.size(); ++n)
    if (held_[n]) lists[n] = &*held_[n];
  lists[lists_.CurrentMemory] = &ui_.ListBox2->Items();
  if (lists_.CurrentMemory != 10) lists[10] = &lists_.HisList;
  std::string failed;
  for (std::size_t n = 0; n < lists.size(); ++n) {
    if (lists[n] == nullptr) continue;
    const std::string path = ListFileName(static_cast<int>(n));
    if (!listfile::Save(path, *lists[n], read_[n], KeepLast(n))) failed += path + "\n";
  }
  if (!failed.empty())
    messages_.ShowMsg(J("リストファイルに書き込めません：") + "\n" + failed +
                      J("これらのリストは保存されませんでした・・・"));
}

}  // namespace velok
