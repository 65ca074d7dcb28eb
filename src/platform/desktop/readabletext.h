#pragma once
// A text as the desktop's editors read it. Windows' text viewer read a text in the system's code
// page, CP932; the desktop's editors read UTF-8 and show Shift-JIS as mojibake.

#include <string>

namespace velok::desktop {

// The host file to hand the desktop's editor for hostFile. A text that is UTF-8 already is the
// file itself; any other is rendered from CP932 into UTF-8 with LF line ends, under the same name
// in HandOverFolder(), and the file itself is left as it is. The file itself also when it cannot
// be read or the rendering cannot be written, so that the editor still opens something.
std::string ReadableText(const std::string& hostFile);

}  // namespace velok::desktop
