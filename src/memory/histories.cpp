#include "memory/histories.h"

#include "core/form1.h"

namespace velok {
namespace {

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

}  // namespace velok
