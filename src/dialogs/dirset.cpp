#include "dialogs/dirset.h"

#include <QApplication>
#include <QCloseEvent>
#include <QLineEdit>
#include <QPushButton>
#include <algorithm>

#include "dialogs/placement.h"
#include "platform/dos/dos.h"
#include "platform/dos/pathtext.h"
#include "platform/lha/lha.h"
#include "ui/applicationtitle.h"
#include "ui/fonts.h"
#include "ui/modalresult.h"
#include "ui/programend.h"
#include "ui/text.h"

namespace velok::dialogs {
namespace {

using sjis::J;

// What the rest of the program records when no work folder is set.
constexpr std::string_view kNoFolder = "@@@@@\\";
// The designed outer size, frame and caption included, and the client area the controls need.
constexpr QSize kOuterSize(418, 157);
constexpr QSize kControlsSize(409, 121);

std::string Bracketed(std::string_view folder, const char* what) {
  return "[ " + std::string(folder) + " ]\n" + J(what);
}

}  // namespace

std::vector<std::string> FolderPrefixes(std::string_view path) {
  std::vector<std::string> prefixes;
  std::size_t rest = 0;  // where the text after the last separator begins
  for (std::size_t i = 0; i < path.size(); ++i) {
    if (sjis::IsLeadByte(static_cast<unsigned char>(path[i])) && i + 1 < path.size()) {
      ++i;
      continue;
    }
    if (path[i] != '\\') continue;
    // The drive root keeps its separator; deeper folders go without.
    prefixes.emplace_back(path.substr(0, prefixes.empty() ? i + 1 : i));
    rest = i + 1;
  }
  if (rest < path.size()) prefixes.emplace_back(path);
  return prefixes;
}

TDIRSETForm::TDIRSETForm(std::string registered, std::string defaultFolder, FolderChooser chooser)
    : registered_(std::move(registered)),
      defaultFolder_(std::move(defaultFolder)),
      chooser_(std::move(chooser)) {
  ui.setupUi(this);
  setFont(fonts::System(13));
  ApplyDialogTraits(this);
  ApplyDialogColors(this);
  // A sizeable frame: the form opens at its designed outer size and keeps its controls whole.
  const QMargins frame = FrameMargins(this);
  setMinimumSize(kControlsSize);
  resize(std::max(kOuterSize.width() - frame.left() - frame.right(), kControlsSize.width()),
         std::max(kOuterSize.height() - frame.top() - frame.bottom(), kControlsSize.height()));
  for (QLabel* label : {ui.Label2, ui.Label3, ui.Label4}) label->adjustSize();
  connect(ui.Button1, &QPushButton::clicked, this, &TDIRSETForm::Button1Click);
  connect(ui.Button2, &QPushButton::clicked, this, &TDIRSETForm::Button2Click);
  connect(ui.Button3, &QPushButton::clicked, this, &TDIRSETForm::Button3Click);
  connect(ui.Button4, &QPushButton::clicked, this, &TDIRSETForm::Button4Click);
  ui.Edit1->setText(Q(registered_.empty() ? defaultFolder_ : registered_));
  ui.Edit1->setFocus();
}

void TDIRSETForm::Button1Click() {
  ui.Edit1->setText(Q(defaultFolder_));
}

void TDIRSETForm::Button2Click() {
  if (!chooser_) return;
  const std::string chosen = chooser_(B(ui.Edit1->text()), ChooserTitle, this);
  if (!chosen.empty()) ui.Edit1->setText(Q(chosen));
}

void TDIRSETForm::Button3Click() {
  ZorpaBoxDlg1.ShowMsg(J("変更を中止します"));
  Leave();
}

void TDIRSETForm::reject() {
  Button3Click();
}

void TDIRSETForm::Button4Click() {
  // Nothing typed.
  const std::string text = B(ui.Edit1->text());
  if (text.empty()) {
    ZorpaBoxDlg1.ShowMsg(J("フォルダーを設定して下さい。"));
    return;
  }

  // The full path, upper-cased, with its separator. A path longer than the program's strings
  // hold would be registered cut, as another folder: it is no folder to register.
  const std::string p = dos::WithTrailingBackslash(dos::UpperCaseName(dos::ExpandFileName(text)));
  if (p.size() > ShortString::kMax) {
    ZorpaBoxDlg1.ShowMsg(Bracketed("", "データが不正です"));
    return;
  }

  // Each folder from the drive root down is entered; missing ones are created, after one
  // question for all of them.
  const std::vector<std::string> prefixes = FolderPrefixes(p);
  bool asked = false;
  for (const std::string& prefix : prefixes) {
    const std::string folder = dos::RemoveTrailingBackslash(prefix);
    if (dos::ChDir(folder)) continue;
    if (!asked) {
      if (YesNoBoxDlg1.Ask(p + "\n" + J("フォルダーを作成します")) != mrYes) return;
      asked = true;
    }
    if (!dos::MkDir(folder)) {
      ZorpaBoxDlg1.ShowMsg(Bracketed(folder, "フォルダーの作成に失敗しました・・・"));
      return;
    }
  }

  // The last folder, with its separator, is registered.
  std::string q = prefixes.empty() ? std::string() : dos::AddTrailingBackslash(prefixes.back());
  if (q == "\\") q.clear();
  // Files are written into the folder: never where the program or its archive module is loaded
  // from, where a written file would run as the module or replace the program.
  if (q.empty() || lha::IsModuleFolder(q)) {
    ZorpaBoxDlg1.ShowMsg(Bracketed(q, "データが不正です"));
    return;
  }
  registered_ = q;
  ZorpaBoxDlg1.ShowMsg(Bracketed(registered_, "フォルダーを登録しました"));
  Leave();
}

void TDIRSETForm::Leave() {
  if (FormCloseQuery()) done(mrOk);
}

bool TDIRSETForm::FormCloseQuery() {
  if (registered_ == "\\") registered_.clear();
  if (!registered_.empty() && registered_ != kNoFolder) return true;
  ZorpaBoxDlg1.ShowMsg(J("データを登録しないと終了出来ません") + "\n" +
                       J("初期値を登録して下さい☆☆☆"));
  return false;
}

void TDIRSETForm::closeEvent(QCloseEvent* event) {
  // The window's close command: only the close check, without the notice of "中止".
  event->ignore();
  if (FormCloseQuery()) done(mrCancel);
}

void TDIRSETForm::paintEvent(QPaintEvent* event) {
  ApplyDialogColors(this);
  // The edit takes the form's colour.
  QPalette edit = ui.Edit1->palette();
  const QColor form = palette().color(QPalette::Window);
  if (edit.color(QPalette::Base) != form) {
    edit.setColor(QPalette::Base, form);
    ui.Edit1->setPalette(edit);
  }
  QDialog::paintEvent(event);
}

std::string TDIRSETDLG::Execute() {
  // The default folder: ZORPATMP\DirName on the Windows drive.
  const std::string windows = dos::WindowsDirectory().substr(0, 198);
  const std::string dirName = DirName.str();
  const std::string defaultFolder = windows.substr(0, 3) + "ZORPATMP\\" + dirName;
  std::string registered = Directory.str();
  if (registered == "\\" || registered == kNoFolder) registered.clear();

  const auto form = std::make_unique<TDIRSETForm>(registered, defaultFolder, DIROPENDLG1);
  PlaceDialog(form.get(), SourceHandle);

  // The title of the caption and of the form's boxes and chooser, which centre over the form.
  const std::string title = Title.empty() ? B(ApplicationTitle()) : Title.str();
  form->ZorpaBoxDlg1.Title = title;
  form->YesNoBoxDlg1.Title = title;
  form->ChooserTitle = title;
  form->ZorpaBoxDlg1.SourceHandle = form.get();
  form->YesNoBoxDlg1.SourceHandle = form.get();
  SetDialogCaption(form.get(), title + B(form->windowTitle()));

  form->ui.Label1->setText(Q(dirName + B(form->ui.Label1->text())));
  form->ui.Label2->setText(Q(dirName + B(form->ui.Label2->text())));
  form->ui.Label2->adjustSize();
  form->setWindowIcon(QApplication::windowIcon());

  programend::RunModal(*form);
  return form->Registered();
}

}  // namespace velok::dialogs
