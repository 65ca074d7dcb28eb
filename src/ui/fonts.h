#pragma once
// The program's two font names on this desktop: "System" (the Japanese UI font) and "VFONT" (a
// Japanese monospace font), each the first one installed of a short list; and the main window's
// fonts made of them.

#include <QFont>

namespace velok::fonts {

// "System" at the given pixel height.
QFont System(int pixelHeight);
// "VFONT" at the given pixel height.
QFont VFont(int pixelHeight);

// The main window is designed in the 19-pixel "System" font, which on the original desktop was a
// 16-pixel raster face whatever height was asked: the form font is that 16-pixel face, so that
// the designed control sizes hold their captions.
QFont Form();
// The title panel's bold, italic, underlined caption, sized to fit the panel.
QFont Title();

}  // namespace velok::fonts
