#include "ui/windowcaption.h"

#include <QGuiApplication>
#include <QWidget>

namespace velok {

void WindowCaption::Set(const QString& caption) {
  QGuiApplication::setApplicationDisplayName(caption);
  window_.setWindowTitle(caption);
}

}  // namespace velok
