#include "app/program.h"

#include <sys/socket.h>
#include <unistd.h>
#include <QApplication>
#include <QProxyStyle>
#include <QSessionManager>
#include <QSocketNotifier>
#include <csignal>

#include "app/firststart.h"
#include "app/form1.h"
#include "app/leftovers.h"
#include "core/settings.h"
#include "platform/desktop/desktop.h"
#include "platform/dos/dos.h"
#include "platform/profile/profile.h"
#include "setup/bgmsetup.h"
#include "ui/appicon.h"
#include "ui/applicationtitle.h"
#include "ui/fonts.h"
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

void OnSignal(int) {
  const char c = 1;
  [[maybe_unused]] const auto n = write(signalPipe[1], &c, 1);
}

// SIGTERM, SIGHUP and the end of the desktop session close the main window as its close command
// does, so that the lists and settings are saved.
void CloseOnSessionEnd(QApplication& app, TForm1& form) {
  if (socketpair(AF_UNIX, SOCK_STREAM, 0, signalPipe) == 0) {
    auto* notifier = new QSocketNotifier(signalPipe[0], QSocketNotifier::Read, &app);
    QObject::connect(notifier, &QSocketNotifier::activated, &form, [&form, notifier] {
      char c;
      [[maybe_unused]] const auto n = read(signalPipe[0], &c, 1);
      notifier->setEnabled(false);
      form.CloseFromOutside();
      notifier->setEnabled(true);
    });
    struct sigaction sa = {};
    sa.sa_handler = OnSignal;
    sigemptyset(&sa.sa_mask);
    sa.sa_flags = SA_RESTART;
    sigaction(SIGTERM, &sa, nullptr);
    sigaction(SIGHUP, &sa, nullptr);
  }
  QObject::connect(&app, &QGuiApplication::commitDataRequest, &form,
                   [&form](QSessionManager&) { form.CloseFromOutside(); });
}

}  // namespace

int RunProgram(int argc, char** argv) {
  QApplication app(argc, argv);
  app.setStyle(new HintStyle);
  app.setFont(fonts::Form());
  app.setWindowIcon(AppIcon());
  dos::LoadDriveMap();
  RemoveAbandonedSaves();
  WelcomeOnFirstStart();

  SetApplicationTitle(Q(sjis::J("ヴェロク")));

  // Version 16 opens the main window.
  if (settings::ReadVersion() == 16) {
    TForm1 form;
    form.show();
    CloseOnSessionEnd(app, form);
    app.exec();
    return 0;
  }

  // Otherwise the set-up window, unless one is open.
  const std::string scope = profile::ProfileHostPath(settings::kFileName);
  if (desktop::SetupWindowOpen(scope)) return 0;
  desktop::MarkSetupWindowOpen(scope);
  TBGMSETUPForm setup;
  setup.exec();
  return 0;
}

}  // namespace velok
