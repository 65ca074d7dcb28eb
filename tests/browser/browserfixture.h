#pragma once
// A main window on a temporary drive map: C: holds WINDOWS\VELOK.INI, the message boxes are
// answered and recorded, and lists read back as the text they show.

#include <gtest/gtest.h>

#include <QDialog>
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

class BrowserTest : public ::testing::Test {
 protected:
  // Writes VELOK.INI (Version=16, the given lines, then Lower=0 and a work folder) and builds the
  // main window.
  TForm1& Start(const std::string& iniLines = "");

  // The items of a list as UTF-8 text.
  static QStringList Items(const TListBox* list);
  // A DOS path or name written in UTF-8, as the program's bytes.
  static std::string D(const std::string& utf8);
  // UTF-8 text of program bytes.
  static QString T(const std::string& cp932);

  // Chooses item index of a list as a click does, and runs its click handlers.
  static void ClickItem(TListBox* list, int index);

  TempDrives drives;
  MessageCatcher messages;
  std::unique_ptr<TForm1> form;
};

// A list of UTF-8 texts.
QStringList U(std::initializer_list<std::string> texts);
QStringList U(const std::vector<std::string>& texts);

// Runs action on the first visible dialog whose objectName is name, from the running event loop.
void WhenShown(const QString& name, std::function<void(QDialog*)> action);

}  // namespace velok::test
