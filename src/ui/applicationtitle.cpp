/*
 * One function-local static string, empty until first set, backs both getter and setter.
 */
#include "ui/applicationtitle.h"

namespace velok {
namespace {

QString& Title() {
  static QString title;
  return title;
}

}  // namespace

QString ApplicationTitle() {
  return Title();
}

void SetApplicationTitle(const QString& title) {
  Title() = title;
}

}  // namespace velok
