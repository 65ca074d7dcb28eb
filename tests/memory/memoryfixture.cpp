#include "memoryfixture.h"

#include <QApplication>
#include <QComboBox>
#include <QTimer>

#include "core/listbox.h"
#include "platform/dos/dos.h"
#include "platform/sjis/sjis.h"

namespace velok::test {

MemoryTest::MemoryTest() {
  drives.MakeDir("c/VELOK");
  dos::SetProgramFileName(drives.Host("c/VELOK/VELOK.EXE"));
}

TForm1& MemoryTest::Start(const std::string& iniLines) {
  drives.WriteFile("c/WINDOWS/VELOK.INI",
                   MainWindowSettings(
                       iniLines, "MEMORY=0,-1,0,0,0,0,0\r\nLower=0\r\nTEMPLZH=C:\\WINDOWS\\\r\n"));
  form = std::make_unique<TForm1>();
  return *form;
}

bool MemoryTest::Close() {
  const bool closed = form->close();
  if (closed) form.reset();
  return closed;
}

std::string MemoryTest::ListFile(int n) {
  return n == 10 ? "c/VELOK/VELOKMH.LIS" : "c/VELOK/VELOKM" + std::to_string(n) + ".LIS";
}

void MemoryTest::WriteList(int n, const std::string& bytes) const {
  drives.WriteFile(ListFile(n), bytes);
}

std::string MemoryTest::ReadList(int n) const {
  return drives.ReadFile(ListFile(n));
}

QStringList MemoryTest::Items(const TListBox* list) {
  QStringList items;
  for (const std::string& item : list->Items()) items << QString::fromStdString(sjis::ToHost(item));
  return items;
}

QString MemoryTest::Label(int n) const {
  return form->ui.ComboBox1->itemText(n);
}

QStringList U(std::initializer_list<std::string> texts) {
  QStringList list;
  for (const std::string& t : texts) list << QString::fromStdString(t);
  return list;
}

std::string D(const std::string& utf8) {
  return sjis::FromHost(utf8);
}

void WhenShown(const QString& name, std::function<void(QWidget*)> action) {
  auto* poll = new QTimer;
  QObject::connect(poll, &QTimer::timeout, poll, [poll, name, action] {
    for (QWidget* w : QApplication::topLevelWidgets()) {
      if (w->isVisible() && w->objectName() == name) {
        poll->stop();
        poll->deleteLater();
        action(w);
        return;
      }
    }
  });
  poll->start(5);
}

}  // namespace velok::test
