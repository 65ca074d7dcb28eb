#include "memory/histories.h"

#include <algorithm>

#include "browser/browsercontext.h"
#include "browser/navigation.h"
#include "browser/paths.h"
#include "core/form1.h"
#include "core/listlimits.h"
#include "dialogs/mkbox.h"
#include "memory/memorylists.h"
#include "memory/memoryui.h"
#include "platform/desktop/desktop.h"

namespace velok {
namespace {

QString Caption(const char* head, int size) {
  const std::string text =
      sjis::J(head) + (size == 0 ? sjis::J("ＯＦＦ") : std::to_string(size) + sjis::J("個"));
  return Q(text);
}

}  // namespace

Histories::Histories(TForm1& form) : f_(form) {
  auto& ui = f_.ui;
  hooks_.push_back(memoryui::OnClick(ui.Label19, [this] { Label19Click(); }));
  QObject::connect(ui.ListBoxKaKo, &TListBox::Click, &f_, [this] { ListBoxKaKoClick(); });
  QObject::connect(ui.ListBoxKaKo, &TListBox::DblClick, &f_, [this] { ListBoxKaKoDblClick(); });
  QObject::connect(ui.ButtonKaKoOK, &QPushButton::clicked, &f_, [this] { ButtonKaKoOKClick(); });
  QObject::connect(ui.ButtonKaKoRESET, &QPushButton::clicked, &f_,
                   [this] { ButtonKaKoRESETClick(); });
  QObject::connect(ui.ButtonKaKoALLCUT, &QPushButton::clicked, &f_,
                   [this] { ButtonKaKoALLCUTClick(); });
  QObject::connect(ui.FOLDERHIS, &QAction::triggered, &f_, [this] { FOLDERHISClick(); });
  QObject::connect(ui.FILEHIS, &QAction::triggered, &f_, [this] { FILEHISClick(); });
}

void Histories::ShowCaptions() {
  f_.ui.FOLDERHIS->setText(Caption("フォルダーヒストリーの設定　", f_.st.FolderHistoryMax));
  f_.ui.FILEHIS->setText(Caption("ファイルヒストリーの設定　", f_.st.FileHistoryMax));
}

void Histories::AddFileToHistory(const std::string& path) {
  auto& st = f_.st;
  auto& ui = f_.ui;
  // 1.
  if (st.FileHistoryMax == 0) return;
  const int selectorIndex = ui.ComboBox1->currentIndex();
  const auto tooMany = [&](std::size_t count) {
    return count > st.FileHistoryMax || count > kHistoryLimit;
  };
  const auto relabelHis = [&](int count) {
    ui.ComboBox1->setItemText(10, Q(MemoryLists::MemoryLabel(10, count)));
  };
  if (st.CurrentMemory != 10) {
    // 2. An M list is on show: HIS lives in HisList.
    st.HisList.push_back(path);
    if (tooMany(st.HisList.size())) st.HisList.erase(st.HisList.begin());
    relabelHis(static_cast<int>(st.HisList.size()));
  } else if (st.PlayingMemoryList == 0) {
    // 3. HIS is on show, and the file does not come from it.
    ui.ListBox2->Add(path);
    if (tooMany(static_cast<std::size_t>(ui.ListBox2->Count()))) ui.ListBox2->Delete(0);
    relabelHis(ui.ListBox2->Count());
    if (ui.SSN->isChecked()) {
      ui.ListBox8->Add(DisplayCase(FileNamePart(path), st.LowerCaseNames != 0));
      if (tooMany(static_cast<std::size_t>(ui.ListBox8->Count()))) ui.ListBox8->Delete(0);
    }
  }
  // 4.
  ui.ComboBox1->setCurrentIndex(selectorIndex);
}

void Histories::ShowFolderCount() {
  f_.ui.LabelKaKo->setText(Q(std::to_string(f_.ui.ListBoxKaKo->Count()) + "\xBA"));
}

void Histories::Label19Click() {
  f_.st.HistoryReturnFolder = f_.st.ListFolder;
  ShowFolderCount();
  f_.ui.PanelKaKo->show();
}

void Histories::GoTo(const std::string& folder) {
  try {
    f_.navigation->GoToPath(folder);
  } catch (const FolderError& e) {
    // The folder can no longer be entered: the error's own text, and the history stays.
    f_.MKBoxDlg1->ShowMsg(e.what());
  }
}

void Histories::ListBoxKaKoClick() {
  auto& st = f_.st;
  auto* list = f_.ui.ListBoxKaKo;
  // 1.
  list->SetTag(list->ItemIndex());
  // 2.
  if (st.IgnoreNextClick != 0) {
    st.IgnoreNextClick = 0;
    return;
  }
  // 3.
  if (list->Tag() < 0) {
    desktop::MessageBeep();
    return;
  }
  // 4. This visit leaves the history's order alone.
  st.RevisitingHistory = 1;
  GoTo(list->Item(list->Tag()));
  st.RevisitingHistory = 0;
}

void Histories::ListBoxKaKoDblClick() {
  f_.ui.PanelKaKo->hide();
}

void Histories::ButtonKaKoOKClick() {
  auto& ui = f_.ui;
  auto& st = f_.st;
  // 1.
  ui.PanelKaKo->hide();
  if (st.FolderHistoryMax == 0) return;
  // 2. The folder on show goes to the top.
  auto* list = ui.ListBoxKaKo;
  const std::string folder = st.ListFolder.str();
  if (list->Count() == 0) {
    list->Add(folder);
  } else {
    const std::vector<std::string>& items = list->Items();
    if (const auto it = std::find(items.begin(), items.end(), folder); it != items.end())
      list->Delete(static_cast<int>(it - items.begin()));
    list->Insert(0, folder);
  }
  // 3.
  list->SetTag(0);
  list->SelectOnly(0);
  ShowFolderCount();
}

void Histories::ButtonKaKoRESETClick() {
  GoTo(f_.st.HistoryReturnFolder.str());
}

void Histories::ButtonKaKoALLCUTClick() {
  memoryui::WaitCursor wait;
  f_.ui.ListBoxKaKo->Clear();
  f_.ui.ListBoxKaKo->SetTag(-1);
  ShowFolderCount();
}

bool Histories::SetHistorySize(std::uint16_t& size, const char* line, const char* subject) {
  auto& st = f_.st;
  // 1.
  if (st.MenuBusy != 0) return false;
  st.MenuBusy = 1;
  QCoreApplication::processEvents();
  // 2.
  TmSETBoxDlg1.TCount = static_cast<std::int16_t>(size);
  TmSETBoxDlg1.MinCount = 0;
  TmSETBoxDlg1.Msg0 = "";
  TmSETBoxDlg1.Msg1 = sjis::J(line);
  TmSETBoxDlg1.Msg2 = "";
  // 3-5.
  const bool confirmed = TmSETBoxDlg1.Execute(sjis::J(subject)) == 1;
  if (confirmed)
    size = static_cast<std::uint16_t>(TmSETBoxDlg1.TCount);
  else
    f_.MKBoxDlg1->ShowTimedMsg(sjis::J("中止しました。"));
  // 6.
  st.MenuBusy = 0;
  return confirmed;
}

void Histories::FOLDERHISClick() {
  if (SetHistorySize(f_.st.FolderHistoryMax, "ﾌｫﾙﾀﾞｰﾋｽﾄﾘｰ登録個数：", "ﾌｫﾙﾀﾞｰﾋｽﾄﾘｰ"))
    ShowCaptions();
}

void Histories::FILEHISClick() {
  if (SetHistorySize(f_.st.FileHistoryMax, "ﾌｧｲﾙﾋｽﾄﾘｰ登録個数：", "ﾌｧｲﾙﾋｽﾄﾘｰ")) ShowCaptions();
}

}  // namespace velok
