/*
 * Passes one caption to SetApplicationTitle and then to the window's title.
 */
#include "ui/windowcaption.h"

#include <QWidget>

#include "ui/applicationtitle.h"

namespace velok {

void WindowCaption::Set(const QString& caption) {
  SetApplicationTitle(caption);
  window_.setWindowTitle(caption);
}

}  // namespace velok
