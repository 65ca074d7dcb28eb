/*
 * Static functions that take a window and return references to its members, so nothing is copied
 * and a change made through one of them changes the running window. Controls, state and timers are
 * returned as they are, while the subsystems are reached through the pointers the window holds. No
 * reference may be used after its window is gone.
 */
#pragma once
// The inside of a main window, for tests and benchmarks: its controls, its state and its
// subsystems, which the program itself keeps private to the window.

#include "app/form1.h"

namespace velok::test {

// Holds no data of its own, so it is never created. The members it names are private, so TForm1
// has to declare this struct a friend under exactly this name and namespace.
struct MainWindowAccess {
  static Ui::TForm1& Ui(TForm1& f) { return f.ui; }
  static MainState& State(TForm1& f) { return f.st; }
  static PlayTimers& Timers(TForm1& f) { return f.timers; }
  static QTimer& Timer6(TForm1& f) { return f.Timer6; }
  // Const, unlike the others: tests can read the rows but not alter them.
  static const std::vector<SettingsRow>& SettingsRows(TForm1& f) { return f.settingsRows_; }
  static std::array<QCheckBox*, extensions::kCount>& ExtensionBoxes(TForm1& f) {
    return f.ExtensionBoxes;
  }
  // From here on a pointer is dereferenced without a check, so the window must have created the
  // subsystem before the call.
  static FolderViews& folderViews(TForm1& f) { return *f.folderViews; }
  static FileList& fileList(TForm1& f) { return *f.fileList; }
  static Filters& filters(TForm1& f) { return *f.filters; }
  // MainWindowTest has no shortcut for this one, so its tests pass *form here themselves.
  static ViewWidths& viewWidths(TForm1& f) { return *f.viewWidths; }
  static Navigation& navigation(TForm1& f) { return *f.navigation; }
  static InfoLine& infoLine(TForm1& f) { return *f.infoLine; }
  static MemoryLists& memoryLists(TForm1& f) { return *f.memoryLists; }
  static Trash& trash(TForm1& f) { return *f.trash; }
  static Transfers& transfers(TForm1& f) { return *f.transfers; }
  static TidyUp& tidyUp(TForm1& f) { return *f.tidyUp; }
  static FindLine& findLine(TForm1& f) { return *f.findLine; }
  static Playlists& playlists(TForm1& f) { return *f.playlists; }
  static ListMenu& listMenu(TForm1& f) { return *f.listMenu; }
  static Histories& histories(TForm1& f) { return *f.histories; }
  static BulkRegistration& bulkRegistration(TForm1& f) { return *f.bulkRegistration; }
  static ArchivePlayer& archivePlayer(TForm1& f) { return *f.archivePlayer; }
  static PlaybackControl& playbackControl(TForm1& f) { return *f.playbackControl; }
  static Player& player(TForm1& f) { return *f.player; }
  static Sequencer& sequencer(TForm1& f) { return *f.sequencer; }
  static PlayBar& playBar(TForm1& f) { return *f.playBar; }
  static MediaPlayer& mediaPlayer(TForm1& f) { return *f.mediaPlayer; }
  static OptionMenu& optionMenu(TForm1& f) { return *f.optionMenu; }
};

}  // namespace velok::test
