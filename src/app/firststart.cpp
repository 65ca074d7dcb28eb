/*
 * Takes a missing settings file in the Windows directory as the sign to install the demo pieces
 * there.
 */
#include "app/firststart.h"

#include "core/settings.h"
#include "platform/dos/dos.h"
#include "playback/demopieces.h"

namespace velok {

void WelcomeOnFirstStart() {
  const std::string windows = dos::WindowsDirectory();
  if (dos::FileExists(windows + "\\" + settings::kFileName)) return;
  InstallDemoPieces(windows);
}

}  // namespace velok
