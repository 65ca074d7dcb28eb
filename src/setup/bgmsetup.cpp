#include "setup/bgmsetup.h"

#include <QApplication>
#include <QCloseEvent>
#include <vector>

#include "browser/namesort.h"
#include "core/settings.h"
#include "dialogs/placement.h"
#include "platform/desktop/desktop.h"
#include "platform/dos/atomicfile.h"
#include "platform/dos/dos.h"
#include "platform/dos/pathtext.h"
#include "platform/profile/profile.h"
#include "platform/sjis/sjis.h"
#include "setup/copyrecord.h"
#include "setup/installsources.h"
#include "ui/applicationtitle.h"
#include "ui/fonts.h"
#include "ui/modalresult.h"
#include "ui/programend.h"
#include "ui/text.h"

namespace velok {
namespace {

using sjis::J;

constexpr const char* kProgman = "PROGMAN";
constexpr const char* kDefaultGroup = "ZORPA SOFT";
constexpr const char* kDefaultGroup32 = "ZORPA SOFT32";

// "%s" of a message replaced by a path.
std::string Format(std::string_view pattern, const std::string& path) {
  std::string text(pattern);
  text.replace(text.find("%s"), 2, path);
  return text;
}

// The folder's cumulative prefixes, one at each backslash that is a character of its own: the
// first keeps its backslash (C:\), the others do not (C:\ZORPAPRG, C:\ZORPAPRG\VELOK).
std::vector<std::string> FolderPrefixes(const std::string& folder) {
  std::vector<std::string> prefixes;
  for (std::size_t i = 0; i < folder.size(); ++i) {
    if (folder[i] != '\\' || dos::IsTrailByte(folder, i)) continue;
    prefixes.push_back(folder.substr(0, prefixes.empty() ? i + 1 : i));
  }
  return prefixes;
}

// Moves the item of the combo's list equal to name (ignoring case) to the end; adds it there
// when absent and add is set.
void MoveToEnd(QComboBox* combo, const std::string& name, bool add) {
  for (int i = 0; i < combo->count(); ++i) {
    if (SameName(B(combo->itemText(i)), name)) {
      combo->removeItem(i);
      add = true;
      break;
    }
  }
  if (add) combo->addItem(Q(name));
}

}  // namespace

TBGMSETUPForm::TBGMSETUPForm(QWidget* parent) : QDialog(parent) {
  ui.setupUi(this);
  setFont(fonts::System(13));
  setWindowFlag(Qt::WindowStaysOnTopHint);
  ZorpaBoxDlg1.SourceHandle = this;
  YesNoBoxDlg1.SourceHandle = this;
  DIROPENDLG1.SourceHandle = this;
  DdeClientConv1.OnOpen = [this] { DdeClientConv1Open(); };
  connect(ui.Button1, &QPushButton::clicked, this, &TBGMSETUPForm::Button1Click);
  connect(ui.Button2, &QPushButton::clicked, this, &TBGMSETUPForm::Button2Click);
  connect(ui.Button3, &QPushButton::clicked, this, &TBGMSETUPForm::Button3Click);
  connect(ui.Button4, &QPushButton::clicked, this, &TBGMSETUPForm::Button4Click);
  ui.ComboBox1->setEditText(QStringLiteral("ComboBox1"));
  dialogs::PlaceDialog(this, nullptr);
  FormCreate();
}

void TBGMSETUPForm::FormCreate() {
  // The application's icon, also for the items Program Manager adds.
  setWindowIcon(QApplication::windowIcon());
  progman::SetProgramIcon(windowIcon());

  // Caption: the title, the version as "1．6", " インスツール"; the application's title too.
  const std::string caption = B(ApplicationTitle()) + " V" + std::to_string(SetupVersion / 10) +
                              J("．") + std::to_string(SetupVersion % 10) + J(" インスツール");
  SetApplicationTitle(Q(caption));
  setWindowTitle(Q(caption));

  // The groups Program Manager has (DdeClientConv1Open fills the list).
  DdeClientConv1.ConnectMode = progman::TDataMode::ddeManual;
  DdeClientConv1.SetLink(kProgman, kProgman);
  if (!DdeClientConv1.OpenLink()) ZorpaBoxDlg1.ShowMsg(J("グループ名の取得に失敗しました・・・"));

  // The default folder: the Windows drive's root + ZORPAPRG\VELOK.
  DefaultFolder = dos::WindowsDirectory().substr(0, 3) + "ZORPAPRG\\VELOK";
  ui.Edit1->setText(Q(DefaultFolder));
}

void TBGMSETUPForm::DdeClientConv1Open() {
  // The names of the reply, one a line, sorted.
  std::vector<std::string> names;
  const std::string reply = DdeClientConv1.RequestData("GROUPS").value_or("");
  const std::string text = reply.substr(0, reply.find('\0'));
  for (std::size_t start = 0; start < text.size();) {
    const std::size_t cr = std::min(text.find('\r', start), text.size());
    names.push_back(text.substr(start, cr - start));
    start = cr + 2;  // the LF after the CR
  }
  DdeClientConv1.CloseLink();
  SortNames(names);
  for (const std::string& name : names) ui.ComboBox1->addItem(Q(name));

  // "ZORPA SOFT" at the end and chosen; "ZORPA SOFT32", when there is one, after it.
  MoveToEnd(ui.ComboBox1, kDefaultGroup, true);
  ui.ComboBox1->setCurrentIndex(ui.ComboBox1->count() - 1);
  MoveToEnd(ui.ComboBox1, kDefaultGroup32, false);
}

void TBGMSETUPForm::Button1Click() {
  DIROPENDLG1.Title = J("登録先");
  DIROPENDLG1.Directory = B(ui.Edit1->text());
  const std::string chosen = DIROPENDLG1.Execute();
  if (!chosen.empty()) ui.Edit1->setText(Q(chosen));
}

void TBGMSETUPForm::Button4Click() {
  ui.Edit1->setText(Q(DefaultFolder));
}

void TBGMSETUPForm::Button2Click() {
  ZorpaBoxDlg1.ShowMsg(J("インスツールを中止します。"));
  done(Rejected);
}

void TBGMSETUPForm::Ready() {
  unsetCursor();
  ui.Button3->show();
}

void TBGMSETUPForm::RefuseFolder(const std::string& folder) {
  ZorpaBoxDlg1.ShowMsg("[ " + folder + " ]\n" + J("データが不正です"));
  Ready();
}

void TBGMSETUPForm::Button3Click() {
  // "設定中" shows while the install runs.
  ui.Button3->hide();
  QCoreApplication::processEvents();

  // A group and a folder are needed.
  const std::string group = B(ui.ComboBox1->currentText());
  const std::string typed = B(ui.Edit1->text());
  if (group.empty() || typed.empty()) {
    Ready();
    desktop::MessageBeep();
    ZorpaBoxDlg1.ShowMsg(group.empty() ? J("グループ名を設定して下さい。")
                                       : J("フォルダーを設定して下さい。"));
    return;
  }

  // The program's paths hold 255 bytes: a folder that needs more is refused before anything is
  // made, as cutting it would install into a folder above it. The message has no room for it.
  const std::string folder = dos::WithTrailingBackslash(dos::ExpandFileName(typed));
  if (folder.size() > ShortString::kMax) {
    RefuseFolder("");
    return;
  }

  // Every level of the folder is entered, or made after one question.
  const std::vector<std::string> prefixes = FolderPrefixes(folder);
  bool asked = false;
  for (const std::string& prefix : prefixes) {
    const std::string level = dos::RemoveTrailingBackslash(dos::ExpandFileName(prefix));
    if (dos::ChDir(level)) continue;
    if (!asked) {
      asked = true;
      if (YesNoBoxDlg1.Ask(folder + "\n" + J("フォルダーを作成します")) != mrYes) {
        Ready();
        return;
      }
    }
    if (!dos::MkDir(level)) {
      ZorpaBoxDlg1.ShowMsg("[ " + prefix + " ]\n" + J("フォルダーの作成に失敗しました・・・"));
      Ready();
      return;
    }
  }

  // The target folder, with its backslash.
  const std::string target =
      prefixes.empty() ? std::string() : dos::AddTrailingBackslash(prefixes.back());
  if (target.empty() || target == "\\") {
    RefuseFolder(folder);
    return;
  }

  // The program, its usage text and the archive module, unless the program runs from there. A
  // program that is ending copies and records nothing.
  setCursor(Qt::WaitCursor);
  QCoreApplication::processEvents();
  if (programend::Begun()) return;
  const std::string source = dos::ProgramFolder();
  const bool copying = dos::UpperCaseName(source) != dos::UpperCaseName(target);
  if (copying) {
    // A copy killed part-way leaves its temporary files in the target; the note of it lets the
    // next start find and remove them.
    const setup::CopyRecord record(target);
    // An installed program is linked to, not copied: its install updates and removes it, and
    // the links follow, where a copy would stay behind and run the old program.
    const std::optional<setup::InstalledFiles> installed = setup::InstalledProgram();
    const auto install = installed ? LinkFileToFolder : CopyFileToFolder;
    try {
      install(installed ? installed->program : setup::ProgramSource(), target + "VELOK.EXE");
      install(installed ? installed->usageText : setup::UsageTextSource(), target);
      if (const auto module = setup::ArchiveModuleToInstall()) {
        // Named in full: a file where the folder should be is never taken for the target.
        dos::MkDir(setup::ArchiveModuleFolder());
        install(*module, dos::AddTrailingBackslash(setup::ArchiveModuleFolder()) +
                             dos::FileNamePart(*module));
      }
    } catch (const CopyError& e) {
      ZorpaBoxDlg1.ShowMsg(e.what());
      Ready();
      return;
    }
  }
  unsetCursor();

  // The group.
  DdeClientConv2.ConnectMode = progman::TDataMode::ddeManual;
  DdeClientConv2.SetLink(kProgman, kProgman);
  if (!DdeClientConv2.OpenLink()) {
    ZorpaBoxDlg1.ShowMsg(J("DDE:オープンに失敗しました・・・"));
    DdeClientConv2.CloseLink();
    Ready();
    return;
  }
  if (!DdeClientConv2.ExecuteMacro("[CreateGroup(" + group + ")]\r\n", false)) {
    ZorpaBoxDlg1.ShowMsg(J("DDE:送信に失敗しました・・・"));
    DdeClientConv2.CloseLink();
    Ready();
    return;
  }

  // The program's item in it, on a conversation of its own.
  DdeClientConv2.CloseLink();
  DdeClientConv2.ConnectMode = progman::TDataMode::ddeManual;
  DdeClientConv2.SetLink(kProgman, kProgman);
  DdeClientConv2.OpenLink();
  // The item runs the installed copy; a program that ran from the target folder is that copy.
  const std::string program =
      target + (copying ? "VELOK.EXE" : dos::FileNamePart(setup::ProgramSource()));
  if (!DdeClientConv2.ExecuteMacro("[AddItem(" + program + J(",\"ヴェロク B-G-M\"") + ")]\r\n",
                                   false)) {
    ZorpaBoxDlg1.ShowMsg(J("DDE:アイコン登録に失敗しました・・・"));
    DdeClientConv2.CloseLink();
    Ready();
    return;
  }

  // Done: the version is recorded before the window says so, so that it never reports an
  // install the next start would not know of.
  DdeClientConv2.CloseLink();
  QCoreApplication::processEvents();
  raise();
  activateWindow();
  if (!profile::WritePrivateProfileString("SYSTEM", "Version", std::to_string(SetupVersion),
                                          settings::kFileName)) {
    ZorpaBoxDlg1.ShowMsg(J("[velok.ini]ファイルセーブ処理に失敗しました・・・"));
    Ready();
    return;
  }
  ZorpaBoxDlg1.ShowMsg(J("登録完了です。\n\n[ ") + group +
                       J(" ]\nグループに登録しました☆☆\nお疲れ様☆☆"));
  done(Accepted);
}

// The file target names: a folder takes the source's file name.
std::string TBGMSETUPForm::Destination(const std::string& source, const std::string& target) {
  const std::string destination = dos::ExpandFileName(target);
  if (!dos::DirectoryExists(destination)) return destination;
  return dos::AddTrailingBackslash(destination) + dos::FileNamePart(source);
}

void TBGMSETUPForm::LinkFileToFolder(const std::string& source, const std::string& target) {
  const std::string destination = Destination(source, target);
  const auto from = dos::ToHostPath(source);
  if (!from || !dos::FileExists(source))
    throw CopyError(Format(J("ファイル %s は開けません"), source));
  const auto to = dos::ToHostPath(destination);
  if (!to || !dos::LinkHostFile(*from, *to))
    throw CopyError(Format(J("ファイル %s を作成できません"), destination));
}

void TBGMSETUPForm::CopyFileToFolder(const std::string& source, const std::string& target) {
  const std::string destination = Destination(source, target);
  switch (dos::CopyFile(source, destination)) {
    case dos::CopyResult::Copied:
      return;
    case dos::CopyResult::SourceUnreadable:
      throw CopyError(Format(J("ファイル %s は開けません"), source));
    case dos::CopyResult::DestinationUncreatable:
      throw CopyError(Format(J("ファイル %s を作成できません"), destination));
    case dos::CopyResult::WriteFailed:
      throw CopyError(Format(J("ファイル %s に書き込めません"), destination));
  }
}

void TBGMSETUPForm::reject() {
  Button2Click();
}

// The close box closes at once, with the normal cursor (the dialog's own close would run the
// cancel button).
void TBGMSETUPForm::closeEvent(QCloseEvent* event) {
  unsetCursor();
  event->accept();
}

void TBGMSETUPForm::paintEvent(QPaintEvent* event) {
  dialogs::ApplyDialogColors(this);
  QDialog::paintEvent(event);
}

}  // namespace velok
