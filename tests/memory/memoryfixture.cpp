/*
 * Sets up the program folder on the temporary drives before a form starts, puts a MEMORY line
 * ahead of the base settings, and maps list numbers to their files and selector labels.
 */
#include "memoryfixture.h"

#include <QComboBox>

#include "platform/dos/dos.h"

namespace velok::test {

MemoryTest::MemoryTest() {
  drives.MakeDir("c/VELOK");
  dos::SetProgramFileName(drives.Host("c/VELOK/VELOK.EXE"));
}

std::string MemoryTest::DefaultSettings() const {
  return "MEMORY=0,-1,0,0,0,0,0\r\n" + MainWindowTest::DefaultSettings();
}

std::string MemoryTest::ListFile(int n) {
  // List 10 has the letter H where the others have their number.
  return n == 10 ? "c/VELOK/VELOKMH.LIS" : "c/VELOK/VELOKM" + std::to_string(n) + ".LIS";
}

void MemoryTest::WriteList(int n, const std::string& bytes) const {
  drives.WriteFile(ListFile(n), bytes);
}

std::string MemoryTest::ReadList(int n) const {
  return drives.ReadFile(ListFile(n));
}

QString MemoryTest::Label(int n) {
  return ui().ComboBox1->itemText(n);
}

}  // namespace velok::test
