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
  QAction* Start1;  // "自動立ち上げ": play after start-up
  QAction* Start2;  // "最小化立ち上げ": minimize at start-up and when playing starts
  QAction* KC;  // "再生時、拡張子ﾁｪｯｸに従う": play only the ticked music extensions
  QAction* K7;        // "音楽ﾌｧｲﾙのみ解凍する": extract only music from archives
  QAction* K8;        // "解凍ﾌｧｲﾙを削除する": delete the previous extracted file
  QAction* LZHEND1;   // "LZHﾌｧｲﾙENDで停止する": stop at an archive's end
  QAction* K6;        // "隠しフォルダー表示 ＯＮ": hidden folders in the folder views
  QAction* TEMPLZH1;  // "解凍先ﾌｫﾙﾀﾞｰの変更．．．": choose the work folder
  QAction* help1;     // "使い方...": the usage text
  QAction* help2;     // "バージョン情報...": the about box
  QTimer* Timer6;     // the work-folder prompt after start-up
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
