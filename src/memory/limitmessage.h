#pragma once
// The message shown when a list reaches its entry limit and an operation stops adding to it.

#include <string>

#include "platform/sjis/sjis.h"

namespace velok {

// "データ項目制限：" count, and on the next line that registration stopped (CP932).
inline std::string LimitMessage(int count) {
  return sjis::J("データ項目制限：") + std::to_string(count) + "\n" +
         sjis::J("データ登録を強制停止します。");
}

}  // namespace velok
