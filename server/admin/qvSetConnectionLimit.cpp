/*
 * Caps the MySQL accounts of the given sets, then raises MySQL's global limit when the caps of all
 * limited accounts together would leave too little for the administration.
 */
#include "qvSetConnectionLimit.h"

#include "qvAccountSetNames.h"
#include "qvMySqlAdmin.h"

#include <QSqlError>
#include <QSqlQuery>

QString qvSetAccountLimit() { return QStringLiteral(" WITH MAX_USER_CONNECTIONS %1").arg(kqvSetAccountConnections); }

bool qvLimitSetConnections(TqvMySqlAdmin& mysql, const QStringList& dataNames, QString* error, int* raised) {
  if (raised) *raised = 0;
  auto fail = [&] {
    if (error) *error = mysql.lastError();
    return false;
  };
  for (const QString& dataName : dataNames) {
    // The name goes into the statement as text, so a name that fails this check is skipped,
    // without an error.
    if (!qvIsAccountSetDataName(dataName)) continue;
    if (!mysql.exec(QStringLiteral("ALTER USER IF EXISTS '%1'@'%'").arg(dataName) + qvSetAccountLimit())) return fail();
  }
  QSqlQuery q(mysql.database());
  if (!q.exec(QStringLiteral("SELECT COALESCE(SUM(max_user_connections), 0), @@GLOBAL.max_connections FROM mysql.user "
                             "WHERE max_user_connections > 0")) ||
      !q.next()) {
    if (error) *error = q.lastError().text();
    return false;
  }
  // Three accounts limited to 128 need 3 * 128 + 64 = 448: a max_connections of 151 is raised to
  // that, 500 stays.
  const qint64 wanted = q.value(0).toLongLong() + kqvAdminConnections;
  if (q.value(1).toLongLong() >= wanted) return true;
  if (!mysql.exec(QStringLiteral("SET GLOBAL max_connections = %1").arg(wanted))) return fail();
  if (raised) *raised = int(wanted);
  return true;
}
