#include "qvKeyCounter.h"

#include <QSqlError>
#include <QSqlQuery>

namespace {
constexpr const char* kNoSuchTable = "1146";

bool run(QSqlQuery& q, const QString& sql, const QVariantList& binds) {
  if (!q.prepare(sql)) return false;
  for (const QVariant& v : binds) q.addBindValue(v);
  return q.exec();
}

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
  if (count < 1) return TqvKeyDraw::Failed;
  QSqlDatabase db = autocommit.database();
  QSqlQuery q(db);
  // The largest committed key, read without locks so that no save in progress is waited for.
  if (!q.exec(QStringLiteral("select Max(`%1`) from `%2`").arg(keyColumn, table))) {
    return q.lastError().nativeErrorCode() == QLatin1String(kNoSuchTable) ? TqvKeyDraw::TableNotShared
                                                                           : TqvKeyDraw::Failed;
  }
  if (q.next() && !q.value(0).isNull()) floor = qMax(floor, q.value(0).toLongLong() + 1);
  q.finish();

  // Table names are case-insensitive here: one counter per table however it is spelled.
  const QVariantList names{table.toLower(), keyColumn.toLower()};
  const QString ensureRow = QStringLiteral("insert ignore into t_KeyCounter (FTable, FField, FNextID) values (?, ?, 1)");
  if (!run(q, ensureRow, names)) {
    if (q.lastError().nativeErrorCode() != QLatin1String(kNoSuchTable) || !createCounterTable(db) ||
        !run(q, ensureRow, names))
      return TqvKeyDraw::Failed;
  }
  // One statement: the row is raised past the keys drawn and its value remembered for this
  // connection alone.
  if (!run(q,
           QStringLiteral("update t_KeyCounter set FNextID = LAST_INSERT_ID(GREATEST(FNextID, ?)) + ? "
                          "where FTable = ? and FField = ?"),
           {floor, count, names[0], names[1]}) ||
      !q.exec(QStringLiteral("select LAST_INSERT_ID()")) || !q.next())
    return TqvKeyDraw::Failed;
  key = q.value(0).toLongLong();
  return key > 0 ? TqvKeyDraw::Drawn : TqvKeyDraw::Failed;
}
