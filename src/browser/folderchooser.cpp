/*
 * Runs the browsing engine in a modal dialog and hands back the folder the user accepts. The
 * constructor fills a BrowserContext with the form's controls, state and fixed settings, and
 * builds the folder views, file list and navigation on it. Execute fills the drive list, enters a
 * start folder and shows the form. Each choice goes from CurrentFolder to chosen_, and only
 * Button2 copies it to Result, so an empty string means that nothing was chosen.
 */
#include "browser/folderchooser.h"

#include <QApplication>
#include <QCloseEvent>
#include <QPushButton>

#include "browser/browsercontext.h"
#include "browser/filelist.h"
#include "browser/folderviews.h"
#include "browser/navigation.h"
#include "dialogs/placement.h"
#include "platform/dos/dos.h"
#include "platform/dos/pathtext.h"
#include "ui/applicationtitle.h"
#include "ui/fonts.h"
#include "ui/listbox.h"
#include "ui/programend.h"
#include "ui/text.h"

namespace velok {
namespace {

constexpr std::size_t kDirectoryMax = 79;
constexpr std::size_t kFolderItemCut = 200;
constexpr std::uint8_t kChooserMask = 0x66;

}  // namespace

TDIRVIEWForm::TDIRVIEWForm(QWidget* parent) : QDialog(parent) {
  ui.setupUi(this);
  setFont(fonts::Form());
  setWindowFlag(Qt::WindowStaysOnTopHint);
  setWindowFlag(Qt::WindowContextHelpButtonHint, false);
  ui.ListBox1->SetItemHeight(18);
  ui.ListBox4->SetItemHeight(18);

  BrowserOptions options;
  options.treeView = false;
  options.folderItemCut = kFolderItemCut;
  options.labelNeedsAttribute = true;
  options.patternsSortedWithMask = false;
  options.folderHistory = false;
  options.driveItemHeight = 16;
  // The context holds references to the form's own members and lambdas that capture the form, so
  // it must not be used after the form is gone.
  ctx_.reset(new BrowserContext{
      .ComboBox2 = ui.ComboBox2,
      .ListBox1 = ui.ListBox1,
      .Outline1 = nullptr,
      .Label19 = ui.Label19,
      .ListBox4 = ui.ListBox4,
      .Label1 = ui.Label1,
      .ListBoxKaKo = nullptr,
      .LabelKaKo = nullptr,
      .Button1 = nullptr,
      .st = st,
      .Positions = positions_,
      .FolderHistoryMax = noHistory_,
      .RevisitingHistory = notRevisiting_,
      .Searching = notSearching_,
      .LowerCase = [] { return true; },
      .HiddenFolders = [] { return false; },
      .NormalFiles = [] { return true; },
      .ShowMsg = [this](std::string_view msg) { ZorpaBoxDlg1.ShowMsg(msg); },
      .ShowTimedMsg = [this](std::string_view msg) { ZorpaBoxDlg1.ShowTimedMsg(msg); },
      .options = options,
  });
  // Navigation takes the other two objects and all three take the context, which fixes this order.
  folderViews_ = std::make_unique<FolderViews>(*ctx_);
  fileList_ = std::make_unique<FileList>(*ctx_);
  navigation_ = std::make_unique<Navigation>(*ctx_, *folderViews_, *fileList_, nullptr);

  // ComboBox2Click and ListBox1Click: the engine's handlers, then Label2 shows the folder.
  connect(ui.ComboBox2, &QComboBox::activated, this, &TDIRVIEWForm::ShowChosenFolder);
  // Qt calls a signal's slots in the order they were connected, so these connections stay below
  // the making of the engine's objects.
  connect(ui.ListBox1, &TListBox::Click, this, &TDIRVIEWForm::ShowChosenFolder);
  connect(ui.Button1, &QPushButton::clicked, this, &TDIRVIEWForm::Button1Click);
  connect(ui.Button2, &QPushButton::clicked, this, &TDIRVIEWForm::Button2Click);

  FormCreate();
}

TDIRVIEWForm::~TDIRVIEWForm() = default;

void TDIRVIEWForm::FormCreate() {
  st.DriveFolders.clear();
  Result.clear();
  st.AttributeMask = kChooserMask;
  st.FilePattern = "*.*";
  // The cut to 199 bytes leaves room for the backslash within 200.
  st.WindowsFolder = dos::AddTrailingBackslash(dos::WindowsDirectory().substr(0, 199));
  raise();
}

// chosen_ is a copy, so what Button2 returns is the text Label2 shows.
void TDIRVIEWForm::ShowChosenFolder() {
  chosen_ = st.CurrentFolder.str();
  ui.Label2->setText(Q(chosen_));
}

// Result stays empty from FormCreate, which the caller of Execute sees as a cancel.
void TDIRVIEWForm::Button1Click() {
  reject();
}

void TDIRVIEWForm::Button2Click() {
  Result = chosen_;
  accept();
}

void TDIRVIEWForm::paintEvent(QPaintEvent* event) {
  dialogs::ApplyDialogColors(this);
  QDialog::paintEvent(event);
}

void TDIRVIEWForm::closeEvent(QCloseEvent* event) {
  st.DriveFolders.clear();
  QDialog::closeEvent(event);
}

std::string TDIROPENDLG::Execute() {
  auto form = std::make_unique<TDIRVIEWForm>();
  dialogs::PlaceDialog(form.get(), SourceHandle);
  Navigation& nav = form->navigation();
  nav.BuildDriveList();

  const std::string programFolder = dos::ProgramFolder();
  const std::string start =
      Directory.empty() ? programFolder : Directory.str().substr(0, kDirectoryMax);
  // A start folder that cannot be used gives way to the program's folder. If that fails too, the
  // result is empty and the window never appears.
  try {
    nav.GoToPath(start);
  } catch (const FolderError&) {
    try {
      nav.GoToPath(programFolder);
    } catch (const FolderError&) {
      return {};
    }
  }
  // activated comes only from the user's own choice, so the start folder is taken over by hand;
  // without this, Button2 pressed straight away would return an empty string.
  form->ShowChosenFolder();

  const std::string title = Title.empty() ? B(ApplicationTitle()) : Title.str();
  form->ZorpaBoxDlg1.Title = title;
  form->ZorpaBoxDlg1.SourceHandle = form.get();
  // The title goes in front of the form's own caption; each call makes a new form, so it is added
  // just once.
  form->setWindowTitle(Q(title + B(form->windowTitle())));
  form->setWindowIcon(QApplication::windowIcon());
  programend::RunModal(*form);
  return form->Result;
}

}  // namespace velok
