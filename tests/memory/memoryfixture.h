#pragma once
// A main window whose program folder is C:\VELOK, where the list files live, with memory mode on
// and M0 on show.

#include <QPoint>
#include <string>

#include "mainwindow.h"

class QAction;
class QObject;

namespace velok::test {

// The middle of a list's row, and a point below its last row, in its viewport.
QPoint ItemPoint(TListBox* list, int row);
QPoint BelowLast(TListBox* list);

class MemoryTest : public MainWindowTest {
 protected:
  MemoryTest();
  std::string DefaultSettings() const override;

  // The host-relative path of the list file of list n (10 = HIS).
  static std::string ListFile(int n);
  void WriteList(int n, const std::string& bytes) const;
  std::string ReadList(int n) const;
  // The selector item n as shown.
  QString Label(int n);
  // A drag from source over target at point, then its drop and the menu command.
  void Drop(QObject* source, QObject* target, QPoint point, QAction* command);
};

}  // namespace velok::test
