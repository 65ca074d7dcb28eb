#pragma once
// A main window whose program folder is C:\VELOK, where the list files live, with memory mode on
// and M0 on show.

#include <string>

#include "mainwindow.h"

namespace velok::test {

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
};

}  // namespace velok::test
