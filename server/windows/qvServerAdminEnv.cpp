/*
 * Posts the schedule message to the main window, and locates and opens the MySQL repair script,
 * through a replacement opener when one is set.
 */
#include "qvServerAdminEnv.h"

#include "qvSettings.h"

#include <QDesktopServices>
#include <QDir>

namespace {
TqvScriptOpener& scriptOpener() {
  static TqvScriptOpener opener;
  return opener;
}
}  // namespace

void TqvServerAdminEnv::reloadSchedule() const {
  // Posted and not sent, so the caller does not wait for the rebuild.
  if (mainHandle != NullHWND) PostMessage(mainHandle, qvMsgReloadAutoBack, 0, 0);
}

void SetRepairScriptOpener(TqvScriptOpener opener) { scriptOpener() = std::move(opener); }

bool OpenRepairScript(const QString& path) {
  if (scriptOpener()) return scriptOpener()(path);
  return QDesktopServices::openUrl(QUrl::fromLocalFile(path));
}

QString RepairScriptPath() {
  QDir parent(qvProgramFolder());
  parent.cdUp();
  return parent.filePath(QStringLiteral("MySQL/StartServer.sh"));
}
