#include "memory/histories.h"

#include "browser/paths.h"
#include "core/form1.h"
#include "memory/memorylists.h"

namespace velok {
namespace {

// Both histories hold at most this many entries, whatever their setting.
constexpr std::size_t kHistoryLimit = 16000;

QString Caption(const char* head, int size) {
  const std::string text =
      sjis::J(head) + (size == 0 ? sjis::J("ＯＦＦ") : std::to_string(size) + sjis::J("個"));
  return QString::fromStdString(sjis::ToHost(text));
}

}  // namespace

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
    ui.ComboBox1->setItemText(
        10, QString::fromStdString(sjis::ToHost(MemoryLists::MemoryLabel(10, count))));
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

}  // namespace velok
