#include "memory/memorylists.h"

#include <QApplication>

#include "core/form1.h"

namespace velok {
namespace {

QString Q(std::string_view cp932) {
  return QString::fromStdString(sjis::ToHost(cp932));
}

struct WaitCursor {
  WaitCursor() { QApplication::setOverrideCursor(Qt::WaitCursor); }
  ~WaitCursor() { QApplication::restoreOverrideCursor(); }
};

}  // namespace

MemoryLists::MemoryLists(TForm1& form) : f_(form) {
  auto& ui = f_.ui;
  for (int n = 0; n <= 10; ++n) ui.ComboBox1->addItem(Q(MemoryLabel(n, 0)));
  QObject::connect(ui.Button9, &QPushButton::clicked, &f_, [this] { Button9Click(); });
  QObject::connect(ui.Button11, &QPushButton::clicked, &f_, [this] { Button11Click(); });
}

std::string MemoryLists::MemoryLabel(int n, int count) {
  // "ｺ" is the half-width katakana byte 0xBA.
  if (n == 10) return "HIS: " + std::to_string(count) + "\xBA";
  return "M" + std::to_string(n) + " : " + std::to_string(count) + "\xBA";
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
  ui.Image1->show();
  ui.Label7->show();
  ui.Button17->show();
  ui.LabelGomiOUT->hide();
  ui.Button9->hide();
  QCoreApplication::processEvents();
  ui.Button11->show();
  ui.ComboBox1->show();
  ui.Panel1->hide();
  if (ui.SSN->isChecked()) {
    st.ActiveList = ui.ListBox8;
    ui.ListBox8->show();
    ui.ListBox9->show();
  } else {
    st.ActiveList = ui.ListBox2;
    ui.ListBox2->show();
    ui.ListBox9->hide();
  }
}

void MemoryLists::MemoryModeOff() {
  auto& ui = f_.ui;
  WaitCursor wait;
  ui.Image1->hide();
  ui.Label7->hide();
  ui.Button17->hide();
  ui.LabelGomiOUT->show();
  ui.PanelGomi->hide();
  ui.Button11->hide();
  QCoreApplication::processEvents();
  ui.Button9->show();
  f_.st.ActiveList = ui.ListBox4;
  ui.ListBox2->hide();
  ui.ListBox8->hide();
  ui.ComboBox1->hide();
  ui.Panel1->show();
}

void MemoryLists::SelectCurrentMemory() {
  auto& ui = f_.ui;
  const int n = f_.st.CurrentMemory;
  ui.ComboBox1->setItemText(n, Q(MemoryLabel(n, ui.ListBox2->Count())));
  ui.ComboBox1->setCurrentIndex(n);
}

}  // namespace velok
