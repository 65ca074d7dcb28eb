#include "options/optionmenu.h"

#include <QAction>
#include <QCoreApplication>
#include <QTimer>

#include "browser/browsercontext.h"
#include "browser/folderchooser.h"
#include "browser/folderviews.h"
#include "browser/navigation.h"
#include "core/mainstate.h"
#include "core/raised.h"
#include "core/settingskeys.h"
#include "dialogs/mkbox.h"
#include "platform/desktop/desktop.h"
#include "platform/dos/dos.h"
#include "ui/menuitem.h"

namespace velok {
namespace {

using sjis::J;

// Each text of the usage command has room for a whole path.
constexpr std::size_t kBufferSize = 200;

// The folder chooser of the browser, for the work-folder dialog's "参照".
std::string ChooseFolder(std::string_view directory, std::string_view title, QWidget* source) {
  TDIROPENDLG chooser;
  chooser.Directory = directory;
  chooser.Title = title;
  chooser.SourceHandle = source;
  return chooser.Execute();
}

}  // namespace

OptionMenu::OptionMenu(const OptionMenuControls& controls, RunFlags& run,
                       const BrowserState& browser, ShortString& workFolder, FolderViews& views,
                       Navigation& navigation, dialogs::TMKBoxDlg& messages)
    : ui_(controls),
      run_(run),
      browser_(browser),
      workFolder_(workFolder),
      views_(views),
      navigation_(navigation),
      messages_(messages) {
  DIRSETDLG1.DIROPENDLG1 = ChooseFolder;
  for (QAction* item : {ui_.Start1, ui_.Start2, ui_.KC, ui_.K7, ui_.K8, ui_.LZHEND1, ui_.K6})
    ConnectMenuItem(item, item, [this, item] { Start1Click(item); });
  QObject::connect(ui_.TEMPLZH1, &QAction::triggered, ui_.TEMPLZH1,
                   [this] { help2Click(ui_.TEMPLZH1); });
  QObject::connect(ui_.help1, &QAction::triggered, ui_.help1, [this] { help1Click(); });
  QObject::connect(ui_.help2, &QAction::triggered, ui_.help2, [this] { help2Click(ui_.help2); });
  QObject::connect(ui_.Timer6, &QTimer::timeout, ui_.Timer6, [this] { Timer6Timer(); });
}

void OptionMenu::Start1Click(QAction* sender) {
  if (run_.RestoringSettings || run_.MenuBusy) return;

  // The check mark turns over; clicks that arrive meanwhile are ignored.
  sender->setChecked(!sender->isChecked());
  const Raised busy(run_.MenuBusy);
  QCoreApplication::processEvents();

  // The hidden-folder option takes effect in the folder views at once.
  if (sender == ui_.K6 && !run_.RestoringSettings) RedrawFolderViews();
}

void OptionMenu::RedrawFolderViews() {
  const std::string current = browser_.CurrentFolder.str();
  if (current.empty()) return;
  const std::string root{current[0], ':', '\\'};
  try {
    if (ui_.K6->isChecked()) {
      // The folder on show, now with its hidden subfolders, in the list and in the tree.
      views_.FillFolderList(current);
      views_.BuildFolderTree(current);
    } else {
      // The drive root, so that a hidden folder on show is left.
      views_.FillFolderList(root);
      navigation_.ShowFolderTree(root);
    }
  } catch (const FolderError&) {
    messages_.ShowTimedMsg(J("フォルダー・エラー発生\nエラーを回避してみます。"));
    navigation_.RecoverFolder(root);
  }
}

void OptionMenu::help1Click() {
  // The three texts of the command: the editor, its parameters, the folder it starts in.
  std::string program, parameters, folder;
  const struct {
    std::string* text;
    const char* failure;
  } buffers[] = {{&program, "使い方１：メモリーが確保できません・・・"},
                 {&parameters, "使い方２：メモリーが確保できません・・・"},
                 {&folder, "使い方３：メモリーが確保できません・・・"}};
  for (const auto& b : buffers) {
    try {
      b.text->reserve(kBufferSize);
    } catch (const std::bad_alloc&) {
      messages_.ShowMsg(J(b.failure));
      return;
    }
  }

  // The usage text beside the program, in the desktop's text editor. Where nothing can open it,
  // the user is told, as the shell told on Windows.
  program = "notepad.exe";
  folder = dos::ProgramFolder();
  const std::string file = folder + "VELOK.TXT";
  parameters = " " + file;
  const auto failed = [this, file] {
    messages_.ShowMsg(J("使い方：[ ") + file + J(" ]\nファイルを開けませんでした・・・"));
  };
  if (!desktop::ShellOpen(program, parameters, folder, &openWatch_, failed)) failed();
}

void OptionMenu::help2Click(QObject* sender) {
  if (sender == ui_.help2) {
    // The about box.
    AboutBoxDlg1.ProductName = J("VELOK.EXE (ヴェロク)");
    AboutBoxDlg1.Version = "1.6";
    AboutBoxDlg1.Title = J("ヴェロク");
    AboutBoxDlg1.Comment0 = J("BGM専用音楽ﾌｧｲﾙ連続再生ﾂｰﾙ。");
    AboutBoxDlg1.Comment1 = J("*.WAV;*.MID;*.RMIﾌｧｲﾙ対応。");
    AboutBoxDlg1.Execute();
    return;
  }

  // The work folder: the dialog starts from the one set, and what it returns is kept. It always
  // returns a folder unless it was never given one; the marker then stays.
  DIRSETDLG1.Title = J("解凍先");
  DIRSETDLG1.DirName = "TEMPLZH";
  DIRSETDLG1.Directory = workFolder_;
  const std::string chosen = DIRSETDLG1.Execute();
  workFolder_ = chosen.empty() ? std::string(settings::kNoWorkFolder) : chosen;
}

void OptionMenu::Timer6Timer() {
  ui_.Timer6->stop();
  help2Click(ui_.Timer6);
}

}  // namespace velok
