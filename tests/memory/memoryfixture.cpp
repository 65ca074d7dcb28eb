/*
 * The steps the memory tests share: they lay out the program folder and its list files in a
 * temporary drive map and replay a drag with its menu choice. The constructor sets the folder up
 * first; a test then writes list files, calls Start to load them, and reads them back. Drop calls
 * the handlers in the order a user sets them off: drag over, drop, then the command.
 */
#include "memoryfixture.h"

#include <gtest/gtest.h>
#include <QComboBox>
#include <QMenu>

#include "memory/transfers.h"
#include "platform/dos/dos.h"
#include "ui/listbox.h"

namespace velok::test {

QPoint ItemPoint(TListBox* list, int row) {
  return list->visualRect(list->model()->index(row, 0)).center();
}

QPoint BelowLast(TListBox* list) {
  return {5, list->viewport()->height() - 2};
}

MemoryTest::MemoryTest() {
  drives.MakeDir("c/VELOK");
  dos::SetProgramFileName(drives.Host("c/VELOK/VELOK.EXE"));
}

std::string MemoryTest::DefaultSettings() const {
  return "MEMORY=0,-1,0,0,0,0,0\r\n" + MainWindowTest::DefaultSettings();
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

QString MemoryTest::Label(int n) {
  return ui().ComboBox1->itemText(n);
}

void MemoryTest::Drop(QObject* source, QObject* target, QPoint point, QAction* command) {
  auto* list = qobject_cast<TListBox*>(target);
  // A refused drag fails the test but returns from Drop only, so the caller's next lines still
  // run.
  if (target == ui().ListBox2 || target == ui().ListBox8)
    ASSERT_TRUE(transfers().ListBox2DragOver(source, list, point));
  else if (target == ui().ListBox6 || target == ui().ListBox9)
    ASSERT_TRUE(transfers().ListBox6DragOver(source, list, point));
  else
    ASSERT_TRUE(transfers().Image1DragOver(source));
  transfers().ListBox2DragDrop(target, source, QPoint(100, 100));
  transfers().PopupMenu1->hide();
  transfers().P0Click(command);
}

}  // namespace velok::test
