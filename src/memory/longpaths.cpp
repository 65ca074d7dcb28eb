#include "memory/longpaths.h"

#include <utility>

namespace velok {

std::string PassedOverMessage(const PassedOver& passed) {
  using sjis::J;
  // "ファイル2個、フォルダー1個", each part only when it counts any.
  std::string counts;
  for (const auto& [what, n] :
       {std::pair{"ファイル", passed.files}, {"フォルダー", passed.folders}}) {
    if (n == 0) continue;
    if (!counts.empty()) counts += J("、");
    counts += J(what) + std::to_string(n) + J("個");
  }
  return J("パス名が２５５バイトを超えるため登録できません：") + "\n" + counts + J("・・・");
}

}  // namespace velok
