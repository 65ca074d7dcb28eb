#pragma once
// A main window on a temporary drive map: C: holds WINDOWS\VELOK.INI, the message boxes are
// answered and recorded, and the window's controls, state and subsystems are at hand. Every wait
// gives up after its timeout and fails the test.

#include <gtest/gtest.h>

#include <QStringList>
#include <functional>
#include <initializer_list>
#include <memory>
#include <string>
#include <vector>

#include "mainwindowaccess.h"
#include "messages.h"
#include "tempdrives.h"

namespace velok::test {

class MainWindowTest : public ::testing::Test {
 protected:
  // Writes VELOK.INI: Version=16, the given lines (UTF-8, one per "\n"), then the fixture's
  // defaults; builds the main window.
  TForm1& Start(const std::string& iniLines = "");
  // Closes the window as the user would; true when it closed (the window is then gone).
  bool Close();

  // The lines after the test's own in VELOK.INI.
  virtual std::string DefaultSettings() const;

  Ui::TForm1& ui() { return MainWindowAccess::Ui(*form); }
  MainState& st() { return MainWindowAccess::State(*form); }
  PlayTimers& timers() { return MainWindowAccess::Timers(*form); }
  FolderViews& folderViews() { return MainWindowAccess::folderViews(*form); }
  FileList& fileList() { return MainWindowAccess::fileList(*form); }
  Filters& filters() { return MainWindowAccess::filters(*form); }
  Navigation& navigation() { return MainWindowAccess::navigation(*form); }
  InfoLine& infoLine() { return MainWindowAccess::infoLine(*form); }
  MemoryLists& memoryLists() { return MainWindowAccess::memoryLists(*form); }
  Trash& trash() { return MainWindowAccess::trash(*form); }
  Transfers& transfers() { return MainWindowAccess::transfers(*form); }
  TidyUp& tidyUp() { return MainWindowAccess::tidyUp(*form); }
  FindLine& findLine() { return MainWindowAccess::findLine(*form); }
  Playlists& playlists() { return MainWindowAccess::playlists(*form); }
  ListMenu& listMenu() { return MainWindowAccess::listMenu(*form); }
  Histories& histories() { return MainWindowAccess::histories(*form); }
  BulkRegistration& bulkRegistration() { return MainWindowAccess::bulkRegistration(*form); }
  PlaybackControl& playbackControl() { return MainWindowAccess::playbackControl(*form); }
  Player& player() { return MainWindowAccess::player(*form); }
  Sequencer& sequencer() { return MainWindowAccess::sequencer(*form); }
  PlayBar& playBar() { return MainWindowAccess::playBar(*form); }
  MediaPlayer& mediaPlayer() { return MainWindowAccess::mediaPlayer(*form); }
  OptionMenu& optionMenu() { return MainWindowAccess::optionMenu(*form); }

  // Chooses item index of a list as a click does, and runs its click handlers.
  static void ClickItem(TListBox* list, int index);

  TempDrives drives;
  MessageCatcher messages;
  std::unique_ptr<TForm1> form;
};

// The items of a list as UTF-8 text.
QStringList Items(const TListBox* list);
// UTF-8 text as a widget shows it, and lists of such texts.
QString U(const char* utf8);
QStringList U(std::initializer_list<const char*> texts);
QStringList U(const std::vector<std::string>& texts);
// A DOS path or name written in UTF-8, as the program's bytes; and the UTF-8 text of such bytes.
std::string D(const std::string& utf8);
QString T(const std::string& cp932);

// Runs action on the first visible top-level widget whose objectName is name, from the running
// event loop; fails the test when none shows within timeoutMs.
void WhenShown(const QString& name, std::function<void(QWidget*)> action, int timeoutMs = 10000);

// Runs the event loop until done() holds; false when timeoutMs passed first.
bool WaitUntil(const std::function<bool()>& done, int timeoutMs = 10000);

}  // namespace velok::test
