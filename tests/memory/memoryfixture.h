#pragma once
// A main window on a temporary drive map whose program folder is C:\VELOK, where the list files
// live; the message boxes are answered and recorded.

#include <gtest/gtest.h>

#include <QStringList>
#include <functional>
#include <initializer_list>
#include <memory>
#include <string>
#include <vector>

#include "core/form1.h"
#include "messages.h"
#include "tempdrives.h"

namespace velok::test {

class MemoryTest : public ::testing::Test {
 protected:
  MemoryTest();

  // Writes VELOK.INI (Version=16, the given lines, then memory mode on with M0, Lower=0 and a
  // work folder) and builds the main window.
  TForm1& Start(const std::string& iniLines = "");
  // Closes the window as the user would; true when it closed.
  bool Close();

  // The host-relative path of the list file of list n (10 = HIS).
  static std::string ListFile(int n);
  void WriteList(int n, const std::string& bytes) const;
  std::string ReadList(int n) const;

  // The items of a list as UTF-8 text.
  static QStringList Items(const TListBox* list);
  // The selector item n as shown.
  QString Label(int n) const;

  TempDrives drives;
  MessageCatcher messages;
  std::unique_ptr<TForm1> form;
};

// A list of UTF-8 texts; D makes program bytes of UTF-8.
QStringList U(std::initializer_list<std::string> texts);
std::string D(const std::string& utf8);

// Runs action on the first visible dialog whose objectName is name, from the running event loop.
void WhenShown(const QString& name, std::function<void(QWidget*)> action);

}  // namespace velok::test
