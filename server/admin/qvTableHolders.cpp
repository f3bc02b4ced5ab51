#include "qvTableHolders.h"

#include <QMutex>
#include <QSqlError>
#include <QSqlQuery>
#include <QStringList>
#include <QThread>
#include <thread>
#include <vector>

#include "qvMySqlAdmin.h"
#include "qvSqlText.h"

namespace {
// The server fills its tables of transactions and lock waits anew only once they have not been read
// for 0.1 s: reading them more often would see the same old rows again.
constexpr int kRefreshMs = 150;
// Held tables asked at once, each on a connection of its own; more take another round each.
constexpr int kMaxAskers = 32;

QString quotedName(QString name) {
  return QLatin1Char('`') + name.replace(QLatin1Char('`'), QLatin1String("``")) + QLatin1Char('`');
}

// Every table of the database but its views: base tables, system-versioned tables, sequences.
QStringList tablesOf(TqvMySqlAdmin& mysql, const QString& database, QString* error) {
  QSqlQuery q(mysql.database());
  QStringList tables;
  if (!q.prepare(QStringLiteral("SELECT TABLE_NAME FROM information_schema.TABLES WHERE TABLE_SCHEMA = ? "
                                "AND TABLE_TYPE <> 'VIEW'"))) {
    *error = q.lastError().text();
    return {};
  }
  q.addBindValue(database);
  if (!q.exec()) *error = q.lastError().text();
  while (q.next()) tables << q.value(0).toString();
  return tables;
}

// With autocommit off, LOCK TABLES also takes InnoDB's own lock on each table, which every
// transaction that changed or locked a row of it blocks; a connection's open transaction blocks it
// already by its metadata lock. The locks are let go at once.
bool lockTables(TqvMySqlAdmin& mysql, const QString& database, const QStringList& tables) {
  QStringList names;
  for (const QString& table : tables)
    names << quotedName(database) + QLatin1Char('.') + quotedName(table) + QStringLiteral(" WRITE");
  const bool locked = mysql.exec(QStringLiteral("LOCK TABLES ") + names.join(QStringLiteral(", ")));
  mysql.exec(QStringLiteral("UNLOCK TABLES"));
  mysql.exec(QStringLiteral("COMMIT"));
  return locked;
}

bool setWaits(TqvMySqlAdmin& mysql, int seconds) {
  return mysql.exec(QStringLiteral("SET SESSION innodb_lock_wait_timeout = %1").arg(seconds)) &&
         mysql.exec(QStringLiteral("SET SESSION lock_wait_timeout = %1").arg(seconds)) &&
         mysql.exec(QStringLiteral("SET SESSION autocommit = 0"));
}

// The tables that cannot be locked without waiting: all of them in one statement first, which is
// the whole answer when nothing is held.
QStringList heldTables(TqvMySqlAdmin& mysql, const QString& database, const QStringList& tables, QString* error) {
  if (!setWaits(mysql, 0)) {
    *error = mysql.lastError();
    return {};
  }
  if (tables.isEmpty() || lockTables(mysql, database, tables)) return {};
  QStringList held;
  for (const QString& table : tables)
    if (!lockTables(mysql, database, {table})) held << table;
  return held;
}

// The asking connections of one round: each asks for its tables in turn, waiting up to
// `waitSeconds` for each, and notes its connection id once it is ready.
class TqvAskers {
public:
  TqvAskers(const TqvMySqlAccount& admin, const QString& database, const QStringList& tables, int waitSeconds) {
    const int count = int(qMin<qsizetype>(tables.size(), kMaxAskers));
    m_running = count;
    m_threads.reserve(count);
    for (int i = 0; i < count; ++i) {
      QStringList mine;
      for (qsizetype t = i; t < tables.size(); t += count) mine << tables.at(t);
      m_threads.emplace_back([=, this] {
        const QString why = ask(admin, database, mine, waitSeconds);
        QMutexLocker lock(&m_mutex);
        if (!why.isEmpty()) m_error = why;
        --m_running;
      });
    }
  }
  ~TqvAskers() {
    for (std::thread& t : m_threads) t.join();
  }
  bool running() const {
    QMutexLocker lock(&m_mutex);
    return m_running > 0;
  }
  QList<qint64> ids() const {
    QMutexLocker lock(&m_mutex);
    return m_ids;
  }
  QString error() const {
    QMutexLocker lock(&m_mutex);
    return m_error;
  }

private:
  QString ask(const TqvMySqlAccount& admin, const QString& database, const QStringList& tables, int waitSeconds) {
    TqvMySqlAdmin mysql;
    if (!mysql.open(admin)) return mysql.lastError();
    QSqlQuery q(mysql.database());
    if (!q.exec(QStringLiteral("SELECT CONNECTION_ID()")) || !q.next()) return q.lastError().text();
    if (!setWaits(mysql, waitSeconds)) return mysql.lastError();
    {
      QMutexLocker lock(&m_mutex);
      m_ids << q.value(0).toLongLong();
    }
    // A refusal after the wait is what is expected of a held table.
    for (const QString& table : tables) lockTables(mysql, database, {table});
    return {};
  }

  mutable QMutex m_mutex;
  QList<qint64> m_ids;
  QString m_error;
  int m_running = 0;
  std::vector<std::thread> m_threads;
};
}  // namespace

QHash<quint64, TqvInnoDbTransaction> qvInnoDbTransactions(const TqvMySqlAccount& admin, bool* ok) {
  QHash<quint64, TqvInnoDbTransaction> out;
  if (ok) *ok = false;
  TqvMySqlAdmin mysql;
  if (!mysql.open(admin)) return out;
  QSqlQuery q(mysql.database());
  if (!q.exec(QStringLiteral("SELECT trx_id, trx_mysql_thread_id = 0 AND trx_state = 'RUNNING' AND trx_lock_structs > 0, "
                             "CONCAT_WS('/', trx_started, trx_lock_structs, trx_rows_modified) "
                             "FROM information_schema.INNODB_TRX")))
    return out;
  while (q.next()) out.insert(q.value(0).toULongLong(), {q.value(1).toInt() == 1, q.value(2).toString()});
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
  {
    TqvMySqlAdmin first;
    if (!first.open(admin)) {
      out.error = first.lastError();
      return out;
    }
    const QStringList tables = tablesOf(first, database, &out.error);
    if (out.error.isEmpty()) out.held = heldTables(first, database, tables, &out.error);
    if (!out.error.isEmpty()) return out;
  }

  for (qsizetype from = 0; from < out.held.size() && out.error.isEmpty(); from += kMaxAskers) {
    // While the askers wait, this connection reads who blocks them.
    const TqvAskers askers(admin, database, out.held.mid(from, kMaxAskers), waitSeconds);
    QSqlQuery q(watch.database());
    while (askers.running()) {
      const QList<qint64> ids = askers.ids();
      if (!ids.isEmpty()) {
        if (q.exec(QStringLiteral(
                "SELECT w.blocking_trx_id, b.trx_mysql_thread_id FROM information_schema.INNODB_LOCK_WAITS w "
                "JOIN information_schema.INNODB_TRX r ON r.trx_id = w.requesting_trx_id "
                "JOIN information_schema.INNODB_TRX b ON b.trx_id = w.blocking_trx_id "
                "WHERE %1")
                       .arg(qvIdsIn(QStringLiteral("r.trx_mysql_thread_id"), ids)))) {
          while (q.next())
            (q.value(1).toLongLong() == 0 ? out.detached : out.connected).insert(q.value(0).toULongLong());
        } else {
          out.error = q.lastError().text();
        }
      }
      QThread::msleep(kRefreshMs);
    }
    if (out.error.isEmpty()) out.error = askers.error();
  }
  out.ok = out.error.isEmpty();
  return out;
}
