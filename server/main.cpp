// QuorvelServer: the tray program beside the database server.
#include "qvExceptionGuard.h"
#include "qvServerApp.h"
#include "qvServerMain.h"
#include "qvSettings.h"
#include "qvSingleInstance.h"
#include "qvStopSignal.h"

int main(int argc, char** argv) {
  TqvApplication app(argc, argv);
  app.setApplicationName(QStringLiteral("QuorvelServer"));
  app.setApplicationDisplayName(QStringLiteral("Quorvel服务端"));
  app.setQuitOnLastWindowClosed(false);

  // A second start only asks the running instance to show itself.
  TqvSingleInstance instance(qvProgramFolder());
  if (!instance.TryBecomePrimary()) {
    instance.AskRunningToShow(2000);
    return 0;
  }

  TqvServerApp server;  // outlives its window
  TFServerMain window(server);
  QObject::connect(&instance, &TqvSingleInstance::ShowRequested, &window, &TFServerMain::ShowFromTray);
  if (!window.FormShow()) return 1;
  // scripts/stop's SIGTERM: the event loop ends (exit, not quit: the window's close box only hides
  // it), and the window's end stops the listener and rewrites the status file.
  TqvStopSignal stop;
  QObject::connect(&stop, &TqvStopSignal::stopRequested, &app, [] { QCoreApplication::exit(0); });
  return app.exec();
}
