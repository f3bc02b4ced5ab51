#include "qvServerAdminEnv.h"

#include "qvServerData.h"
#include "qvServerDataStore.h"
#include "qvSettings.h"

#include <QDesktopServices>
#include <QDir>
#include <QMutex>
#include <QSqlQuery>

namespace {
TqvScriptOpener& scriptOpener() {
  static TqvScriptOpener opener;
  return opener;
}

class LockIf {
public:
  explicit LockIf(QMutex* m) : m_m(m) { if (m_m) m_m->lock(); }
  ~LockIf() { if (m_m) m_m->unlock(); }
private:
  QMutex* m_m;
};
}  // namespace

void TqvServerAdminEnv::reloadSchedule() const {
  if (mainHandle != NullHWND) PostMessage(mainHandle, qvMsgReloadAutoBack, 0, 0);
}

int TqvServerAdminEnv::errorType() const {
  const QVariant v = storeValue(QStringLiteral("select ErrorType from t_Error"));
  return v.isNull() ? -1 : v.toInt();
}

QVariant TqvServerAdminEnv::storeValue(const QString& sql) const {
  if (!dataModule) return {};
  LockIf lock(serverLock);
  QSqlQuery q(dataModule->Connection());
  QVariant out;
  if (dataModule->OpenSQLData(q, sql) > 0 && q.next()) out = q.value(0);
  return out;
}

bool TqvServerAdminEnv::storeExec(const QString& sql, const QVariantMap& params) const {
  if (!dataModule) return false;
  LockIf lock(serverLock);
  QSqlQuery q(dataModule->Connection());
  return dataModule->ExecSQLData(q, sql, params);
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
