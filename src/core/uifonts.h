#pragma once
// The main window's fonts. The form is designed in the 19-pixel "System" font, which on the
// original desktop was a 16-pixel raster face whatever height was asked: our form font is that
// 16-pixel face, so that the designed control sizes hold their captions.

#include <QFont>

#include "dialogs/fonts.h"

namespace velok::uifonts {

inline QFont FormFont() {
  return dialogs::SystemFont(16);
}
inline QFont VFont(int pixelHeight) {
  return dialogs::VFont(pixelHeight);
}
// The title panel's bold, italic, underlined caption, sized to fit the panel.
inline QFont TitleFont() {
  QFont f = dialogs::SystemFont(28);
  f.setBold(true);
  f.setItalic(true);
  f.setUnderline(true);
  return f;
}

}  // namespace velok::uifonts
