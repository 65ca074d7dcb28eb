#include "app/form1.h"

#include <QCloseEvent>
#include <QDateTime>
#include <QElapsedTimer>
#include <QMenuBar>
#include <QScrollArea>
#include <QShortcut>

#include "app/defaultbuttons.h"
#include "browser/browsercontext.h"
#include "browser/filelist.h"
#include "browser/filters.h"
#include "browser/folderviews.h"
#include "browser/infoline.h"
#include "browser/listboxes.h"
#include "browser/navigation.h"
#include "browser/viewwidths.h"
#include "core/extensions.h"
#include "core/settings.h"
#include "core/settingskeys.h"
#include "dialogs/mkbox.h"
#include "dialogs/placement.h"
#include "memory/bulkregistration.h"
#include "memory/filedrops.h"
#include "memory/findline.h"
#include "memory/histories.h"
#include "memory/listmenu.h"
#include "memory/memorylists.h"
#include "memory/playlists.h"
#include "memory/tidyup.h"
#include "memory/transfers.h"
#include "memory/trash.h"
#include "mpris/mediaplayer.h"
#include "options/optionmenu.h"
#include "platform/desktop/desktop.h"
#include "platform/dos/dos.h"
#include "platform/dos/pathtext.h"
#include "playback/archiveplayer.h"
#include "playback/playbackcontrol.h"
#include "playback/playbar.h"
#include "playback/player.h"
#include "playback/sequencer.h"
#include "ui/boundmark.h"
#include "ui/fonts.h"
#include "ui/programend.h"
#include "ui/text.h"
#include "ui/textlimit.h"
#include "ui/waitcursor.h"
#include "ui/waitpass.h"

namespace velok {
namespace {

using sjis::J;

// The form's "System" font height; list lines are laid out in whole lines of it.
constexpr int kFontHeight = 19;
// The designed client area, and the window's designed place (which the form compiler drops).
constexpr QSize kClientSize(401, 356);
constexpr QPoint kDesignedPosition(168, -6);
// The wildcard field holds at most this many Shift-JIS bytes.
constexpr int kEdit1Bytes = 254;
// The close gives up waiting for the sequence to stop after this many passes; the end from
// outside after this many milliseconds, so that the program is gone well within what a session
// manager allows.
constexpr std::uint16_t kWaitPasses = 60000;
constexpr qint64 kOutsideWaitMs = 1000;

// Integer division drops the partial line, then a quarter of a line comes off: 200 px at a font
// height of 19 hold 10 lines, so the result is 190 - 4 = 186. Less than one line of room gives a
// negative height, 0 - 4 = -4.
int WholeLines(int available, int fontHeight) {
  return (available / fontHeight) * fontHeight - fontHeight / 4;
}

// The extension boxes by their Tag.
std::array<QCheckBox*, extensions::kCount> ExtensionBoxesOf(QWidget* client) {
  std::array<QCheckBox*, extensions::kCount> boxes{};
  for (QCheckBox* box : client->findChildren<QCheckBox*>())
    if (const QVariant tag = box->property("Tag"); tag.isValid())
      boxes.at(static_cast<std::size_t>(tag.toInt())) = box;
  return boxes;
}

}  // namespace

TForm1::TForm1(QWidget* parent)
    : QMainWindow(parent), timers(this), caption(*this), MKBoxDlg1(new dialogs::TMKBoxDlg) {
  ui.setupUi(this);
  move(kDesignedPosition);
  ApplyFonts();
  // The counts, the search panel and the list selector keep the size the form gives them, so that
  // a new text in them asks the window (which has no layout) for no layout pass.
  for (QWidget* w : std::initializer_list<QWidget*>{ui.Label1, ui.Label19, ui.Panel3, ui.ComboBox1})
    w->setFixedSize(w->size());
  // The window takes the designed client area below its menu bar now, so that the creation
  // measures the lists against it (the layout would place the client only when shown).
  const int menuHeight = menuBar()->sizeHint().height();
  resize(kClientSize.width(), kClientSize.height() + menuHeight);
  ui.client->setGeometry(QRect(QPoint(0, menuHeight), kClientSize));
  // The lists follow the client area, whether the window or its scroll area sizes it.
  ui.client->installEventFilter(this);
  // F10 opens the menu bar, as on Windows.
  connect(new QShortcut(QKeySequence(Qt::Key_F10), this), &QShortcut::activated, this, [this] {
    if (const QList<QAction*> menus = menuBar()->actions(); !menus.isEmpty())
      menuBar()->setActiveAction(menus.first());
  });
  dialogs::SetMainWindow(this);
  for (auto [timer, name] : {std::pair{&Timer6, "Timer6"}, std::pair{&TimerEROUT, "TimerEROUT"}}) {
    timer->setParent(this);
    timer->setObjectName(QString::fromLatin1(name));
    timer->setInterval(100);
  }
  ExtensionBoxes = ExtensionBoxesOf(ui.client);
  const auto showMsg = [this](std::string_view msg) { MKBoxDlg1->ShowMsg(msg); };
  const auto showTimedMsg = [this](std::string_view msg) { MKBoxDlg1->ShowTimedMsg(msg); };

  // The browser: folder views, file list and filters, navigation, the information line.
  browser.reset(new BrowserContext{
      .ComboBox2 = ui.ComboBox2,
      .ListBox1 = ui.ListBox1,
      .Outline1 = ui.Outline1,
      .Label19 = ui.Label19,
      .ListBox4 = ui.ListBox4,
      .Label1 = ui.Label1,
      .ListBoxKaKo = ui.ListBoxKaKo,
      .LabelKaKo = ui.LabelKaKo,
      .Button1 = ui.Button1,
      .st = st.browser,
      .Positions = st.lists.Positions,
      .FolderHistoryMax = st.history.FolderHistoryMax,
      .RevisitingHistory = st.history.RevisitingHistory,
      .Searching = st.run.Searching,
      .LowerCase = [this] { return st.LowerCaseNames != 0; },
      .HiddenFolders = [this] { return ui.K6->isChecked(); },
      .NormalFiles = [this] { return ui.CB5->isChecked(); },
      .ShowMsg = showMsg,
      .ShowTimedMsg = showTimedMsg,
      .options = {},
  });
  folderViews = std::make_unique<FolderViews>(*browser);
  fileList = std::make_unique<FileList>(*browser);
  filters = std::make_unique<Filters>(
      FilterControls{.AttributeBoxes = {ui.CB1, ui.CB2, ui.CB3, ui.CB4, ui.CB5},
                     .ExtensionBoxes = ExtensionBoxes,
                     .CB32 = ui.CB32,
                     .Edit1 = ui.Edit1,
                     .Button13 = ui.Button13,
                     .Button14 = ui.Button14,
                     .window = this},
      st.filter, st.browser, st.run, *fileList);
  viewWidths = std::make_unique<ViewWidths>(ViewWidthControls{.ButtonL = ui.ButtonL,
                                                              .ButtonM = ui.ButtonM,
                                                              .ButtonR = ui.ButtonR,
                                                              .ListBox1 = ui.ListBox1,
                                                              .Outline1 = ui.Outline1,
                                                              .ListBox3 = ui.ListBox3,
                                                              .ListBox4 = ui.ListBox4},
                                            st.layout);
  navigation = std::make_unique<Navigation>(*browser, *folderViews, *fileList, viewWidths.get());
  // The lists whose positions the state keeps, by their ids.
  const ListBoxes lists{{ListId::Files, ui.ListBox4},           {ListId::Memory, ui.ListBox2},
                        {ListId::MemoryNames, ui.ListBox8},     {ListId::Trash, ui.ListBox6},
                        {ListId::TrashNames, ui.ListBox9},      {ListId::Archive, ui.ListBox3},
                        {ListId::FolderHistory, ui.ListBoxKaKo}};
  infoLine = std::make_unique<InfoLine>(
      InfoLineControls{
          .Label2 = ui.Label2, .Label3 = ui.Label3, .Label4 = ui.Label4, .Lists = lists},
      st.lists, st.browser, st.play.WorkFolder);

  // The memory lists, the trash, moving entries, the histories, bulk registration.
  memoryLists = std::make_unique<MemoryLists>(MemoryListControls{.ComboBox1 = ui.ComboBox1,
                                                                 .Button9 = ui.Button9,
                                                                 .Button11 = ui.Button11,
                                                                 .SSN = ui.SSN,
                                                                 .ListBox2 = ui.ListBox2,
                                                                 .ListBox8 = ui.ListBox8,
                                                                 .ListBox4 = ui.ListBox4,
                                                                 .ListBox6 = ui.ListBox6,
                                                                 .ListBox9 = ui.ListBox9,
                                                                 .Panel1 = ui.Panel1,
                                                                 .Panel4 = ui.Panel4,
                                                                 .PanelGomi = ui.PanelGomi,
                                                                 .Image1 = ui.Image1,
                                                                 .Label7 = ui.Label7,
                                                                 .Button17 = ui.Button17,
                                                                 .LabelGomiOUT = ui.LabelGomiOUT},
                                              st.lists, st.run, st.LowerCaseNames, *MKBoxDlg1);
  trash = std::make_unique<Trash>(TrashControls{.Image1 = ui.Image1,
                                                .Image2 = ui.Image2,
                                                .Image3 = ui.Image3,
                                                .PanelGomi = ui.PanelGomi,
                                                .ButtonGomiOFF = ui.ButtonGomiOFF,
                                                .Button17 = ui.Button17,
                                                .ButtonGomiALLCUT = ui.ButtonGomiALLCUT,
                                                .ButtonGomiCUT = ui.ButtonGomiCUT,
                                                .ButtonMCUT = ui.ButtonMCUT,
                                                .ButtonKaKoCUT = ui.ButtonKaKoCUT,
                                                .LabelGomiSASIN = ui.LabelGomiSASIN,
                                                .LabelGomiTUIKA = ui.LabelGomiTUIKA,
                                                .CheckBoxGomi = ui.CheckBoxGomi,
                                                .Label7 = ui.Label7,
                                                .LabelGomiKosu2 = ui.LabelGomiKosu2,
                                                .LabelKaKo = ui.LabelKaKo,
                                                .ListBox2 = ui.ListBox2,
                                                .ListBox8 = ui.ListBox8,
                                                .ListBox6 = ui.ListBox6,
                                                .ListBox9 = ui.ListBox9,
                                                .ListBoxKaKo = ui.ListBoxKaKo,
                                                .Lists = lists},
                                  st.lists, *memoryLists);
  transfers = std::make_unique<Transfers>(TransferControls{.window = this,
                                                           .Image1 = ui.Image1,
                                                           .ListBox4 = ui.ListBox4,
                                                           .ListBox2 = ui.ListBox2,
                                                           .ListBox8 = ui.ListBox8,
                                                           .ListBox6 = ui.ListBox6,
                                                           .ListBox9 = ui.ListBox9,
                                                           .Panel4 = ui.Panel4,
                                                           .Lists = lists},
                                          st.lists, st.browser, st.LowerCaseNames, *memoryLists,
                                          *trash, *MKBoxDlg1);
  playlists =
      std::make_unique<Playlists>(PlaylistControls{.window = this,
                                                   .ListBox2 = ui.ListBox2,
                                                   .ListBox8 = ui.ListBox8,
                                                   .ListBox6 = ui.ListBox6,
                                                   .ListBox9 = ui.ListBox9,
                                                   .Panel4 = ui.Panel4,
                                                   .Lists = lists},
                                  st.lists, st.LowerCaseNames, *memoryLists, *trash, *MKBoxDlg1);
  tidyUp = std::make_unique<TidyUp>(TidyUpControls{.ListBox2 = ui.ListBox2,
                                                   .ListBox8 = ui.ListBox8,
                                                   .ListBox6 = ui.ListBox6,
                                                   .ListBox9 = ui.ListBox9,
                                                   .Lists = lists},
                                    st.lists, *memoryLists, *trash, *MKBoxDlg1);
  findLine = std::make_unique<FindLine>(FindLineControls{.ListBox2 = ui.ListBox2,
                                                         .ListBox8 = ui.ListBox8,
                                                         .ListBox6 = ui.ListBox6,
                                                         .ListBox9 = ui.ListBox9,
                                                         .Lists = lists},
                                        st.lists);
  listMenu = std::make_unique<ListMenu>(ListMenuControls{.window = this,
                                                         .ListBox2 = ui.ListBox2,
                                                         .ListBox8 = ui.ListBox8,
                                                         .ListBox6 = ui.ListBox6,
                                                         .ListBox9 = ui.ListBox9},
                                        *playlists, *tidyUp, *findLine);
  histories = std::make_unique<Histories>(HistoryControls{.Label19 = ui.Label19,
                                                          .PanelKaKo = ui.PanelKaKo,
                                                          .ListBoxKaKo = ui.ListBoxKaKo,
                                                          .LabelKaKo = ui.LabelKaKo,
                                                          .ButtonKaKoOK = ui.ButtonKaKoOK,
                                                          .ButtonKaKoRESET = ui.ButtonKaKoRESET,
                                                          .ButtonKaKoALLCUT = ui.ButtonKaKoALLCUT,
                                                          .FOLDERHIS = ui.FOLDERHIS,
                                                          .FILEHIS = ui.FILEHIS,
                                                          .ComboBox1 = ui.ComboBox1,
                                                          .ListBox2 = ui.ListBox2,
                                                          .ListBox8 = ui.ListBox8},
                                          st.history, st.lists, st.run, st.browser,
                                          st.play.PlayingMemoryList, st.LowerCaseNames, *navigation,
                                          *MKBoxDlg1);
  bulkRegistration = std::make_unique<BulkRegistration>(
      BulkRegistrationControls{.Button7 = ui.Button7,
                               .Button12 = ui.Button12,
                               .Button11 = ui.Button11,
                               .Panel3 = ui.Panel3,
                               .ListBox2 = ui.ListBox2,
                               .ListBox8 = ui.ListBox8,
                               .ComboBox1 = ui.ComboBox1},
      *browser, st.run, st.lists, *folderViews, *fileList, *infoLine, *memoryLists, *MKBoxDlg1);
  fileDrops = std::make_unique<FileDrops>(
      FileDropControls{.ListBox2 = ui.ListBox2, .ListBox8 = ui.ListBox8}, st.run, st.lists,
      st.LowerCaseNames, *memoryLists, *bulkRegistration, *MKBoxDlg1);

  // Playback: the archive view, the device, the sequencer, the play bar.
  archivePlayer =
      std::make_unique<ArchivePlayer>(ArchiveControls{.ComboBox2 = ui.ComboBox2,
                                                      .ListBox3 = ui.ListBox3,
                                                      .Label21 = ui.Label21,
                                                      .Label22 = ui.Label22},
                                      timers, st.run, st.play, st.lists.Positions[ListId::Archive],
                                      *viewWidths, *MKBoxDlg1, caption);
  playbackControl = std::make_unique<PlaybackControl>(PlaybackControls{.Label5 = ui.Label5,
                                                                       .Label6 = ui.Label6,
                                                                       .PanelBar = ui.PanelBar,
                                                                       .ScrollBar1 = ui.ScrollBar1},
                                                      timers, st.run, st.play, caption);
  connect(playbackControl.get(), &PlaybackControl::FileStarted, this,
          [this](const std::string& path) { histories->AddFileToHistory(path); });
  player = std::make_unique<Player>(timers, st.run, st.play, *playbackControl, *MKBoxDlg1,
                                    [this] { archivePlayer->LeaveArchive(); });
  sequencer = std::make_unique<Sequencer>(
      SequencerControls{.window = this,
                        .RadioGroup1 = {ui.RadioGroup1Item0, ui.RadioGroup1Item1,
                                        ui.RadioGroup1Item2, ui.RadioGroup1Item3},
                        .Button2 = ui.Button2,
                        .Button3 = ui.Button3,
                        .Button5 = ui.Button5,
                        .Button10 = ui.Button10,
                        .Label6 = ui.Label6,
                        .ListBox4 = ui.ListBox4,
                        .ListBox2 = ui.ListBox2,
                        .ListBox8 = ui.ListBox8,
                        .ListBox6 = ui.ListBox6,
                        .ListBox9 = ui.ListBox9,
                        .ListBox3 = ui.ListBox3,
                        .Lists = lists},
      timers, st.run, st.play, st.lists, st.browser, st.filter, *playbackControl, *player,
      *archivePlayer, *infoLine, *MKBoxDlg1, caption);
  playBar = std::make_unique<PlayBar>(PlayBarControls{.ScrollBar1 = ui.ScrollBar1,
                                                      .ButtonStop2 = ui.ButtonStop2,
                                                      .Label6 = ui.Label6,
                                                      .SAISEIBAR = ui.SAISEIBAR,
                                                      .Label4 = ui.Label4},
                                      st.run, st.play, *playbackControl, *player);

  // The marks the play chain follows are the state's; the check box and the menu show them.
  // "無限@" is the player's endless play, which the desktop's remote sets too.
  player->SetEndless(ui.CheckBox1->isChecked());
  QObject::connect(ui.CheckBox1, &QCheckBox::toggled, player.get(), &Player::SetEndless);
  QObject::connect(player.get(), &Player::EndlessChanged, ui.CheckBox1, &QCheckBox::setChecked);
  BindMark(ui.Start2, st.play.Options.MinimizeOnPlay);
  BindMark(ui.KC, st.play.Options.FollowExtensionBoxes);
  BindMark(ui.K7, st.play.Options.ExtractMusicOnly);
  BindMark(ui.LZHEND1, st.play.Options.StopAtArchiveEnd);
  BindMark(ui.K8, st.play.Options.DeleteExtracted);
  BindMark(ui.Start1, st.play.Options.AutoStart);
  BindMark(ui.SAISEIBAR, st.play.Options.ShowPlayBar);

  // The option and help menus.
  optionMenu = std::make_unique<OptionMenu>(OptionMenuControls{.Start1 = ui.Start1,
                                                               .Start2 = ui.Start2,
                                                               .KC = ui.KC,
                                                               .K7 = ui.K7,
                                                               .K8 = ui.K8,
                                                               .LZHEND1 = ui.LZHEND1,
                                                               .K6 = ui.K6,
                                                               .TEMPLZH1 = ui.TEMPLZH1,
                                                               .help1 = ui.help1,
                                                               .help2 = ui.help2,
                                                               .Timer6 = &Timer6},
                                            st.run, st.browser, st.play.WorkFolder, *folderViews,
                                            *navigation, *MKBoxDlg1);

  // The window's own handlers.
  defaultButtons = std::make_unique<DefaultButtons>(*this, ui.Button2, ui.Button5);
  connect(ui.Button6, &QPushButton::clicked, this, &TForm1::Button6Click);
  connect(&TimerEROUT, &QTimer::timeout, this, &TForm1::TimerEROUTTimer);

  FormCreate();

  // The desktop's remote control, under the copy's number once the creation has taken it.
  mediaPlayer = std::make_unique<MediaPlayer>(this, *player, [] { programend::End(); });
  if (st.startup.InitState == Startup::Complete) mediaPlayer->Register(st.startup.InstanceNumber);
}

// Defaulted here, where the includes above make the part classes complete, as unique_ptr needs in
// order to delete them.
TForm1::~TForm1() = default;

// Picks a font for each widget from its dynamic properties. The first one present decides, in the
// order fontPixelSize, vfontPixelSize, titleFont.
void TForm1::ApplyFonts() {
  // The form speaks "System"; single controls ask for other heights or for "VFONT".
  setFont(fonts::Form());
  // The form's font is set before this loop, so the widgets have already inherited it and f starts
  // from the inherited font with whatever the widget itself adds.
  for (QWidget* w : findChildren<QWidget*>()) {
    QFont f = w->font();
    if (const QVariant px = w->property("fontPixelSize"); px.isValid()) {
      // Only the family and the height are replaced; other traits of the widget's font, such as
      // bold, stay.
      f.setFamily(fonts::Form().family());
      f.setPixelSize(px.toInt());
    } else if (const QVariant vpx = w->property("vfontPixelSize"); vpx.isValid()) {
      f = fonts::VFont(vpx.toInt());
    } else if (w->property("titleFont").isValid()) {
      f = fonts::Title();
    } else {
      // Without one of the properties no font is set on the widget, so it goes on following its
      // parent's.
      continue;
    }
    w->setFont(f);
  }
}

// ---- creation --------------------------------------------------------------------------------

void TForm1::FormCreate() {
  // Lists in whole lines of their font, and the designed geometry the layout goes back to.
  LayoutLists();
  st.layout.FolderViewLeft = static_cast<std::int16_t>(ui.ListBox1->x());
  st.layout.FolderViewWidth = static_cast<std::int16_t>(ui.ListBox1->width());
  st.layout.FileListLeft = static_cast<std::int16_t>(ui.ListBox4->x());
  st.layout.FileListWidth = static_cast<std::int16_t>(ui.ListBox4->width());
  MeasureListMargins();

  // No list has a current item.
  st.lists.Positions = ListPositions{};

  // The four string lists.
  st.startup.InitState = Startup::MakingLists;
  st.startup.InitError = J("エラー：１");
  if (!CreateStringLists()) return;

  // The flags of the later steps.
  st.startup.InitState = Startup::Creating;
  st.startup.InitError = J("エラー：２");
  st.browser.TreeBuilding = false;
  st.history.RevisitingHistory = false;
  st.lists.MemoryCountsDone = false;
  st.run.Busy = 0;

  // Hints, the wildcard field's length, no file chosen yet.
  ui.client->setToolTip(Q(J("ヴェロクでーす☆☆☆")));
  ui.Edit1->setValidator(new Cp932LengthValidator(kEdit1Bytes, ui.Edit1));
  st.play.CurrentFile = "";

  st.browser.WindowsFolder = dos::RemoveTrailingBackslash(dos::WindowsDirectory().substr(0, 199));

  // The information line's first texts.
  ui.Label2->setText(Q(J("ファイル名表示")));
  ui.Label3->setText(Q(J("ﾌｧｲﾙｻｲｽﾞ")));
  ui.Label4->setText(Q(InfoLine::DateText(QDateTime::currentDateTime()) + "rsha"));

  if (!FillExtensionLists()) return;

  // The settings pass, then one paint.
  st.run.StopRequested = false;
  ReadSettings();
  // A pass that stopped before numbering the copy leaves the designed caption, with the
  // application title set to it as the numbered caption would be.
  if (st.startup.InstanceNumber == 0) caption.Set(windowTitle());
  FormPaint();

  st.startup.InitState = Startup::Complete;
  st.play.LastExtractedFile = "";

  // Without a work folder, ask for one and skip the rest on this start.
  if (st.play.WorkFolder.empty() || st.play.WorkFolder.str() == "\\")
    st.play.WorkFolder = settings::kNoWorkFolder;
  RememberSettingsAtStart();
  if (st.play.WorkFolder.str() == settings::kNoWorkFolder) {
    Timer6.start();
    return;
  }

  // The list margins from the window as it now is.
  MeasureListMargins();

  if (st.play.Options.MinimizeOnPlay) setWindowState(windowState() | Qt::WindowMinimized);
  ShowScrollBars();
  if (st.play.Options.AutoStart) timers.Timer1.start();
}

// Works from the positions and sizes the widgets have now, so the client must already have its
// designed size. FormCreate calls it before anything is measured.
void TForm1::LayoutLists() {
  // Both labels take the width of LabelGomiSASIN and keep their own heights.
  ui.LabelGomiOUT->resize(ui.LabelGomiSASIN->width(), ui.LabelGomiOUT->height());
  ui.LabelGomiTUIKA->resize(ui.LabelGomiSASIN->width(), ui.LabelGomiTUIKA->height());

  // The room runs from the top of ListBox4 down to the top of Button1. The one height goes to all
  // four views, whatever their own tops are.
  const int viewHeight = WholeLines(ui.Button1->y() - ui.ListBox4->y(), kFontHeight);
  for (QWidget* w : {static_cast<QWidget*>(ui.ListBox4), static_cast<QWidget*>(ui.ListBox1),
                     static_cast<QWidget*>(ui.ListBox3), static_cast<QWidget*>(ui.Outline1)})
    w->resize(w->width(), viewHeight);

  // The room runs down to the client's bottom edge. With the designed height of 356 and a top at
  // 200, for instance, 156 px hold 8 whole lines and the list becomes 152 - 4 = 148 high.
  const int memoryHeight = WholeLines(ui.client->height() - ui.ListBox2->y(), kFontHeight);
  ui.ListBox2->resize(ui.ListBox2->width(), memoryHeight);
  // The two lists lie on the same rectangle; FormResize keeps them equal afterwards by giving both
  // the same size.
  ui.ListBox8->setGeometry(ui.ListBox2->geometry());

  // The rows get the same height WholeLines counted with; another value here would leave cut-off
  // lines at the bottom.
  for (TListBox* l : {ui.ListBox1, ui.ListBox2, ui.ListBox3, ui.ListBox4, ui.ListBox6, ui.ListBox8,
                      ui.ListBox9, ui.ListBoxKaKo})
    l->SetItemHeight(kFontHeight);
}

// Meant to run once: a second call would take the scroll area itself as the central widget and
// wrap it in another.
void TForm1::ShowScrollBars() {
  // From here on a window made smaller than the designed client area scrolls over it; a larger one
  // gives the client its room.
  auto* area = new QScrollArea;
  area->setObjectName(QStringLiteral("ClientScroll"));
  area->setFrameShape(QFrame::NoFrame);
  // Lets the area stretch the client to its viewport, down to the minimum set below. A viewport of
  // 600 x 500 gives the client just that; one of 300 x 300 leaves it at 401 x 356 and scrolls.
  area->setWidgetResizable(true);
  ui.client->setMinimumSize(kClientSize);
  // takeCentralWidget gives up the client without deleting it and the scroll area becomes its new
  // owner. The event filter stays on the client, so FormResize still hears of its resizes.
  area->setWidget(takeCentralWidget());
  setCentralWidget(area);
}

// Records how much of the client the list leaves free, and the list's present size as its
// smallest. A client 401 wide with a list of 150 gives a margin of 251 and a minimum of 150.
// FormCreate calls it a second time after the settings pass, which replaces the first figures.
void TForm1::MeasureListMargins() {
  st.layout.ListMarginW = static_cast<std::int16_t>(ui.client->width() - ui.ListBox2->width());
  st.layout.ListMarginH = static_cast<std::int16_t>(ui.client->height() - ui.ListBox2->height());
  st.layout.ListMinW = static_cast<std::int16_t>(ui.ListBox2->width());
  st.layout.ListMinH = static_cast<std::int16_t>(ui.ListBox2->height());
}

// Makes all four lists or none, and returns false after arranging the close. Each list is paired
// with the message for its own failure.
bool TForm1::CreateStringLists() {
  struct {
    std::vector<std::string>* list;
    const char* failure;
  } lists[] = {{&st.filter.ExtensionNames, "初期化１：メモリーが確保できません・・・"},
               {&st.play.PlayExtensions, "初期化２：メモリーが確保できません・・・"},
               {&st.browser.DriveFolders, "初期化３：メモリーが確保できません・・・"},
               {&st.lists.HisList, "初期化３："}};
  for (auto& l : lists) {
    try {
      l.list->clear();
      // Room for 32 is enough for the 30 extension names plus the extra "@" that PlayExtensions
      // gets, 31 in all.
      l.list->reserve(32);
    } catch (const std::bad_alloc&) {
      // Empties the lists already made as well, since FormCloseQuery does not clear them when the
      // state is MakingLists.
      for (auto& made : lists) made.list->clear();
      FailStartup(Startup::MakingLists, l.failure);
      return false;
    }
  }
  return true;
}

bool TForm1::FillExtensionLists() {
  try {
    st.filter.ExtensionNames = extensions::Names();
    st.play.PlayExtensions = st.filter.ExtensionNames;
    st.play.PlayExtensions.emplace_back("@");
  } catch (const std::bad_alloc&) {
    FailStartup(Startup::Creating, "初期化５：メモリーが確保できません・・・");
    return false;
  }
  return true;
}

// Does not close the window itself, because the constructor is still running. The timer fires from
// the event loop 100 ms later at the earliest, and the close it brings shows this message.
void TForm1::FailStartup(Startup state, const char* message) {
  st.startup.InitState = state;
  st.startup.InitError = J(message);
  TimerEROUT.start();
}

// ---- close ------------------------------------------------------------------------------------

void TForm1::Button6Click() {
  // FormCloseQuery raises the flag as well, but closeEvent passes it over once the program is
  // ending from outside, so it is raised here for both cases.
  st.run.StopRequested = true;
  close();
}

void TForm1::TimerEROUTTimer() {
  // The timer repeats, so it is stopped before the close: the error message is shown in there, and
  // a further tick handled meanwhile would ask for a second close.
  TimerEROUT.stop();
  close();
}

// Runs the close sequence directly, without a close event. Once programend::Begun() holds,
// FormCloseQuery has no path that refuses, so closed_ ends up true; the window is hidden in either
// case.
void TForm1::CloseFromOutside() {
  // A close that has already gone through has saved everything and emptied the string lists, so
  // the sequence must not run again.
  if (closed_) return;
  closed_ = FormCloseQuery();
  hide();
}

void TForm1::closeEvent(QCloseEvent* event) {
  // Once the program ends from outside, the close sequence runs at the bottom of the stack, after
  // whatever runs now has stopped.
  if (!closed_ && !programend::Begun()) closed_ = FormCloseQuery();
  // Once closed_ is set, later close events are accepted without saving again. During an end from
  // outside the event is ignored until CloseFromOutside has done the work.
  if (closed_)
    event->accept();
  else
    event->ignore();
}

bool TForm1::FormCloseQuery() {
  st.run.StopRequested = true;

  // A start-up that failed saves nothing.
  if (st.startup.InitState != Startup::Complete) {
    MKBoxDlg1->ShowMsg(st.startup.InitError);
    if (st.startup.InitState == Startup::Creating) {
      st.filter.ExtensionNames.clear();
      st.play.PlayExtensions.clear();
      st.browser.DriveFolders.clear();
      st.lists.HisList.clear();
    }
    return true;
  }

  // A play start, another close or a bulk registration is waiting. A person's close is refused
  // until it is done; the end from outside comes once every loop has been left.
  if (st.run.Busy != 0 && !programend::Begun()) {
    desktop::MessageBeep();
    return false;
  }

  // The sequence is asked to stop, and polled quickly.
  st.run.Busy = 1;
  QCoreApplication::processEvents();
  timers.PollQuickly();
  if (st.run.Playing) {
    st.run.StopRequested = true;
    QCoreApplication::processEvents();
  }

  // The last extracted file goes when the options say so.
  archivePlayer->DeleteLastExtractedFile();

  // Wait for the sequence to stop; the end from outside waits a second at most. A file that
  // plays is ended at once, without waiting for its next poll; a step of the chain between two
  // files sees the stop at its own tick.
  QElapsedTimer waited;
  waited.start();
  while (st.run.Playing) {
    st.run.StopRequested = true;
    if (!playbackControl->PollNow()) WaitPass();
    if (programend::Begun() && waited.elapsed() > kOutsideWaitMs) break;
    if (++st.run.Busy > kWaitPasses) {
      desktop::MessageBeep();
      break;
    }
  }
  st.run.Busy = 0;
  // A person's close is refused while music plays on; the end from outside saves all the same.
  if (st.run.Playing && !programend::Begun()) {
    MKBoxDlg1->ShowMsg(J("音楽を中断しないと終了出来ません☆☆"));
    return false;
  }

  // The lists, then the settings.
  memoryLists->SaveLists();
  try {
    WriteSettings();
  } catch (const settings::SettingsError&) {
    MKBoxDlg1->ShowMsg(J("[velok.ini]ファイルセーブ処理に失敗しました・・・"));
  }
  st.filter.ExtensionNames.clear();
  st.play.PlayExtensions.clear();
  st.browser.DriveFolders.clear();
  st.lists.HisList.clear();
  return true;
}

// ---- layout and paint -----------------------------------------------------------------------

bool TForm1::eventFilter(QObject* watched, QEvent* event) {
  // Only listens: the event still goes on to the base class and then to the client itself.
  if (watched == ui.client && event->type() == QEvent::Resize) FormResize();
  return QMainWindow::eventFilter(watched, event);
}

void TForm1::FormResize() {
  if (st.layout.ListMinW == 0) return;  // before the creation has measured the form
  const WaitCursor wait;
  // Turns the measured margin back into a width. With a margin of 251 and a minimum of 150, a
  // client 501 wide gives 250, while one of 350 would give 99 and is held at 150. The cast is
  // there because std::max needs both arguments of one type.
  const int w =
      std::max(ui.client->width() - st.layout.ListMarginW, static_cast<int>(st.layout.ListMinW));
  const int h =
      std::max(ui.client->height() - st.layout.ListMarginH, static_cast<int>(st.layout.ListMinH));
  // Both lists get the size although they share one place, so that switching between them shows no
  // jump.
  ui.ListBox2->resize(w, h);
  ui.ListBox8->resize(w, h);
}

// Applies the colours before the base class handles the event. FormCreate makes the same FormPaint
// call itself once the settings are read.
void TForm1::paintEvent(QPaintEvent* event) {
  FormPaint();
  QMainWindow::paintEvent(event);
}

void TForm1::FormPaint() {
  dialogs::ApplyDialogColors(this);
}

}  // namespace velok
