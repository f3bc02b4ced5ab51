#include "qvTableHolders.h"

#include <QSqlError>
#include <QSqlQuery>
#include <QStringList>
#include <QThread>
#include <atomic>
#include <thread>

#include "qvMySqlAdmin.h"

namespace {
// The server fills its tables of transactions and lock waits anew only once they have not been read
// for 0.1 s: reading them more often would see the same old rows again.
constexpr int kRefreshMs = 150;

QString quotedName(QString name) {
  return QLatin1Char('`') + name.replace(QLatin1Char('`'), QLatin1String("``")) + QLatin1Char('`');
}

QStringList innodbTables(TqvMySqlAdmin& mysql, const QString& database, QString* error) {
  QSqlQuery q(mysql.database());
  QStringList tables;
  if (!q.prepare(QStringLiteral("SELECT TABLE_NAME FROM information_schema.TABLES WHERE TABLE_SCHEMA = ? "
                                "AND ENGINE = 'InnoDB' AND TABLE_TYPE = 'BASE TABLE'"))) {
    *error = q.lastError().text();
    return {};
  }
  q.addBindValue(database);
  if (!q.exec()) *error = q.lastError().text();
  while (q.next()) tables << q.value(0).toString();
  return tables;
}

// Asks for each table's lock in turn on a connection of its own, whose id goes to `id` once it
// is ready; answers why it could not ask.
QString askEachTable(const TqvMySqlAccount& admin, const QString& database, const QStringList& tables, int waitSeconds,
                     std::atomic<qint64>& id) {
  TqvMySqlAdmin ask;
  if (!ask.open(admin)) return ask.lastError();
  QSqlQuery q(ask.database());
  if (!q.exec(QStringLiteral("SELECT CONNECTION_ID()")) || !q.next()) return q.lastError().text();
  if (!ask.exec(QStringLiteral("SET SESSION innodb_lock_wait_timeout = %1").arg(waitSeconds)) ||
      !ask.exec(QStringLiteral("SET SESSION lock_wait_timeout = %1").arg(waitSeconds)) ||
      !ask.exec(QStringLiteral("SET SESSION autocommit = 0")))
    return ask.lastError();
  id = q.value(0).toLongLong();
  // With autocommit off, LOCK TABLES also takes InnoDB's own lock on the table, which every
  // transaction that changed or locked a row of it blocks. A refusal after the wait is expected.
  for (const QString& table : tables) {
    ask.exec(QStringLiteral("LOCK TABLES ") + quotedName(database) + QLatin1Char('.') + quotedName(table) +
             QStringLiteral(" WRITE"));
    ask.exec(QStringLiteral("UNLOCK TABLES"));
    ask.exec(QStringLiteral("COMMIT"));
  }
  return {};
}
}  // namespace

QSet<quint64> qvDetachedTransactions(const TqvMySqlAccount& admin, bool* ok) {
  QSet<quint64> out;
  if (ok) *ok = false;
  QThread::msleep(kRefreshMs);
  TqvMySqlAdmin mysql;
  if (!mysql.open(admin)) return out;
  QSqlQuery q(mysql.database());
  if (!q.exec(QStringLiteral("SELECT trx_id FROM information_schema.INNODB_TRX "
                             "WHERE trx_mysql_thread_id = 0 AND trx_state = 'RUNNING'")))
    return out;
  while (q.next()) out.insert(q.value(0).toULongLong());
  if (ok) *ok = true;
  return out;
}

TqvTableHolders qvTableHolders(const TqvMySqlAccount& admin, const QString& database, int waitSeconds) {
  TqvTableHolders out;
  TqvMySqlAdmin watch;
  if (!watch.open(admin)) {
    out.error = watch.lastError();
    return out;
  }
  const QStringList tables = innodbTables(watch, database, &out.error);
  if (!out.error.isEmpty()) return out;

  // The asking connection runs on a thread of its own: while it waits, this one reads who blocks it.
  std::atomic<qint64> askerId{0};
  std::atomic<bool> done{false};
  QString askError;
  std::thread asker([&] {
    askError = askEachTable(admin, database, tables, waitSeconds, askerId);
    done = true;
  });
  QSqlQuery q(watch.database());
  const bool prepared = q.prepare(QStringLiteral(
      "SELECT w.blocking_trx_id, b.trx_mysql_thread_id FROM information_schema.INNODB_LOCK_WAITS w "
      "JOIN information_schema.INNODB_TRX r ON r.trx_id = w.requesting_trx_id "
      "JOIN information_schema.INNODB_TRX b ON b.trx_id = w.blocking_trx_id WHERE r.trx_mysql_thread_id = ?"));
  while (!done) {
    if (prepared && askerId != 0) {
      q.bindValue(0, qint64(askerId));
      if (q.exec()) {
        while (q.next()) (q.value(1).toLongLong() == 0 ? out.detached : out.connected).insert(q.value(0).toULongLong());
      } else {
        out.error = q.lastError().text();
      }
    }
    QThread::msleep(kRefreshMs);
  }
  asker.join();
  if (!prepared) out.error = q.lastError().text();
  if (!askError.isEmpty()) out.error = askError;
  out.ok = out.error.isEmpty();
  return out;
}
