#pragma once
// The application's title: the caption of message boxes and of dialogs given none of their own,
// and the name the desktop's remote control shows. Kept here, not as Qt's application display
// name, which X11 would append to every other window's caption.

#include <QString>

namespace velok {

QString ApplicationTitle();
void SetApplicationTitle(const QString& title);

}  // namespace velok
