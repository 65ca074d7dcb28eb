#pragma once
// The program's two font names on this desktop: "System" (the Japanese UI font) and "VFONT" (a
// Japanese monospace font), each the first one installed of a short list.

#include <QFont>

namespace velok::dialogs {

// "System" at the given pixel height.
QFont SystemFont(int pixelHeight);
// "VFONT" at the given pixel height.
QFont VFont(int pixelHeight);

}  // namespace velok::dialogs
