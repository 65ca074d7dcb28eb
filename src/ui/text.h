#pragma once
// CP932 bytes to and from the text a widget shows.

#include <QString>
#include <string>
#include <string_view>

#include "platform/sjis/sjis.h"

namespace velok {

inline QString Q(std::string_view cp932) {
  return QString::fromStdString(sjis::ToHost(cp932));
}
inline std::string B(const QString& text) {
  return sjis::FromHost(text.toStdString());
}

}  // namespace velok
