#include "memory/memorylists.h"

#include <QComboBox>
#include <QEvent>

#include "browser/paths.h"
#include "core/form1.h"
#include "dialogs/mkbox.h"
#include "memory/listfile.h"
#include "memory/memoryui.h"
#include "platform/dos/dos.h"

namespace velok {
namespace {

using memoryui::WaitCursor;
using sjis::J;

// Attributes of a list file that counts as present: read-only, hidden, system, archive.
constexpr int kAnyListFile = 0x27;

bool Exists(const std::string& dosPath) {
  dos::SearchRec rec;
  const bool found = dos::FindFirst(dosPath, kAnyListFile, rec) == dos::errNone;
  dos::FindClose(rec);
  return found;
}

std::vector<std::string> NameParts(const std::vector<std::string>& paths, bool lower) {
  std::vector<std::string> names;
  names.reserve(paths.size());
  for (const std::string& p : paths) names.push_back(DisplayCase(FileNamePart(p), lower));
  return names;
}

// The current item of from, bounded by the entries of to, becomes to's current item and only
// selected entry.
void TakeCurrentItem(TListBox* from, TListBox* to) {
  int i = from->Tag();
  if (i >= to->Count()) i = -1;
  to->SetTag(i);
  to->SelectOnly(i);
}

}  // namespace

MemoryLists::MemoryLists(TForm1& form) : f_(form) {
  auto& ui = f_.ui;
  for (int n = 0; n <= 10; ++n) ui.ComboBox1->addItem(Q(MemoryLabel(n, 0)));
  QObject::connect(ui.Button9, &QPushButton::clicked, &f_, [this] { Button9Click(); });
  QObject::connect(ui.Button11, &QPushButton::clicked, &f_, [this] { Button11Click(); });
  QObject::connect(ui.ComboBox1, &QComboBox::activated, &f_, [this] { ComboBox1Click(); });
  hooks_.push_back(std::make_unique<memoryui::EventHook>(ui.ComboBox1, [this](QEvent* e) {
    if (e->type() == QEvent::FocusIn) ComboBox1Enter();
    return false;
  }));
  // The menu ticks the item itself; SSNClick does the ticking, so the automatic tick is undone.
  QObject::connect(ui.SSN, &QAction::triggered, &f_, [this](bool checked) {
    f_.ui.SSN->setChecked(!checked);
    SSNClick();
  });
}

std::string MemoryLists::MemoryLabel(int n, int count) {
  // "ｺ" is the half-width katakana byte 0xBA.
  if (n == 10) return "HIS: " + std::to_string(count) + "\xBA";
  return "M" + std::to_string(n) + " : " + std::to_string(count) + "\xBA";
}

std::string MemoryLists::ListFileName(int n) {
  return dos::ProgramFolder() +
         (n == 10 ? std::string("VELOKMH.LIS") : "VELOKM" + std::to_string(n) + ".LIS");
}

void MemoryLists::Relabel(int n, int count) {
  f_.ui.ComboBox1->setItemText(n, Q(MemoryLabel(n, count)));
}

void MemoryLists::ShowCount() {
  const int n = f_.st.CurrentMemory;
  Relabel(n, f_.ui.ListBox2->Count());
  f_.ui.ComboBox1->setCurrentIndex(n);
}

bool MemoryLists::Store(int n, const std::vector<std::string>& entries) {
  const std::string path = ListFileName(n);
  if (listfile::Write(path, entries)) {
    held_[static_cast<std::size_t>(n)].reset();
    return true;
  }
  held_[static_cast<std::size_t>(n)] = entries;
  if (!warned_[static_cast<std::size_t>(n)]) {
    warned_[static_cast<std::size_t>(n)] = true;
    f_.MKBoxDlg1->ShowMsg(J("リストファイルに書き込めません：") + path + "\n" +
                          J("このリストは終了までメモリーに保持します・・・"));
  }
  return false;
}

std::optional<std::vector<std::string>> MemoryLists::Fetch(int n) const {
  if (const auto& held = held_[static_cast<std::size_t>(n)]) return held;
  return listfile::Read(ListFileName(n));
}

void MemoryLists::ComboBox1Click() {
  auto& ui = f_.ui;
  auto& st = f_.st;
  // 1.
  WaitCursor wait;
  ui.Panel4->show();
  QCoreApplication::processEvents();
  // 2.
  const int chosen = ui.ComboBox1->currentIndex();
  // 3. The list on show goes back where it lives.
  if (!loaded_) {
    // The start-up stopped before its load step: the files still hold the lists, and HIS gets
    // what was played since.
    std::vector<std::string> his = Fetch(10).value_or(std::vector<std::string>{});
    his.insert(his.end(), st.HisList.begin(), st.HisList.end());
    st.HisList = std::move(his);
    loaded_ = true;
  } else if (st.CurrentMemory == 10) {
    st.HisList = ui.ListBox2->Items();
  } else {
    Store(st.CurrentMemory, ui.ListBox2->Items());
  }
  // 4.
  if (chosen < 0) {
    ui.ComboBox1->setCurrentIndex(st.CurrentMemory);
    ui.Panel4->hide();
    return;
  }
  // 5-6.
  st.CurrentMemory = static_cast<std::uint8_t>(chosen);
  if (chosen == 10)
    ui.ListBox2->SetItems(st.HisList);
  else
    ui.ListBox2->SetItems(Fetch(chosen).value_or(std::vector<std::string>{}));
  Relabel(chosen, ui.ListBox2->Count());
  // 7.
  ui.ListBox2->SetTag(-1);
  ui.ListBox8->SetTag(-1);
  ui.ComboBox1->setCurrentIndex(st.CurrentMemory);
  RefreshMemoryNameView();
  // 8.
  ui.Panel4->hide();
}

void MemoryLists::ComboBox1Enter() {
  auto& ui = f_.ui;
  auto& st = f_.st;
  if (st.MemoryCountsDone != 0) return;
  st.MemoryCountsDone = 1;
  // 1.
  ui.Panel4->show();
  QCoreApplication::processEvents();
  const int index = ui.ComboBox1->currentIndex();
  // 2. Every M list's count; a missing list file is created empty.
  for (int n = 0; n <= 9; ++n) {
    std::size_t count = 0;
    if (const auto entries = Fetch(n)) {
      count = entries->size();
    } else if (!Exists(ListFileName(n))) {
      listfile::Write(ListFileName(n), {});
    }
    if (n != st.CurrentMemory) Relabel(n, static_cast<int>(count));
  }
  // 3.
  if (st.CurrentMemory != 10) Relabel(10, static_cast<int>(st.HisList.size()));
  // 4.
  ui.Panel4->hide();
  ui.ComboBox1->setCurrentIndex(index);
}

void MemoryLists::Button9Click() {
  MemoryModeOn();
}
void MemoryLists::Button11Click() {
  MemoryModeOff();
}

void MemoryLists::MemoryModeOn() {
  auto& ui = f_.ui;
  auto& st = f_.st;
  WaitCursor wait;
  // 1.
  ui.Image1->show();
  ui.Label7->show();
  ui.Button17->show();
  ui.LabelGomiOUT->hide();
  // 2.
  ui.Button9->hide();
  QCoreApplication::processEvents();
  ui.Button11->show();
  ui.ComboBox1->show();
  ui.Panel1->hide();
  // 3.
  if (ui.SSN->isChecked()) {
    st.ActiveList = ui.ListBox8;
    ui.ListBox8->show();
    ui.ListBox9->show();
    if (st.RestoringSettings == 0) {
      RefreshMemoryNameView();
      RefreshTrashNameView();
    }
  } else {
    st.ActiveList = ui.ListBox2;
    ui.ListBox2->show();
    ui.ListBox9->hide();
  }
}

void MemoryLists::MemoryModeOff() {
  auto& ui = f_.ui;
  WaitCursor wait;
  // 1.
  ui.Image1->hide();
  ui.Label7->hide();
  ui.Button17->hide();
  ui.LabelGomiOUT->show();
  ui.PanelGomi->hide();
  // 2.
  ui.Button11->hide();
  QCoreApplication::processEvents();
  ui.Button9->show();
  // 3. The memory pane's area shows the extension boxes.
  f_.st.ActiveList = ui.ListBox4;
  ui.ListBox2->hide();
  ui.ListBox8->hide();
  ui.ComboBox1->hide();
  ui.Panel1->show();
}

void MemoryLists::RefreshMemoryNameView() {
  auto& ui = f_.ui;
  WaitCursor wait;
  if (!ui.SSN->isChecked()) return;
  ui.Panel4->show();
  QCoreApplication::processEvents();
  ui.ListBox8->SetItems(NameParts(ui.ListBox2->Items(), f_.st.LowerCaseNames != 0));
  ui.ListBox8->SetTag(ui.ListBox2->Tag());
  if (ui.ListBox8->Tag() >= 0) ui.ListBox8->SelectOnly(ui.ListBox8->Tag());
  ui.Panel4->hide();
}

void MemoryLists::RefreshTrashNameView() {
  auto& ui = f_.ui;
  WaitCursor wait;
  if (!ui.SSN->isChecked()) return;
  ui.Panel4->show();
  QCoreApplication::processEvents();
  ui.ListBox9->SetItems(NameParts(ui.ListBox6->Items(), f_.st.LowerCaseNames != 0));
  ui.ListBox9->SetTag(ui.ListBox6->Tag());
  if (ui.ListBox9->Tag() >= 0) ui.ListBox9->SelectOnly(ui.ListBox9->Tag());
  ui.Panel4->hide();
}

void MemoryLists::SSNClick() {
  auto& ui = f_.ui;
  auto& st = f_.st;
  // 1.
  if (st.MenuBusy != 0) return;
  ui.SSN->setChecked(!ui.SSN->isChecked());
  st.MenuBusy = 1;
  QCoreApplication::processEvents();
  const bool memoryMode = !ui.Button11->isHidden();
  if (ui.SSN->isChecked()) {
    // 2.
    RefreshMemoryNameView();
    RefreshTrashNameView();
    TakeCurrentItem(ui.ListBox2, ui.ListBox8);
    TakeCurrentItem(ui.ListBox6, ui.ListBox9);
    if (memoryMode) {
      ui.ListBox8->show();
      ui.ListBox9->show();
    }
  } else {
    // 3.
    TakeCurrentItem(ui.ListBox8, ui.ListBox2);
    TakeCurrentItem(ui.ListBox9, ui.ListBox6);
    if (memoryMode) {
      ui.ListBox2->show();
      ui.ListBox8->hide();
      ui.ListBox9->hide();
    }
  }
  // 4.
  st.MenuBusy = 0;
}

void MemoryLists::LoadLists() {
  auto& ui = f_.ui;
  auto& st = f_.st;
  ui.ListBox2->SetItems(Fetch(st.CurrentMemory).value_or(std::vector<std::string>{}));
  if (st.CurrentMemory != 10) st.HisList = Fetch(10).value_or(std::vector<std::string>{});
  loaded_ = true;
  ShowCount();
  RefreshMemoryNameView();
}

void MemoryLists::SaveLists() {
  auto& ui = f_.ui;
  auto& st = f_.st;
  if (!loaded_) return;
  // Each list is written once, from where it lives now.
  std::array<const std::vector<std::string>*, 11> lists{};
  for (std::size_t n = 0; n < lists.size(); ++n)
    if (held_[n]) lists[n] = &*held_[n];
  lists[st.CurrentMemory] = &ui.ListBox2->Items();
  if (st.CurrentMemory != 10) lists[10] = &st.HisList;
  std::string failed;
  for (std::size_t n = 0; n < lists.size(); ++n) {
    if (lists[n] == nullptr) continue;
    const std::string path = ListFileName(static_cast<int>(n));
    if (!listfile::Write(path, *lists[n])) failed += path + "\n";
  }
  if (!failed.empty())
    f_.MKBoxDlg1->ShowMsg(J("リストファイルに書き込めません：") + "\n" + failed +
                          J("これらのリストは保存されませんでした・・・"));
}

}  // namespace velok
