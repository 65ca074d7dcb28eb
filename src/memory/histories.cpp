/*
 * Runs two histories: a panel of folders to go back to, and a list of files that sits in the
 * memory selector at index 10. Opening the panel stores the folder on show; a click in its list
 * goes to a folder, the reset button returns to the stored one, and OK closes the panel with the
 * folder on show moved to the top. Files come in through AddFileToHistory, which drops entries
 * from the front once there are too many. Menu commands set both maximum sizes through
 * SetHistorySize, and 0 switches a history off.
 */
#include "memory/histories.h"

#include <algorithm>

#include <QAction>
#include <QComboBox>
#include <QCoreApplication>
#include <QLabel>
#include <QPushButton>

#include "browser/browsercontext.h"
#include "browser/navigation.h"
#include "core/counttext.h"
#include "core/listlimits.h"
#include "core/mainstate.h"
#include "core/raised.h"
#include "dialogs/mkbox.h"
#include "memory/memorylists.h"
#include "platform/desktop/desktop.h"
#include "platform/dos/pathtext.h"
#include "ui/listbox.h"
#include "ui/modalresult.h"
#include "ui/text.h"
#include "ui/waitcursor.h"

namespace velok {
namespace {

// A size of 0 reads as ＯＦＦ, while 20 gives "20個" after the head.
QString Caption(const char* head, int size) {
  const std::string text =
      sjis::J(head) + (size == 0 ? sjis::J("ＯＦＦ") : std::to_string(size) + sjis::J("個"));
  return Q(text);
}

}  // namespace

// The signal connections belong to the controls, not to this object, so it has to live as long as
// those controls can emit.
Histories::Histories(const HistoryControls& controls, HistoryState& history, ListState& lists,
                     RunFlags& run, const BrowserState& browser, const bool& playingMemoryList,
                     const std::uint8_t& lowerCaseNames, Navigation& navigation,
                     dialogs::TMKBoxDlg& messages)
    : ui_(controls),
      history_(history),
      lists_(lists),
      run_(run),
      browser_(browser),
      playingMemoryList_(playingMemoryList),
      lowerCaseNames_(lowerCaseNames),
      navigation_(navigation),
      messages_(messages) {
  hooks_.push_back(OnClick(ui_.Label19, [this] { Label19Click(); }));
  QObject::connect(ui_.ListBoxKaKo, &TListBox::Click, ui_.ListBoxKaKo,
                   [this] { ListBoxKaKoClick(); });
  QObject::connect(ui_.ListBoxKaKo, &TListBox::DblClick, ui_.ListBoxKaKo,
                   [this] { ListBoxKaKoDblClick(); });
  const auto on = [](QPushButton* b, auto handler) {
    QObject::connect(b, &QPushButton::clicked, b, handler);
  };
  on(ui_.ButtonKaKoOK, [this] { ButtonKaKoOKClick(); });
  on(ui_.ButtonKaKoRESET, [this] { ButtonKaKoRESETClick(); });
  on(ui_.ButtonKaKoALLCUT, [this] { ButtonKaKoALLCUTClick(); });
  QObject::connect(ui_.FOLDERHIS, &QAction::triggered, ui_.FOLDERHIS, [this] { FOLDERHISClick(); });
  QObject::connect(ui_.FILEHIS, &QAction::triggered, ui_.FILEHIS, [this] { FILEHISClick(); });
}

void Histories::ShowCaptions() {
  ui_.FOLDERHIS->setText(Caption("フォルダーヒストリーの設定　", history_.FolderHistoryMax));
  ui_.FILEHIS->setText(Caption("ファイルヒストリーの設定　", history_.FileHistoryMax));
}

// The file history is either in HisList or, while selector entry 10 is on show, in ListBox2, and
// only the one in use is written. When files are being played from the history on show, neither
// branch runs, so playing does not add to the list or shift its rows.
void Histories::AddFileToHistory(const std::string& path) {
  if (history_.FileHistoryMax == 0) return;
  const int selectorIndex = ui_.ComboBox1->currentIndex();
  // The smaller of the two bounds wins. With a maximum of 3, a list of 5 grows to 6 and then loses
  // its first three entries.
  const auto tooMany = [&](std::size_t count) {
    return count > history_.FileHistoryMax || count > kHistoryLimit;
  };
  const auto relabelHis = [&](int count) {
    ui_.ComboBox1->setItemText(10, Q(MemoryLists::MemoryLabel(10, count)));
  };
  if (lists_.CurrentMemory != 10) {
    // An M list is on show: HIS lives in HisList.
    lists_.HisList.push_back(path);
    // A history merged from two copies may start over its bound: it is brought back to it.
    while (tooMany(lists_.HisList.size())) lists_.HisList.erase(lists_.HisList.begin());
    relabelHis(static_cast<int>(lists_.HisList.size()));
  } else if (!playingMemoryList_) {
    // HIS is on show, and the file does not come from it.
    ui_.ListBox2->Add(path);
    while (tooMany(static_cast<std::size_t>(ui_.ListBox2->Count()))) ui_.ListBox2->Delete(0);
    relabelHis(ui_.ListBox2->Count());
    // The name view gets the same addition and the same trimming, which keeps its rows level with
    // those of ListBox2.
    if (lists_.FileNamesOnly) {
      ui_.ListBox8->Add(dos::DisplayFileName(path, lowerCaseNames_ != 0));
      while (tooMany(static_cast<std::size_t>(ui_.ListBox8->Count()))) ui_.ListBox8->Delete(0);
    }
  }
  ui_.ComboBox1->setCurrentIndex(selectorIndex);
}

void Histories::ShowFolderCount() {
  ui_.LabelKaKo->setText(Q(CountText(ui_.ListBoxKaKo->Count())));
}

void Histories::Label19Click() {
  history_.HistoryReturnFolder = browser_.ListFolder;
  ShowFolderCount();
  ui_.PanelKaKo->show();
}

// FolderError ends here, so callers carry on normally after a failed visit.
void Histories::GoTo(const std::string& folder) {
  try {
    navigation_.GoToPath(folder);
  } catch (const FolderError& e) {
    // The folder can no longer be entered: the error's own text, and the history stays.
    messages_.ShowMsg(e.what());
  }
}

void Histories::ListBoxKaKoClick() {
  auto* list = ui_.ListBoxKaKo;
  // A reference, so the clicked row is recorded even when the click is then ignored.
  int& position = lists_.Positions[ListId::FolderHistory];
  position = list->ItemIndex();
  // The click that ends a right-button press does nothing more.
  if (lists_.IgnoreNextClick) {
    lists_.IgnoreNextClick = false;
    return;
  }
  if (position < 0) {
    desktop::MessageBeep();
    return;
  }
  // This visit leaves the history's order alone.
  history_.RevisitingHistory = true;
  // GoTo handles FolderError itself, so the flag is lowered after a failed visit too.
  GoTo(list->Item(position));
  history_.RevisitingHistory = false;
}

void Histories::ListBoxKaKoDblClick() {
  ui_.PanelKaKo->hide();
}

void Histories::ButtonKaKoOKClick() {
  ui_.PanelKaKo->hide();
  if (history_.FolderHistoryMax == 0) return;
  // The folder on show goes to the top.
  auto* list = ui_.ListBoxKaKo;
  const std::string folder = browser_.ListFolder.str();
  if (list->Count() == 0) {
    list->Add(folder);
  } else {
    const std::vector<std::string>& items = list->Items();
    // An earlier copy goes first, so that A, B, C with C on show becomes C, A, B and not C, A, B,
    // C.
    if (const auto it = std::find(items.begin(), items.end(), folder); it != items.end())
      list->Delete(static_cast<int>(it - items.begin()));
    list->Insert(0, folder);
  }
  lists_.Positions[ListId::FolderHistory] = 0;
  list->SelectOnly(0);
  ShowFolderCount();
}

// The panel stays open, and unlike a click in the list this visit is made without
// RevisitingHistory.
void Histories::ButtonKaKoRESETClick() {
  GoTo(history_.HistoryReturnFolder.str());
}

void Histories::ButtonKaKoALLCUTClick() {
  WaitCursor wait;
  ui_.ListBoxKaKo->Clear();
  // -1 means no current entry; an old index would point into an empty list.
  lists_.Positions[ListId::FolderHistory] = -1;
  ShowFolderCount();
}

// Changes size only on confirmation and trims nothing itself: a smaller file maximum takes effect
// when the next file is added.
bool Histories::SetHistorySize(std::uint16_t& size, const char* line, const char* subject) {
  if (run_.MenuBusy) return false;
  // Raised before processEvents, so that a history size command delivered there finds the flag set
  // and returns at once.
  const Raised busy(run_.MenuBusy);
  QCoreApplication::processEvents();
  // The dialog starts from the size as it is.
  TmSETBoxDlg1.TCount = static_cast<std::int16_t>(size);
  TmSETBoxDlg1.MinCount = 0;
  TmSETBoxDlg1.Msg0 = "";
  TmSETBoxDlg1.Msg1 = sjis::J(line);
  TmSETBoxDlg1.Msg2 = "";
  const bool confirmed = TmSETBoxDlg1.Execute(sjis::J(subject)) == mrOk;
  if (confirmed)
    size = static_cast<std::uint16_t>(TmSETBoxDlg1.TCount);
  else
    messages_.ShowTimedMsg(sjis::J("中止しました。"));
  return confirmed;
}

void Histories::FOLDERHISClick() {
  if (SetHistorySize(history_.FolderHistoryMax, "ﾌｫﾙﾀﾞｰﾋｽﾄﾘｰ登録個数：", "ﾌｫﾙﾀﾞｰﾋｽﾄﾘｰ"))
    ShowCaptions();
}

void Histories::FILEHISClick() {
  if (SetHistorySize(history_.FileHistoryMax, "ﾌｧｲﾙﾋｽﾄﾘｰ登録個数：", "ﾌｧｲﾙﾋｽﾄﾘｰ")) ShowCaptions();
}

}  // namespace velok
