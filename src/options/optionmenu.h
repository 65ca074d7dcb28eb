#pragma once
// The start-up, archive and display options of the menu bar, which one shared handler ticks and
// the rest of the program reads where it needs them; the help commands (the usage text, the
// about box); and the work-folder command, which start-up runs when no work folder is set.

#include <QObject>

#include "dialogs/aboutbox.h"
#include "dialogs/dirset.h"

class QAction;
class QTimer;

namespace velok {

namespace dialogs {
class TMKBoxDlg;
}
struct BrowserState;
struct RunFlags;
class FolderViews;
class Navigation;

struct OptionMenuControls {
  // The check marks of "スタート" and "オプション" that the shared handler ticks.
  QAction *Start1, *Start2, *KC, *K7, *K8, *LZHEND1, *K6;
  QAction* TEMPLZH1;  // "解凍先ﾌｫﾙﾀﾞｰの変更．．．"
  QAction *help1, *help2;
  QTimer* Timer6;  // the work-folder prompt after start-up
};

class OptionMenu {
 public:
  OptionMenu(const OptionMenuControls& controls, RunFlags& run, const BrowserState& browser,
             ShortString& workFolder, FolderViews& views, Navigation& navigation,
             dialogs::TMKBoxDlg& messages);

  void Start1Click(QAction* sender);
  void help1Click();
  // The about box for help2; the work-folder dialog for TEMPLZH1 and Timer6.
  void help2Click(QObject* sender);
  void Timer6Timer();

  dialogs::TAboutBoxDlg AboutBoxDlg1;
  dialogs::TDIRSETDLG DIRSETDLG1;

 private:
  // Both folder views again, for the hidden-folder option as it now is.
  void RedrawFolderViews();

  OptionMenuControls ui_;
  RunFlags& run_;
  const BrowserState& browser_;
  ShortString& workFolder_;
  FolderViews& views_;
  Navigation& navigation_;
  dialogs::TMKBoxDlg& messages_;
  QObject openWatch_;  // the usage text's opener reports to the menu while it lives
};

}  // namespace velok
