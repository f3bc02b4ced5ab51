#include "qvKeyCounter.h"

#include "qvDBHelpers.h"

#include <QSqlError>
#include <QSqlQuery>

namespace {
constexpr const char* kNoSuchTable = "1146";

// Account sets made before the counter table existed get it on first use (on the autocommit
// connection, so no transaction of the caller is committed by it).
bool createCounterTable(QSqlDatabase db) {
  QSqlQuery q(db);
  return q.exec(QStringLiteral(
      "CREATE TABLE IF NOT EXISTS `t_KeyCounter` (`FTable` varchar(64) NOT NULL, `FField` varchar(64) NOT NULL, "
      "`FNextID` bigint(20) NOT NULL DEFAULT 1, PRIMARY KEY (`FTable`,`FField`)) "
      "ENGINE=InnoDB DEFAULT CHARSET=utf8mb4 COLLATE=utf8mb4_general_ci"));
}
}  // namespace

TqvKeyDraw DrawCountedKey(TqvConnection& autocommit, const QString& table, const QString& keyColumn, qint64 floor,
                          qint64& key, int count) {
  key = 0;
  if (count < 1 || !qvIsPlainIdentifier(table) || !qvIsPlainIdentifier(keyColumn)) return TqvKeyDraw::Failed;
  QSqlDatabase db = autocommit.database();
  QSqlQuery q(db);
  // The largest committed key, read without locks so that no save in progress is waited for.
  if (!q.exec(QStringLiteral("select Max(`%1`) from `%2`").arg(keyColumn, table))) {
    return q.lastError().nativeErrorCode() == QLatin1String(kNoSuchTable) ? TqvKeyDraw::TableNotShared
                                                                           : TqvKeyDraw::Failed;
  }
  if (q.next() && !q.value(0).isNull()) floor = qMax(floor, q.value(0).toLongLong() + 1);
  q.finish();

  // One statement makes the counter row when it is missing and raises it past the keys drawn; the
  // first key, given to LAST_INSERT_ID(expr), comes back in the statement's reply as its insert id.
  // Its values are the program's own (checked names, numbers): it runs as plain text, unprepared.
  // Table names are case-insensitive here: one counter per table however it is spelled.
  const QString draw = QStringLiteral(
                           "insert into t_KeyCounter (FTable, FField, FNextID) values ('%1', '%2', "
                           "LAST_INSERT_ID(GREATEST(1, %3)) + %4) on duplicate key update "
                           "FNextID = LAST_INSERT_ID(GREATEST(FNextID, %3)) + %4")
                           .arg(table.toLower(), keyColumn.toLower())
                           .arg(floor)
                           .arg(count);
  if (!q.exec(draw)) {
    if (q.lastError().nativeErrorCode() != QLatin1String(kNoSuchTable) || !createCounterTable(db) || !q.exec(draw))
      return TqvKeyDraw::Failed;
  }
  key = q.lastInsertId().toLongLong();
  return key > 0 ? TqvKeyDraw::Drawn : TqvKeyDraw::Failed;
}
