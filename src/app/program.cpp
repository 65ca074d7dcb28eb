#include "app/program.h"

#include <sys/socket.h>
#include <unistd.h>
#include <QApplication>
#include <QProxyStyle>
#include <QSessionManager>
#include <QSocketNotifier>
#include <atomic>
#include <csignal>

#include "app/displayserver.h"
#include "app/firststart.h"
#include "app/form1.h"
#include "app/leftovers.h"
#include "core/settings.h"
#include "platform/desktop/desktop.h"
#include "platform/dos/dos.h"
#include "platform/lha/lha.h"
#include "platform/profile/profile.h"
#include "platform/profile/profilelock.h"
#include "setup/bgmsetup.h"
#include "ui/appicon.h"
#include "ui/applicationtitle.h"
#include "ui/fonts.h"
#include "ui/programend.h"
#include "ui/qttranslations.h"
#include "ui/text.h"

namespace velok {
namespace {

// Hints appear 100 ms after the pointer comes to rest.
class HintStyle : public QProxyStyle {
 public:
  int styleHint(StyleHint hint, const QStyleOption* option, const QWidget* widget,
                QStyleHintReturn* ret) const override {
    if (hint == SH_ToolTip_WakeUpDelay) return 100;
    return QProxyStyle::styleHint(hint, option, widget, ret);
  }
};

int signalPipe[2] = {-1, -1};
// Set by the signal itself, before the loop hears it: a wait for the settings' lock that is under
// way then is cut short as well.
std::atomic<bool> endSignalled{false};

// An extraction holds the loop until it returns: the archive module hears of the end at once.
void OnSignal(int) {
  endSignalled = true;
  lha::RequestStop();
  const char c = 1;
  [[maybe_unused]] const auto n = write(signalPipe[1], &c, 1);
}

// SIGTERM, SIGHUP and the desktop session's end (the session manager's request to save) end the
// program; the signals are held from the start, so that one that comes while the window is being
// made is heard when it is done.
void WatchForTheEnd(QApplication& app) {
  profile::SetEndCheck([] { return endSignalled || programend::Begun(); });
  if (socketpair(AF_UNIX, SOCK_STREAM | SOCK_CLOEXEC | SOCK_NONBLOCK, 0, signalPipe) == 0) {
    auto* notifier = new QSocketNotifier(signalPipe[0], QSocketNotifier::Read, &app);
    QObject::connect(notifier, &QSocketNotifier::activated, &app, [] {
      char c;
      [[maybe_unused]] const auto n = read(signalPipe[0], &c, 1);
      programend::End();
    });
    struct sigaction sa = {};
    sa.sa_handler = OnSignal;
    sigemptyset(&sa.sa_mask);
    sa.sa_flags = SA_RESTART;
    sigaction(SIGTERM, &sa, nullptr);
    sigaction(SIGHUP, &sa, nullptr);
  }
  QObject::connect(&app, &QGuiApplication::commitDataRequest, &app,
                   [](QSessionManager&) { programend::End(); });
}

}  // namespace

int RunProgram(int argc, char** argv) {
  dos::SetProgramFileFromCommand(argc > 0 ? argv[0] : nullptr);
  const bool waylandAsked = AllowX11Fallback();
  QApplication app(argc, argv);
  NameForTheDesktop(waylandAsked);
  InstallQtTranslations(QLocale::system());
  app.setStyle(new HintStyle);
  app.setFont(fonts::Form());
  dos::LoadDriveMap();
  RemoveAbandonedSaves();
  WelcomeOnFirstStart();

  SetApplicationTitle(Q(sjis::J("ヴェロク")));
  WatchForTheEnd(app);

  // Version 16 opens the main window. Ended from outside, it closes once the loop is left.
  if (settings::ReadVersion() == 16) {
    TForm1 form;
    form.show();
    SetAppIconAfterFirstPaint(form);
    if (!programend::Begun()) app.exec();
    if (programend::Begun()) form.CloseFromOutside();
    return 0;
  }

  // Otherwise the set-up window, unless one is open.
  const std::string scope = profile::ProfileHostPath(settings::kFileName);
  if (desktop::SetupWindowOpen(scope)) return 0;
  desktop::MarkSetupWindowOpen(scope);
  app.setWindowIcon(AppIcon());
  TBGMSETUPForm setup;
  programend::RunModal(setup);
  return 0;
}

}  // namespace velok
