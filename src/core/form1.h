#pragma once
// The main window TForm1: its form, the shared main-window state, the timers of the play chain,
// the creation and close sequences, and the two layout handlers. The subsystems that own the
// other handlers are made here and given the form's controls and state.

#include <QMainWindow>
#include <QTimer>
#include <memory>

#include "core/mainstate.h"
#include "ui_form1.h"

namespace velok {

namespace dialogs {
class TMKBoxDlg;
}

class BulkRegistration;
class Histories;
class MemoryLists;
class Transfers;
class Trash;
class Sequencer;
class PlaybackControl;
class PlayBar;
class ArchivePlayer;
struct BrowserContext;
class FolderViews;
class FileList;
class Navigation;
class InfoLine;

class TForm1 : public QMainWindow {
  Q_OBJECT

 public:
  explicit TForm1(QWidget* parent = nullptr);
  ~TForm1() override;

  Ui::TForm1 ui;
  MainState st;

  QTimer Timer1, Timer2, Timer3, Timer4, Timer5, Timer6, Timer11, TimerEROUT;
  std::unique_ptr<dialogs::TMKBoxDlg> MKBoxDlg1;

  std::unique_ptr<MemoryLists> memoryLists;
  std::unique_ptr<BulkRegistration> bulkRegistration;
  std::unique_ptr<Trash> trash;
  std::unique_ptr<Transfers> transfers;
  std::unique_ptr<Histories> histories;
  std::unique_ptr<Sequencer> sequencer;
  std::unique_ptr<PlaybackControl> playbackControl;
  std::unique_ptr<PlayBar> playBar;
  std::unique_ptr<ArchivePlayer> archivePlayer;
  std::unique_ptr<BrowserContext> browser;
  std::unique_ptr<FolderViews> folderViews;
  std::unique_ptr<FileList> fileList;
  std::unique_ptr<Navigation> navigation;
  std::unique_ptr<InfoLine> infoLine;

  // Handlers of this part of the program.
  void Button6Click();
  void TimerEROUTTimer();
  // Runs the close sequence for a request that does not come from the window (session end,
  // SIGTERM, SIGHUP): a running sequence is stopped without asking.
  void CloseFromOutside();

  // The window caption and the application title together.
  void SetCaption(const QString& caption);

  // The instance number taken at start-up (0 before).
  std::uint16_t InstanceNumber() const { return st.InstanceNumber; }

 protected:
  void closeEvent(QCloseEvent* event) override;    // FormCloseQuery
  void resizeEvent(QResizeEvent* event) override;  // FormResize
  void paintEvent(QPaintEvent* event) override;    // FormPaint

 private:
  void FormCreate();
  void ApplyFonts();
  void LayoutLists();
  bool CreateStringLists();
  void FillExtensionLists();
  void ReadSettings();
  void ReadWindowPosition();
  void ReadFilterMode();
  void ReadPlayPositions();
  void TakeInstanceNumber();
  void ReleaseInstanceNumber();
  bool FormCloseQuery();
  void WriteSettings();
  void FailStartup(std::uint16_t state, const char* message);
  void FormPaint();
};

}  // namespace velok
