#include "ui/windowcaption.h"

#include <QWidget>

#include "ui/applicationtitle.h"

namespace velok {

namespace {

// A caption is one line: a control character that a file name brings into it (a line break, a
// tab) stands as a blank, as a person reads the name.
QString OneLine(QString text) {
  for (QChar& ch : text)
    if (ch.category() == QChar::Other_Control) ch = u' ';
  return text;
}

}  // namespace

void WindowCaption::Set(const QString& caption) {
  const QString shown = OneLine(caption);
  SetApplicationTitle(shown);
  window_.setWindowTitle(shown);
}

}  // namespace velok
