/*
 * Runs the main window from creation to close. The constructor builds the window's parts, and
 * FormCreate then measures the controls, fills the string lists and reads the settings; the close
 * path stops playback and writes the settings back. The methods share the state in st: InitState
 * is non-zero until start-up has finished, Busy makes a further close be refused, and
 * StopRequested asks running work to end. A start-up failure goes through FailStartup, which lets
 * a timer close the window.
 */
#include "core/form1.h"

#include <QApplication>
#include <QCloseEvent>
#include <QDateTime>
#include <QMenuBar>
#include <QScreen>

#include "browser/browsercontext.h"
#include "browser/filelist.h"
#include "browser/folderviews.h"
#include "browser/infoline.h"
#include "browser/mainbrowser.h"
#include "browser/navigation.h"
#include "browser/paths.h"
#include "core/settings.h"
#include "core/uifonts.h"
#include "core/waitpass.h"
#include "dialogs/mkbox.h"
#include "dialogs/placement.h"
#include "dialogs/uitext.h"
#include "memory/bulkregistration.h"
#include "memory/histories.h"
#include "memory/memorylists.h"
#include "memory/transfers.h"
#include "memory/trash.h"
#include "platform/desktop/desktop.h"
#include "platform/dos/dos.h"
#include "platform/profile/profile.h"
#include "playback/archiveplayer.h"
#include "playback/demopieces.h"
#include "playback/playbackcontrol.h"
#include "playback/playbar.h"
#include "playback/sequencer.h"

namespace velok {
namespace {

using sjis::J;

// The form's "System" font height; list lines are laid out in whole lines of it.
constexpr int kFontHeight = 19;
// The designed client area.
constexpr QSize kClientSize(401, 356);

// Tests the control's own hidden flag. isVisible would also be false for shown controls while the
// window itself is not yet on screen, as during the settings pass.
bool Shown(const QWidget* w) {
  return !w->isHidden();
}

// The extension names by check-box tag.
constexpr const char* kExtensionNames[30] = {"AVI", "MOV", "MMM", "MPG", "DAT", "MPA", "MPV", "WAV",
                                             "MID", "RMI", "MKI", "MAG", "MAX", "PIC", "JPG", "BMP",
                                             "ICO", "RLE", "WMF", "PCT", "SC?", "SR?", "GE?", "GR?",
                                             "LZH", "HLP", "TXT", "DOC", "INI", "WRI"};

// " yy/mm/dd ddd hh:mm:ss " with English weekday names, whatever the locale.
std::string DateTimeText(const QDateTime& t) {
  static constexpr const char* kDays[7] = {"Mon", "Tue", "Wed", "Thu", "Fri", "Sat", "Sun"};
  const QDate d = t.date();
  const QTime tm = t.time();
  char buf[40];
  std::snprintf(buf, sizeof buf, " %02d/%02d/%02d %s %02d:%02d:%02d ", d.year() % 100, d.month(),
                d.day(), kDays[d.dayOfWeek() - 1], tm.hour(), tm.minute(), tm.second());
  return buf;
}

// The numbers of WN, split at commas; an item that is not a number counts as 0.
std::vector<int> InstanceNumbers(const std::string& wn) {
  std::vector<int> numbers;
  std::size_t start = 0;
  // The test is <= so that the text after the last comma counts as an item too: "1,3" is read from
  // 0 and from 2, then start becomes 4 and the walk ends. An empty string still yields one item.
  while (start <= wn.size()) {
    std::size_t comma = wn.find(',', start);
    if (comma == std::string::npos) comma = wn.size();
    numbers.push_back(settings::ParseNumber(wn.substr(start, comma - start)).value_or(0));
    start = comma + 1;
  }
  return numbers;
}

// Rounds down to whole lines and takes a quarter line off: 200 pixels at height 19 are 10 lines or
// 190, less 4, so 186. Below one line the result is negative, so there must be room for at least
// one.
int WholeLines(int available, int fontHeight) {
  return (available / fontHeight) * fontHeight - fontHeight / 4;
}

}  // namespace

// The order matters. The widgets must exist before the parts that receive this form; browser comes
// before the views that refer to it, and navigation after both views. FormCreate stands last
// because it already calls histories, memoryLists, navigation and sequencer.
TForm1::TForm1(QWidget* parent) : QMainWindow(parent), MKBoxDlg1(new dialogs::TMKBoxDlg) {
  ui.setupUi(this);
  ApplyFonts();
  // The window takes the designed client area below its menu bar now, so that the creation
  // measures the lists against it (the layout would place the client only when shown).
  const int menuHeight = menuBar()->sizeHint().height();
  resize(kClientSize.width(), kClientSize.height() + menuHeight);
  ui.client->setGeometry(QRect(QPoint(0, menuHeight), kClientSize));
  dialogs::SetMainWindow(this);

  struct {
    QTimer* timer;
    int interval;
    const char* name;
  } timers[] = {{&Timer1, 500, "Timer1"},   {&Timer2, 100, "Timer2"},
                {&Timer3, 1000, "Timer3"},  {&Timer4, 100, "Timer4"},
                {&Timer5, 100, "Timer5"},   {&Timer6, 100, "Timer6"},
                {&Timer11, 100, "Timer11"}, {&TimerEROUT, 100, "TimerEROUT"}};
  for (auto& t : timers) {
    // The timers are members and are destroyed before the base class deletes its children, so
    // having a parent does not get them deleted twice. None is started here.
    t.timer->setParent(this);
    t.timer->setObjectName(QString::fromLatin1(t.name));
    t.timer->setInterval(t.interval);
  }

  memoryLists = std::make_unique<MemoryLists>(*this);
  bulkRegistration = std::make_unique<BulkRegistration>(*this);
  trash = std::make_unique<Trash>(*this);
  transfers = std::make_unique<Transfers>(*this);
  histories = std::make_unique<Histories>(*this);
  sequencer = std::make_unique<Sequencer>(*this);
  playbackControl = std::make_unique<PlaybackControl>(*this);
  playBar = std::make_unique<PlayBar>(*this);
  archivePlayer = std::make_unique<ArchivePlayer>(*this);
  InstallDemoPieces(dos::WindowsDirectory());
  browser = MainWindowBrowser(*this);
  folderViews = std::make_unique<FolderViews>(*browser, this);
  fileList = std::make_unique<FileList>(*browser, this);
  navigation = std::make_unique<Navigation>(*browser, *folderViews, *fileList, this);
  infoLine = std::make_unique<InfoLine>(*this);

  connect(ui.Button6, &QPushButton::clicked, this, &TForm1::Button6Click);
  connect(&TimerEROUT, &QTimer::timeout, this, &TForm1::TimerEROUTTimer);

  FormCreate();
}

TForm1::~TForm1() = default;

// A control's dynamic property picks its font, the first match winning: fontPixelSize,
// vfontPixelSize, titleFont. A control with none of them is left with what it has from the form,
// whose font is therefore set first.
void TForm1::ApplyFonts() {
  // The form speaks "System"; single controls ask for other heights or for "VFONT".
  setFont(uifonts::FormFont());
  for (QWidget* w : findChildren<QWidget*>()) {
    QFont f = w->font();
    if (const QVariant px = w->property("fontPixelSize"); px.isValid()) {
      f.setFamily(uifonts::FormFont().family());
      f.setPixelSize(px.toInt());
    } else if (const QVariant vpx = w->property("vfontPixelSize"); vpx.isValid()) {
      f = uifonts::VFont(vpx.toInt());
    } else if (w->property("titleFont").isValid()) {
      f = uifonts::TitleFont();
    } else {
      continue;
    }
    w->setFont(f);
  }
}

// ---- creation --------------------------------------------------------------------------------

void TForm1::FormCreate() {
  // 1. The application's icon.
  setWindowIcon(QApplication::windowIcon());

  // 2. Layout: lists in whole lines of their font.
  LayoutLists();

  // 3. The standard geometry, before any layout button is used.
  st.FolderViewLeft = static_cast<std::int16_t>(ui.ListBox1->x());
  st.FolderViewWidth = static_cast<std::int16_t>(ui.ListBox1->width());
  st.FileListLeft = static_cast<std::int16_t>(ui.ListBox4->x());
  st.FileListWidth = static_cast<std::int16_t>(ui.ListBox4->width());
  // The margin is client size minus list size, which lets resizeEvent get the list size back as
  // client minus margin. LayoutLists must have run before, as it changes the heights. Storing a
  // non-zero ListMinW also switches the work of resizeEvent on.
  st.ListMarginW = static_cast<std::int16_t>(ui.client->width() - ui.ListBox2->width());
  st.ListMarginH = static_cast<std::int16_t>(ui.client->height() - ui.ListBox2->height());
  st.ListMinW = static_cast<std::int16_t>(ui.ListBox2->width());
  st.ListMinH = static_cast<std::int16_t>(ui.ListBox2->height());

  // 4. No list has a current item.
  for (TListBox* l : {ui.ListBox4, ui.ListBox2, ui.ListBox8, ui.ListBox6, ui.ListBox9,
                      ui.ListBoxKaKo, ui.ListBox3})
    l->SetTag(-1);

  // 5. The four string lists.
  st.InitState = 1;
  // The text is set before the step starts, so that the state has a message to go with it;
  // FailStartup puts a more exact one in its place.
  st.InitError = J("エラー：１");
  if (!CreateStringLists()) return;

  // 6.
  st.InitState = 2;
  st.InitError = J("エラー：２");
  st.TreeBuilding = 0;
  st.RevisitingHistory = 0;
  st.MemoryCountsDone = 0;
  st.MciReturnSize = 30;
  st.Busy = 0;

  // 7. Hints.
  ui.client->setToolTip(Q(J("ヴェロクでーす☆☆☆")));
  ui.Edit1->setMaxLength(254);
  st.CurrentFile = "";

  // 8. The Windows directory.
  st.WindowsFolder = RemoveTrailingBackslash(dos::WindowsDirectory().substr(0, 199));

  // 9. The information line's first texts.
  ui.Label2->setText(Q(J("ファイル名表示")));
  ui.Label3->setText(Q(J("ﾌｧｲﾙｻｲｽﾞ")));
  ui.Label4->setText(Q(DateTimeText(QDateTime::currentDateTime()) + "rsha"));

  // 10. The extension names.
  FillExtensionLists();
  if (st.InitState == 0xFFFF) return;

  // 11-12. The settings pass.
  st.StopRequested = 0;
  // InitState is still 2 here, so a close that arrives during the pass ends without writing
  // half-read settings over the file.
  ReadSettings();

  // 13. Paint once.
  FormPaint();

  // 14. Start-up complete.
  st.InitState = 0;
  st.LastExtractedFile = "";

  // 15. Without a work folder, ask for one and skip the rest on this start.
  if (st.WorkFolder.empty() || st.WorkFolder.str() == "\\") st.WorkFolder = "@@@@@\\";
  if (st.WorkFolder.str() == "@@@@@\\") {
    // InitState is already 0 at this early return, so closing the window still saves the settings.
    Timer6.start();
    return;
  }

  // 16. The list margins from the window as it now is.
  st.ListMarginW = static_cast<std::int16_t>(ui.client->width() - ui.ListBox2->width());
  st.ListMarginH = static_cast<std::int16_t>(ui.client->height() - ui.ListBox2->height());
  st.ListMinW = static_cast<std::int16_t>(ui.ListBox2->width());
  st.ListMinH = static_cast<std::int16_t>(ui.ListBox2->height());

  // 17. Minimized start.
  if (ui.Start2->isChecked()) setWindowState(windowState() | Qt::WindowMinimized);

  // 18. Scroll bars of the window: the client area scrolls from here on when made smaller.
  // 19. Automatic start.
  if (ui.Start1->isChecked()) Timer1.start();
}

void TForm1::LayoutLists() {
  ui.LabelGomiOUT->resize(ui.LabelGomiSASIN->width(), ui.LabelGomiOUT->height());
  ui.LabelGomiTUIKA->resize(ui.LabelGomiSASIN->width(), ui.LabelGomiTUIKA->height());

  const int viewHeight = WholeLines(ui.Button1->y() - ui.ListBox4->y(), kFontHeight);
  for (QWidget* w : {static_cast<QWidget*>(ui.ListBox4), static_cast<QWidget*>(ui.ListBox1),
                     static_cast<QWidget*>(ui.ListBox3), static_cast<QWidget*>(ui.Outline1)})
    w->resize(w->width(), viewHeight);

  const int memoryHeight = WholeLines(ui.client->height() - ui.ListBox2->y(), kFontHeight);
  ui.ListBox2->resize(ui.ListBox2->width(), memoryHeight);
  // ListBox8 takes the exact place of ListBox2, so ListBox2 must have its new height first.
  // resizeEvent later gives both the same size.
  ui.ListBox8->setGeometry(ui.ListBox2->geometry());

  for (TListBox* l : {ui.ListBox1, ui.ListBox2, ui.ListBox3, ui.ListBox4, ui.ListBox6, ui.ListBox8,
                      ui.ListBox9, ui.ListBoxKaKo})
    l->SetItemHeight(kFontHeight);
}

// Reserving up front brings a lack of memory to light here, where the start can still be called
// off. 32 places are enough for the 30 extension names and the extra "@" of PlayExtensions. The
// first failure empties the four lists and reports the message of the list that failed.
bool TForm1::CreateStringLists() {
  struct {
    std::vector<std::string>* list;
    const char* failure;
  } lists[] = {{&st.ExtensionNames, "初期化１：メモリーが確保できません・・・"},
               {&st.PlayExtensions, "初期化２：メモリーが確保できません・・・"},
               {&st.DriveFolders, "初期化３：メモリーが確保できません・・・"},
               {&st.HisList, "初期化３："}};
  for (auto& l : lists) {
    try {
      l.list->clear();
      l.list->reserve(32);
    } catch (const std::bad_alloc&) {
      for (auto& made : lists) made.list->clear();
      FailStartup(1, l.failure);
      return false;
    }
  }
  return true;
}

void TForm1::FillExtensionLists() {
  try {
    st.ExtensionNames.assign(std::begin(kExtensionNames), std::end(kExtensionNames));
    st.PlayExtensions = st.ExtensionNames;
    st.PlayExtensions.emplace_back("@");
  } catch (const std::bad_alloc&) {
    FailStartup(2, "初期化５：メモリーが確保できません・・・");
    // Replaces the 2 that FailStartup has just stored. FormCreate stops on this value, and with it
    // FormCloseQuery shows the message without entering its clearing branch.
    st.InitState = 0xFFFF;
  }
}

// Does not close at once, because it runs inside the constructor. The timer fires when the event
// loop runs, TimerEROUTTimer calls close, and FormCloseQuery shows InitError and lets the window
// go.
void TForm1::FailStartup(std::uint16_t state, const char* message) {
  st.InitState = state;
  st.InitError = J(message);
  TimerEROUT.start();
}

// Brings the saved settings into the controls and st. Later steps use what earlier ones set, so
// the order counts. The first exception that reaches the outer catch ends the pass: what was
// restored stays, the following steps are skipped, and start-up goes on after the message.
void TForm1::ReadSettings() {
  try {
    // 1. Window position.
    ReadWindowPosition();

    // 2. Attribute boxes.
    st.AttributeBits = {1, 4, 2, 32, 64};
    st.AttributeBoxes = {ui.CB1, ui.CB2, ui.CB3, ui.CB4, ui.CB5};
    const auto zokusei = settings::ReadNumbers("ZOKUSEI", "1,0,0,1,1", 5, "1,0,0,1,1");
    // setChecked emits signals when a box changes; the flag is up meanwhile so that slots can tell
    // restoring from a user's click. FilterUpdating and MenuBusy frame other restoring steps below
    // in the same way.
    st.RestoringSettings = 1;
    for (int i = 0; i < 5; ++i) st.AttributeBoxes[i]->setChecked(zokusei[i] != 0);
    st.RestoringSettings = 0;
    // Adds up the bits of the first four boxes; CB5 with its 64 stays out. The default 1,0,0,1,1
    // checks CB1, CB4 and CB5 and gives 1 + 32 = 33.
    st.AttributeMask = 0;
    for (int i = 0; i < 4; ++i)
      if (st.AttributeBoxes[i]->isChecked()) st.AttributeMask |= st.AttributeBits[i];

    // 3. Work folder: a folder that cannot be entered counts as none.
    {
      std::string work = settings::Read("TEMPLZH", "");
      if (work.empty() || work == "\\") {
        work = "@@@@@\\";
      } else {
        work = RemoveTrailingBackslash(work);
        if (!dos::ChDir(work)) work = "@@@@@\\";
      }
      // Puts back the backslash taken off before ChDir. The marker "@@@@@\" already ends in one
      // and passes unchanged.
      st.WorkFolder = AddTrailingBackslash(work);
    }

    // 4. "ALL(*.*)".
    st.FilterUpdating = 1;
    ui.CB32->setChecked(settings::ReadNumber("ALL", "0", std::nullopt) != 0);
    st.FilterUpdating = 0;

    // 5. Play bar.
    st.MenuBusy = 1;
    ui.SAISEIBAR->setChecked(settings::ReadNumber("SAISEIBAR", "0", 0) != 0);
    st.MenuBusy = 0;

    // 6. Extension mode or name-pattern mode.
    ui.Button13->setVisible(settings::ReadNumber("FILESHITEI", "1", std::nullopt) != 0);

    // 7. Name patterns.
    st.FilterUpdating = 1;
    ui.Edit1->setText(Q(settings::Read("FILENAME", "*.MID;*.WAV;*.RMI")));
    st.FilterUpdating = 0;

    // 8-9. Extension boxes: only the four music and archive boxes come from the file.
    for (QCheckBox* box : ui.client->findChildren<QCheckBox*>()) {
      const QVariant tag = box->property("Tag");
      // Tag is the index that joins a box to its name in kExtensionNames and to its item in
      // KAKUCHOSHI, so it must be a valid index of ExtensionBoxes. Boxes without a Tag are passed
      // over.
      if (tag.isValid()) st.ExtensionBoxes[static_cast<std::size_t>(tag.toInt())] = box;
    }
    {
      auto items = settings::ReadNumbers(
          "KAKUCHOSHI", "1,1,1,1,1,1,1,1,1,1,1,1,1,1,1,1,1,1,1,1,1,1,1,1,0,1,1,1,1,1", 30,
          "1,1,1,1,1,1,1,1,1,1,1,1,1,1,1,1,1,1,1,1,1,1,1,1,0,1,1,1,1,1");
      st.FilterUpdating = 1;
      for (int t = 0; t < 30; ++t) {
        // Keeps tags 7, 8, 9 and 24, which are WAV, MID, RMI and LZH, and sets the others to 0, so
        // the setChecked below needs boxes for just these four. The default has 0 at 24, and the
        // pattern becomes "*.WAV;*.MID;*.RMI;".
        if (t != 7 && t != 8 && t != 9 && t != 24) items[static_cast<std::size_t>(t)] = 0;
        if (items[static_cast<std::size_t>(t)] != 0)
          st.ExtensionBoxes[static_cast<std::size_t>(t)]->setChecked(true);
      }
      st.FilterUpdating = 0;
      std::string pattern;
      for (int t = 0; t < 30; ++t)
        if (items[static_cast<std::size_t>(t)] != 0)
          pattern += "*." + st.ExtensionNames[static_cast<std::size_t>(t)] + ";";
      st.ExtensionPattern = pattern;
    }

    // 10. The pattern in effect.
    ReadFilterMode();

    // 11. History sizes.
    st.FolderHistoryMax = static_cast<std::uint16_t>(settings::ReadNumber("FOLDERHIS", "0", 0));
    st.FileHistoryMax = static_cast<std::uint16_t>(settings::ReadNumber("FILEHIS", "0", 0));
    histories->ShowCaptions();

    // 12. Letter case of names.
    st.LowerCaseNames = settings::ReadNumber("Lower", "1", std::nullopt) != 0 ? 1 : 0;

    // 13. Memory mode, trash options, the list on show, hidden folders.
    {
      // WriteSettings stores the items in this same order and puts -1 at index 1, so the later
      // ones keep their places. A non-zero first item shows Button9 and switches memory mode off;
      // the visibility of Button9 is later read as the record of that mode.
      const auto memory = settings::ReadNumbers("MEMORY", "1,1,0,1,0,1,1", 7, "1,1,0,1,0,1,1");
      st.MenuBusy = 1;
      ui.SSN->setChecked(memory[6] != 0);
      ui.Button9->setVisible(memory[0] != 0);
      if (memory[0] != 0)
        memoryLists->MemoryModeOff();
      else
        memoryLists->MemoryModeOn();
      st.MenuBusy = 0;
      ui.CheckBoxGomi->setChecked(memory[2] != 0);
      ui.ButtonMCUT->setVisible(ui.CheckBoxGomi->isChecked());
      st.TrashClearFirst = static_cast<std::uint16_t>(memory[3]);
      ui.LabelGomiSASIN->setVisible(st.TrashClearFirst != 0);
      // A list number outside M0..M9 and HIS cannot be shown: take M0.
      st.CurrentMemory =
          memory[4] >= 0 && memory[4] <= 10 ? static_cast<std::uint8_t>(memory[4]) : 0;
      st.RestoringSettings = 1;
      ui.K6->setChecked(memory[5] != 0);
      st.RestoringSettings = 0;
    }

    // 14. Folder view: tree or list.
    st.FolderViewMode = static_cast<std::uint8_t>(settings::ReadNumber("DirNo", "1", std::nullopt));
    ui.ListBox1->setVisible(st.FolderViewMode == 0);
    navigation->BuildDriveList();

    // 15. The start folder.
    {
      const std::string cpath = settings::Read("CPATH", "");
      try {
        navigation->GoToPath(cpath.empty() ? st.WindowsFolder.str() : cpath);
      } catch (const FolderError&) {
        // A saved folder may have gone since the last run, for example with a removed drive; the
        // Windows folder then takes its place.
        navigation->GoToPath(st.WindowsFolder.str());
      }
    }

    // 16. Play order and options; the archive view is closed.
    {
      const auto saiseim =
          settings::ReadNumbers("SAISEIM", "3,1,0,0,0,1,1,0", 8, "3,1,0,0,0,1,1,0");
      sequencer->SetPlayOrder(saiseim[0]);
      ui.CheckBox1->setChecked(saiseim[1] != 0);
      ui.Start1->setChecked(saiseim[2] != 0);
      ui.Start2->setChecked(saiseim[3] != 0);
      ui.KC->setChecked(saiseim[4] != 0);
      ui.K7->setChecked(saiseim[5] != 0);
      ui.K8->setChecked(saiseim[6] != 0);
      ui.LZHEND1->setChecked(saiseim[7] != 0);
      st.ArchiveMode = 0;
      ui.ComboBox2->show();
      ui.ListBox3->hide();
    }

    // 17. This copy's number and the captions.
    TakeInstanceNumber();

    // 18. The memory list on show, and HIS.
    memoryLists->LoadLists();

    // 19. Play positions.
    ReadPlayPositions();
  } catch (const std::exception&) {
    MKBoxDlg1->ShowMsg(J("[velok.ini]ファイルのロード処理に失敗しました・・・"));
  }
}

// Starts from the centre of the screen, lets a saved FP replace that, then clamps to the work
// area. A screen of 1920 x 1080 and a window of 420 x 400 give 750, 340 as the centre position. A
// malformed FP throws and so ends the whole settings pass.
void TForm1::ReadWindowPosition() {
  const QSize outer = dialogs::OuterSize(this);
  const QSize screen = desktop::Probe().ScreenSize();
  int left = (screen.width() - outer.width()) / 2;
  int top = (screen.height() - outer.height()) / 2;
  const std::string fp = settings::Read("FP", "");
  if (!fp.empty()) {
    const auto xy = settings::ParseNumbers(fp, 2);
    if (!xy) throw settings::SettingsError("bad value of FP");
    left = (*xy)[0];
    top = (*xy)[1];
  }
  dialogs::GetStartupWorkArea();
  const auto& area = dialogs::StartupWorkArea().WorkArea;
  left = std::min(left, area.Left + area.Width - outer.width());
  top = std::min(top, area.Top + area.Height - outer.height());
  // The left and top limits come last so that they win when the window is larger than the work
  // area: with an area 400 wide from 0 and a window of 420, left becomes -20 and then 0, which
  // keeps the top left corner in view.
  left = std::max(left, static_cast<int>(area.Left));
  top = std::max(top, static_cast<int>(area.Top));
  move(left, top);
}

// A shown Button13 stands for the extension mode, a hidden one for the name-pattern mode. CB32,
// Edit1 and ExtensionPattern must be restored before this runs, since the pattern in effect is
// taken from them.
void TForm1::ReadFilterMode() {
  if (Shown(ui.Button13)) {
    ui.Button14->hide();
    ui.Edit1->hide();
    if (ui.CB32->isChecked()) {
      st.FilePattern = "*.*";
      QPalette p = ui.CB32->palette();
      // The text colour has to be read as the new background before the next line replaces it with
      // the form's window colour.
      p.setColor(QPalette::Window, p.color(QPalette::WindowText));
      p.setColor(QPalette::WindowText, palette().color(QPalette::Window));
      ui.CB32->setPalette(p);
    } else {
      st.FilePattern = st.ExtensionPattern;
    }
  } else {
    ui.Edit1->show();
    ui.Button14->show();
    st.FilePattern = B(ui.Edit1->text());
  }
}

// Runs after the lists are filled, because an index is taken only if it lies below the list's
// Count. -1 clears the mark, and any other value out of range leaves the list as it is. ListBox8
// gets the index of ListBox2 when SSN is checked.
void TForm1::ReadPlayPositions() {
  const auto index = settings::ReadNumbers("INDEX", "0,0", 2, "0,0");
  st.ActiveList = Shown(ui.Button9) ? ui.ListBox4 : ui.ListBox2;
  const auto apply = [](TListBox* list, int position) {
    if (position == -1) {
      list->SetTag(-1);
    } else if (position >= 0 && position < list->Count()) {
      list->SetTag(position);
      list->SetItemIndex(position);
      list->SetSelected(position, true);
    }
  };
  apply(ui.ListBox2, index[0]);
  apply(ui.ListBox4, index[1]);
  if (ui.SSN->isChecked()) apply(ui.ListBox8, index[0]);
}

// ---- instance number ---------------------------------------------------------------------------

void TForm1::TakeInstanceNumber() {
  const std::string scope = profile::ProfileHostPath(settings::kFileName);
  std::uint16_t number = 1;
  // The lock makes "look, choose, write, register" one step, so two copies starting together
  // never take the same number.
  profile::WithProfileLock(settings::kFileName, [&] {
    // With no other copy running, whatever WN holds is left over from earlier runs, so the key
    // starts again at 1.
    if (!desktop::OtherInstanceRunning(scope)) {
      settings::Write("WN", std::nullopt);
      number = 1;
      settings::Write("WN", "1");
    } else {
      const std::string wn = settings::Read("WN", "");
      // One place more than 300 makes 300 itself a valid index. Items outside 1 to 300 are
      // ignored, among them the 0 that stands for unreadable text.
      std::array<bool, 301> used{};
      for (const int n : InstanceNumbers(wn))
        if (n >= 1 && n <= 300) used[static_cast<std::size_t>(n)] = true;
      // Finds the lowest free number: WN "1,3" gives 2 and is written back as "1,3,2". With 1 to
      // 299 taken the loop stops at 300, whether or not that is free.
      number = 1;
      while (number < 300 && used[number]) ++number;
      // An empty key gets the number alone, not a leading comma.
      settings::Write("WN",
                      wn.empty() ? std::to_string(number) : wn + "," + std::to_string(number));
    }
    desktop::MarkRunning(scope);
  });
  st.InstanceNumber = number;
  st.TitlePrefix = J("ヴェロク") + std::to_string(number) + " ";
  st.IdleTitle = J("ヴェロク B-G-M ") + std::to_string(number);
  SetCaption(Q(st.IdleTitle));
}

void TForm1::SetCaption(const QString& caption) {
  // The application title first: on X11 a caption that does not end in it gets it appended.
  QGuiApplication::setApplicationDisplayName(caption);
  setWindowTitle(caption);
}

// Takes this copy's number out of WN: for number 2, "1,2,3" becomes 1,0,3 and then "1,3". One
// match is zeroed, so another copy that shares the number 300 keeps its entry. Items that are not
// numbers read as 0 and go too. When nothing is left, the callback returns no value instead of an
// empty text.
void TForm1::ReleaseInstanceNumber() {
  const std::uint16_t me = st.InstanceNumber;
  const bool ok = profile::UpdatePrivateProfileString(
      settings::kSection, "WN",
      [me](const std::optional<std::string>& current) -> std::optional<std::string> {
        std::vector<int> numbers = InstanceNumbers(current.value_or(""));
        if (auto it = std::find(numbers.begin(), numbers.end(), me); it != numbers.end()) *it = 0;
        std::erase(numbers, 0);
        if (numbers.empty()) return std::nullopt;
        return settings::JoinNumbers(numbers);
      },
      settings::kFileName);
  if (!ok) throw settings::SettingsError("cannot write WN");
}

// ---- close ------------------------------------------------------------------------------------

void TForm1::Button6Click() {
  st.StopRequested = 1;
  close();
}

void TForm1::TimerEROUTTimer() {
  // The timer repeats, and the close shows a message; stopping first keeps a further tick from
  // calling close again while that is up.
  TimerEROUT.stop();
  close();
}

// Makes up to 100 tries with 100 ms between them, so about ten seconds of waiting, and then gives
// up. The local event loop keeps timers and other events going meanwhile; the window may also
// close in that time, hence the isVisible test.
void TForm1::CloseFromOutside() {
  // A busy start or search refuses the close for a moment; it ends at its next check, since the
  // close has asked it to stop.
  for (int attempt = 0; attempt < 100 && isVisible(); ++attempt) {
    if (close()) return;
    QEventLoop loop;
    QTimer::singleShot(100, &loop, &QEventLoop::quit);
    loop.exec();
  }
}

void TForm1::closeEvent(QCloseEvent* event) {
  if (FormCloseQuery())
    event->accept();
  else
    event->ignore();
}

// Returns true if the window may close, and saves before saying so. A refusal leaves Busy either
// untouched or back at 0. StopRequested, once set, is not taken back here.
bool TForm1::FormCloseQuery() {
  // 1.
  st.StopRequested = 1;

  // 2. A start-up that failed saves nothing.
  if (st.InitState != 0) {
    MKBoxDlg1->ShowMsg(st.InitError);
    if (st.InitState == 2) {
      st.ExtensionNames.clear();
      st.PlayExtensions.clear();
      st.DriveFolders.clear();
      st.HisList.clear();
    }
    return true;
  }

  // 3. A play start, another close or a bulk registration is waiting.
  if (st.Busy != 0) {
    desktop::MessageBeep();
    return false;
  }

  // 4.
  st.Busy = 1;
  // Events handled here may include another close; Busy is already 1, so that one is refused with
  // a beep in step 3.
  QCoreApplication::processEvents();
  Timer3.setInterval(500);
  if (st.Playing == 1) {
    st.StopRequested = 1;
    QCoreApplication::processEvents();
  }

  // 5. The last extracted file.
  if (ui.K8->isChecked() && !st.LastExtractedFile.empty()) {
    // A file that cannot be deleted ends the loop, which would otherwise go on for ever; the name
    // is forgotten either way.
    while (dos::FileExists(st.LastExtractedFile.str())) {
      if (!dos::DeleteFile(st.LastExtractedFile.str())) break;
      QCoreApplication::processEvents();
    }
    st.LastExtractedFile = "";
  }

  // 6. Wait for the sequence to stop.
  while (st.Playing == 1) {
    st.StopRequested = 1;
    WaitPass();
    // Busy also counts the passes. It starts at 1, so the wait gives up after 60000 of them; being
    // non-zero throughout, it goes on refusing other closes.
    if (++st.Busy > 60000) {
      desktop::MessageBeep();
      break;
    }
  }

  // 7.
  st.Busy = 0;
  if (st.Playing == 1) {
    MKBoxDlg1->ShowMsg(J("音楽を中断しないと終了出来ません☆☆"));
    return false;
  }

  // 8. The list files.
  memoryLists->SaveLists();

  // 9-12. The settings.
  try {
    // A failed write is reported but does not hold the window open. The keys after the failing one
    // are not written, and the instance number, released last, stays in WN.
    WriteSettings();
  } catch (const std::exception&) {
    MKBoxDlg1->ShowMsg(J("[velok.ini]ファイルセーブ処理に失敗しました・・・"));
  }
  // Emptied only now that the close is certain; after a refusal the window goes on working with
  // these lists.
  st.ExtensionNames.clear();
  st.PlayExtensions.clear();
  st.DriveFolders.clear();
  st.HisList.clear();
  return true;
}

void TForm1::WriteSettings() {
  const auto flag = [](bool b) { return b ? 1 : 0; };
  settings::Write("FP", std::to_string(x()) + "," + std::to_string(y()));
  {
    std::vector<int> z;
    for (QCheckBox* b : {ui.CB1, ui.CB2, ui.CB3, ui.CB4, ui.CB5}) z.push_back(flag(b->isChecked()));
    settings::Write("ZOKUSEI", settings::JoinNumbers(z));
  }
  {
    std::vector<int> k;
    // A tag without a box has a null entry and is saved as 0, so the other items keep their
    // positions.
    for (QCheckBox* b : st.ExtensionBoxes) k.push_back(flag(b && b->isChecked()));
    settings::Write("KAKUCHOSHI", settings::JoinNumbers(k));
  }
  settings::Write("DirNo", std::to_string(st.FolderViewMode));
  settings::Write("CPATH", st.CurrentFolder.str());
  settings::Write("FILESHITEI", std::to_string(flag(Shown(ui.Button13))));
  settings::Write("FILENAME", B(ui.Edit1->text()));
  settings::Write("MEMORY", settings::JoinNumbers(
                                {flag(Shown(ui.Button9)), -1, flag(ui.CheckBoxGomi->isChecked()),
                                 st.TrashClearFirst, ui.ComboBox1->currentIndex(),
                                 flag(ui.K6->isChecked()), flag(ui.SSN->isChecked())}));
  settings::Write("ALL", std::to_string(flag(ui.CB32->isChecked())));
  settings::Write("SAISEIBAR", std::to_string(flag(ui.SAISEIBAR->isChecked())));
  settings::Write("SAISEIM",
                  settings::JoinNumbers({sequencer->PlayOrder(), flag(ui.CheckBox1->isChecked()),
                                         flag(ui.Start1->isChecked()), flag(ui.Start2->isChecked()),
                                         flag(ui.KC->isChecked()), flag(ui.K7->isChecked()),
                                         flag(ui.K8->isChecked()), flag(ui.LZHEND1->isChecked())}));
  // A SettingsError for INDEX is swallowed here, and one for Lower below, so the keys that follow
  // are still written. For the other keys it ends the method.
  try {
    settings::Write("INDEX", settings::JoinNumbers({ui.ListBox2->Tag(), ui.ListBox4->Tag()}));
  } catch (const settings::SettingsError&) {
  }
  settings::Write("FOLDERHIS", std::to_string(st.FolderHistoryMax));
  settings::Write("FILEHIS", std::to_string(st.FileHistoryMax));
  try {
    settings::Write("Lower", std::to_string(st.LowerCaseNames));
  } catch (const settings::SettingsError&) {
  }
  // Without a chosen folder this saves the marker "@@@@@\"; the next start then tries to enter
  // "@@@@@", fails, and again counts the folder as none.
  settings::Write("TEMPLZH", st.WorkFolder.str());
  ReleaseInstanceNumber();
}

// ---- layout and paint -----------------------------------------------------------------------

void TForm1::resizeEvent(QResizeEvent* event) {
  QMainWindow::resizeEvent(event);
  if (st.ListMinW == 0) return;  // before the creation has measured the form
  QApplication::setOverrideCursor(Qt::WaitCursor);
  // Undoes the subtraction made in FormCreate: with a margin of 11, a client 500 wide gives a list
  // of 489. The measured size is the lower limit, so a smaller client does not shrink the list.
  const int w = std::max(ui.client->width() - st.ListMarginW, static_cast<int>(st.ListMinW));
  const int h = std::max(ui.client->height() - st.ListMarginH, static_cast<int>(st.ListMinH));
  ui.ListBox2->resize(w, h);
  ui.ListBox8->resize(w, h);
  QApplication::restoreOverrideCursor();
}

void TForm1::paintEvent(QPaintEvent* event) {
  FormPaint();
  QMainWindow::paintEvent(event);
}

void TForm1::FormPaint() {
  dialogs::ApplyDialogColors(this);
}

}  // namespace velok
