#pragma once
// The main window TForm1: its form, the main-window state, the timers, the creation and close
// sequences with the settings pass, and the two layout handlers. It makes the subsystems that own
// the other handlers, in the order they need each other, and hands each what it works on.

#include <QMainWindow>
#include <QTimer>
#include <array>
#include <memory>
#include <set>
#include <string>
#include <utility>
#include <vector>

#include "app/settingsrow.h"
#include "core/extensions.h"
#include "core/mainstate.h"
#include "playback/playtimers.h"
#include "ui/windowcaption.h"
#include "ui_form1.h"

namespace velok {

namespace dialogs {
class TMKBoxDlg;
}
namespace test {
struct MainWindowAccess;
}

class ArchivePlayer;
struct BrowserContext;
class BulkRegistration;
class FileDrops;
class DefaultButtons;
class FileList;
class Filters;
class FolderViews;
class Histories;
class InfoLine;
class MediaPlayer;
class MemoryLists;
class Navigation;
class OptionMenu;
class PlayBar;
class PlaybackControl;
class Player;
class Sequencer;
class Transfers;
class TidyUp;
class FindLine;
class Playlists;
class ListMenu;
class Trash;
class ViewWidths;

class TForm1 : public QMainWindow {
  Q_OBJECT

 public:
  explicit TForm1(QWidget* parent = nullptr);
  ~TForm1() override;

  void Button6Click();
  void TimerEROUTTimer();
  // Runs the close sequence for the end from outside (SIGTERM, SIGHUP, the session's end, MPRIS
  // Quit), once every event loop has been left: nothing is refused, and a window already closed
  // is left alone.
  void CloseFromOutside();

 protected:
  void closeEvent(QCloseEvent* event) override;  // FormCloseQuery
  void paintEvent(QPaintEvent* event) override;  // FormPaint
  bool eventFilter(QObject* watched, QEvent* event) override;

 private:
  friend struct test::MainWindowAccess;

  void ApplyFonts();
  void FormCreate();
  void LayoutLists();
  void MeasureListMargins();
  void ShowScrollBars();
  void FormResize();
  bool CreateStringLists();
  bool FillExtensionLists();
  void FailStartup(Startup state, const char* message);
  // The settings pass and its writing at close (form1settings.cpp).
  void ReadSettings();
  // The table of the settings keys, in the order the pass applies them and the close writes them
  // (form1settingsrows.cpp).
  std::vector<SettingsRow> SettingsRows();
  void ReadWindowPosition(const settings::Key& key);
  void ReadPlayPositions(const settings::Key& key);
  void KeyRead(const char* key);
  // The settings' values as the window now holds them, in the order they are written; those at
  // the end of the settings pass are kept to tell what the user changed since.
  std::vector<std::pair<std::string, std::string>> SettingsAsTheyStand() const;
  void RememberSettingsAtStart();
  void WriteSettings();
  void TakeInstanceNumber();
  bool FormCloseQuery();
  void FormPaint();

  Ui::TForm1 ui;
  MainState st;
  std::array<QCheckBox*, extensions::kCount> ExtensionBoxes{};  // by tag
  PlayTimers timers;
  QTimer Timer6, TimerEROUT;
  WindowCaption caption;
  std::unique_ptr<dialogs::TMKBoxDlg> MKBoxDlg1;

  std::unique_ptr<BrowserContext> browser;
  std::unique_ptr<FolderViews> folderViews;
  std::unique_ptr<FileList> fileList;
  std::unique_ptr<Filters> filters;
  std::unique_ptr<ViewWidths> viewWidths;
  std::unique_ptr<Navigation> navigation;
  std::unique_ptr<InfoLine> infoLine;

  std::unique_ptr<MemoryLists> memoryLists;
  std::unique_ptr<Trash> trash;
  std::unique_ptr<Transfers> transfers;
  std::unique_ptr<TidyUp> tidyUp;
  std::unique_ptr<FindLine> findLine;
  std::unique_ptr<Playlists> playlists;
  std::unique_ptr<ListMenu> listMenu;
  std::unique_ptr<Histories> histories;
  std::unique_ptr<BulkRegistration> bulkRegistration;
  std::unique_ptr<FileDrops> fileDrops;

  std::unique_ptr<ArchivePlayer> archivePlayer;
  std::unique_ptr<PlaybackControl> playbackControl;
  std::unique_ptr<Player> player;
  std::unique_ptr<Sequencer> sequencer;
  std::unique_ptr<PlayBar> playBar;
  std::unique_ptr<MediaPlayer> mediaPlayer;

  std::unique_ptr<OptionMenu> optionMenu;

  std::unique_ptr<DefaultButtons> defaultButtons;

  const std::vector<SettingsRow> settingsRows_ = SettingsRows();
  // The keys the settings pass read, and the settings as they stood when it ended.
  std::set<std::string> keysRead_;
  std::vector<std::pair<std::string, std::string>> settingsAtStart_;
  // The close sequence has run to its end.
  bool closed_ = false;
};

}  // namespace velok
