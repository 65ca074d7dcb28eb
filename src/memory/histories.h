#pragma once
// The folder history (the panel PanelKaKo with the folders listed this run, newest first, to jump
// back to) and the file history HIS (every file that starts playing), their sizes set in the
// number dialog, and the menu captions showing them.

#include <cstdint>
#include <string>
#include <vector>

#include "dialogs/tmsetbox.h"
#include "ui/eventhook.h"

class QAction;
class QComboBox;
class QLabel;
class QPushButton;
class QWidget;

namespace velok {

namespace dialogs {
class TMKBoxDlg;
}
struct BrowserState;
struct HistoryState;
struct ListState;
struct RunFlags;
class Navigation;
class TListBox;

struct HistoryControls {
  QLabel* Label19;                // the folder count, which opens the panel
  QWidget* PanelKaKo;             // the folder history panel "過去のﾌｫﾙﾀﾞｰの選択"
  TListBox* ListBoxKaKo;          // the folders listed, newest first
  QLabel* LabelKaKo;              // their count ("登録ﾌｫﾙﾀﾞｰ数")
  QPushButton* ButtonKaKoOK;      // "閉じる": closes the panel
  QPushButton* ButtonKaKoRESET;   // "戻す": back to the folder shown when the panel opened
  QPushButton* ButtonKaKoALLCUT;  // "Clear": empties the folder history
  QAction* FOLDERHIS;    // "フォルダーヒストリーの設定": the folder history's size
  QAction* FILEHIS;      // "ファイルヒストリーの設定": the file history's size
  QComboBox* ComboBox1;  // the memory list selector
  TListBox *ListBox2, *ListBox8;  // the memory list on show and its name view
};

class Histories {
 public:
  Histories(const HistoryControls& controls, HistoryState& history, ListState& lists, RunFlags& run,
            const BrowserState& browser, const bool& playingMemoryList,
            const std::uint8_t& lowerCaseNames, Navigation& navigation,
            dialogs::TMKBoxDlg& messages);

  // The captions of the menu items FOLDERHIS and FILEHIS from the two sizes.
  void ShowCaptions();

  // Appends a file that has started to play to HIS (nothing while the file history is off, or
  // when the file was played from HIS on show), dropping the oldest entry past the maximum.
  void AddFileToHistory(const std::string& path);

  void Label19Click();
  void ListBoxKaKoClick();
  void ListBoxKaKoDblClick();
  void ButtonKaKoOKClick();
  void ButtonKaKoRESETClick();
  void ButtonKaKoALLCUTClick();
  void FOLDERHISClick();
  void FILEHISClick();

  dialogs::TTmSETBoxDlg TmSETBoxDlg1;

 private:
  // Runs the number dialog for one history size; true when a new size was confirmed.
  bool SetHistorySize(std::uint16_t& size, const char* line, const char* subject);
  void ShowFolderCount();
  void GoTo(const std::string& folder);

  HistoryControls ui_;
  HistoryState& history_;
  ListState& lists_;
  RunFlags& run_;
  const BrowserState& browser_;
  const bool& playingMemoryList_;
  const std::uint8_t& lowerCaseNames_;
  Navigation& navigation_;
  dialogs::TMKBoxDlg& messages_;
  std::vector<Hook> hooks_;
};

}  // namespace velok
