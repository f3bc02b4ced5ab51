#include "qvConnection.h"

#include "qvReadSnapshot.h"

#include <QAtomicInt>
#include <QHash>
#include <QSqlDriver>
#include <QSqlError>
#include <QSqlQuery>

#include <algorithm>

namespace {
QString nextConnectionName() {
  static QAtomicInt counter;
  return QStringLiteral("qvConnection%1").arg(counter.fetchAndAddRelaxed(1) + 1);
}

// The connections of this thread that have a guard open, by driver, for helpers that see only a
// query (connections are used on one thread only).
QHash<const QSqlDriver*, TqvConnection*>& guardedConnections() {
  thread_local QHash<const QSqlDriver*, TqvConnection*> connections;
  return connections;
}

// After these the server has rolled back (or lost) the transaction, so nothing of it can be kept:
// a deadlock, a lock-wait time-out (whose statement alone the server undoes unless told otherwise;
// the rest is rolled back here so that no half of the work can be committed), a lost connection.
bool isLockConflict(const QSqlError& error) {
  const QString code = error.nativeErrorCode();
  return code == QLatin1String("1213") || code == QLatin1String("1205");
}
bool endsTransaction(const QSqlError& error) {
  const QString code = error.nativeErrorCode();
  return isLockConflict(error) || code == QLatin1String("2006") || code == QLatin1String("2013");
}

// The lock table of HoldNamedLock. A transaction cannot read a table made after it began reading
// (1412), so sets made before it existed get it when a connection opens, outside any transaction.
const QString kLockTable = QStringLiteral(
    "CREATE TABLE IF NOT EXISTS `t_qvLock` (`FName` varchar(64) NOT NULL COMMENT '锁名', PRIMARY KEY (`FName`)) "
    "ENGINE=InnoDB DEFAULT CHARSET=utf8mb4 COLLATE=utf8mb4_general_ci COMMENT='工作站之间的锁:每行一把'");

// Makes the lock row `name` where missing, on the second connection, whose statements commit at
// once. A plain read waits for no one; only a missing row is inserted.
bool ensureLockRow(TqvConnection& connection, const QString& name) {
  try {
    const QSqlDatabase second = connection.AutocommitConnection().database();
    QSqlQuery found(second);
    found.prepare(QStringLiteral("SELECT 1 FROM t_qvLock WHERE FName = ?"));
    found.addBindValue(name);
    if (!found.exec()) return false;
    if (found.next()) return true;
    QSqlQuery insert(second);
    insert.prepare(QStringLiteral("INSERT IGNORE INTO t_qvLock (FName) VALUES (?)"));
    insert.addBindValue(name);
    return insert.exec();
  } catch (const EDatabaseError&) {
    return false;
  }
}

QString guardFailedMessage(const QString& reason) {
  return reason.isEmpty() ? QStringLiteral("事务中有语句失败，已回滚。") : QStringLiteral("事务中有语句失败，已回滚：%1").arg(reason);
}
}  // namespace

TqvConnection::TqvConnection(const QString& connectionName)
    : m_name(connectionName.isEmpty() ? nextConnectionName() : connectionName) {}

TqvConnection::~TqvConnection() {
  if (!m_owned) {
    if (!m_levels.empty()) endOutermost(true);
    return;
  }
  Close();
  if (QSqlDatabase::contains(m_name)) QSqlDatabase::removeDatabase(m_name);
}

std::unique_ptr<TqvConnection> TqvConnection::Adopt(const QSqlDatabase& database) {
  auto connection = std::make_unique<TqvConnection>(database.connectionName());
  connection->m_owned = false;
  return connection;
}

void TqvConnection::Open(const TqvConnectionParams& params) {
  if (!m_owned) throw EDatabaseError(QStringLiteral("an adopted connection is opened by its owner"));
  Close();
  m_params = params;
  QSqlDatabase db = QSqlDatabase::contains(m_name) ? QSqlDatabase::database(m_name, false)
                                                    : QSqlDatabase::addDatabase(QStringLiteral("QMYSQL"), m_name);
  // "localhost" would mean the system's socket; the account sets are reached over TCP.
  db.setHostName(params.host == QLatin1String("localhost") ? QStringLiteral("127.0.0.1") : params.host);
  db.setPort(params.port);
  db.setUserName(params.user);
  db.setPassword(params.password);
  db.setDatabaseName(params.database);
  // Found rows: an UPDATE that writes equal values still counts its row, so a write by key can
  // tell "row gone" from "nothing changed".
  db.setConnectOptions(QStringLiteral("MYSQL_OPT_CONNECT_TIMEOUT=10;CLIENT_FOUND_ROWS"));
  if (!db.open()) throw EDatabaseError(db.lastError().text());
  execOrThrow(QStringLiteral("SET NAMES utf8mb4"));
  // Without the table (no database, no right to make it) a lock is refused when it is taken.
  if (!params.database.isEmpty()) QSqlQuery(db).exec(kLockTable);
}

void TqvConnection::Close() {
  m_autocommit.reset();
  if (!m_levels.empty()) endOutermost(true);
  m_statements.Clear();
  m_columns.clear();
  if (!m_owned || !QSqlDatabase::contains(m_name)) return;
  QSqlDatabase db = QSqlDatabase::database(m_name, false);
  if (db.isOpen()) db.close();
}

bool TqvConnection::Connected() const {
  return QSqlDatabase::contains(m_name) && QSqlDatabase::database(m_name, false).isOpen();
}

QSqlDatabase TqvConnection::database() const { return QSqlDatabase::database(m_name, false); }

namespace {
QString columnKey(const QString& table, const QString& column) { return (table + QLatin1Char('.') + column).toCaseFolded(); }
}  // namespace

bool TqvConnection::ColumnKnown(const QString& table, const QString& column) const {
  return m_columns.contains(columnKey(table, column));
}

void TqvConnection::NoteColumn(const QString& table, const QString& column) { m_columns.insert(columnKey(table, column)); }

void TqvConnection::execOrThrow(const QString& sql) {
  QSqlQuery q(database());
  if (!q.exec(sql)) throw EDatabaseError(q.lastError().text());
}

// ---- guard state ----

bool TqvConnection::TransactionFailed() const {
  if (m_aborted) return true;
  for (const Level& level : m_levels)
    if (level.failed) return true;
  return false;
}

void TqvConnection::CheckStatementAllowed() const {
  if (m_awaitingAnswer) throw EDatabaseError(QStringLiteral("the connection awaits the answer of a lock wait"));
  if (m_aborted) throw EDatabaseError(guardFailedMessage(m_failure));
}

void TqvConnection::NoteStatementFailure(const QSqlError& error) {
  if (m_levels.empty() || m_aborted) return;
  if (endsTransaction(error)) {
    abortTransaction(error.text());
    m_lockConflict = isLockConflict(error);
    return;
  }
  MarkFailed(error.text());
}

void TqvConnection::MarkFailed(const QString& reason) {
  if (m_levels.empty()) return;
  m_levels.back().failed = true;
  if (m_failure.isEmpty()) m_failure = reason;
}

void TqvConnection::NoteStatementFailure(const QSqlDriver* driver, const QSqlError& error) {
  if (TqvConnection* connection = guardedConnections().value(driver)) connection->NoteStatementFailure(error);
}

void TqvConnection::abortTransaction(const QString& reason) {
  m_aborted = true;
  m_failure = reason;
  for (Level& level : m_levels) level.failed = true;
  // The server may have undone only the last statement (a lock-wait time-out): undo the rest.
  database().rollback();
}

int TqvConnection::beginLevel() {
  if (m_aborted) throw EDatabaseError(guardFailedMessage(m_failure));
  // Its BEGIN would end the read's transaction, and the rest of the read would see other commits.
  if (qvInReadSnapshot(*this)) throw EDatabaseError(QStringLiteral("a write cannot begin inside a consistent read"));
  QSqlDatabase db = database();
  if (m_levels.empty()) {
    if (!db.transaction()) throw EDatabaseError(db.lastError().text());
    m_failure.clear();
    m_levels.push_back({});
    guardedConnections().insert(db.driver(), this);
    return 0;
  }
  const QString savepoint = QStringLiteral("qv_guard_%1").arg(m_levels.size());
  QSqlQuery q(db);
  if (!q.exec(QStringLiteral("SAVEPOINT ") + savepoint)) {
    NoteStatementFailure(q.lastError());
    throw EDatabaseError(q.lastError().text());
  }
  m_levels.push_back({savepoint, false});
  return int(m_levels.size()) - 1;
}

void TqvConnection::endOutermost(bool rollBack) {
  QSqlDatabase db = database();
  if (rollBack && !m_aborted && db.isOpen()) db.rollback();
  // After a lost connection or a deadlock nothing kept is trusted.
  if (m_aborted) m_statements.Clear();
  else m_statements.EndTransaction();
  m_namedLocks.clear();  // their rows' locks went with the transaction
  guardedConnections().remove(db.driver());
  m_levels.clear();
  m_aborted = false;
  m_lockConflict = false;
}

void TqvConnection::commitLevel(int level) {
  if (level != int(m_levels.size()) - 1) throw EDatabaseError(QStringLiteral("transaction guards must end innermost first"));
  const bool failed = m_aborted || m_levels[level].failed;
  if (failed) {
    const QString reason = m_failure;
    rollbackLevel(level, true);
    throw EDatabaseError(guardFailedMessage(reason));
  }
  QSqlDatabase db = database();
  if (level == 0) {
    if (!db.commit()) {
      const QString error = db.lastError().text();
      endOutermost(true);
      throw EDatabaseError(error);
    }
    endOutermost(false);
    return;
  }
  QSqlQuery q(db);
  if (!q.exec(QStringLiteral("RELEASE SAVEPOINT ") + m_levels[level].savepoint)) {
    const QSqlError error = q.lastError();
    m_levels.pop_back();
    NoteStatementFailure(error);
    MarkFailed(error.text());
    throw EDatabaseError(error.text());
  }
  m_levels.pop_back();
}

void TqvConnection::rollbackLevel(int level, bool failEnclosing) {
  if (level != int(m_levels.size()) - 1) throw EDatabaseError(QStringLiteral("transaction guards must end innermost first"));
  if (level == 0) {
    endOutermost(true);
    return;
  }
  const QString savepoint = m_levels[level].savepoint;
  m_levels.pop_back();
  if (m_aborted) return;  // the server already undid everything; the enclosing guards stay failed
  QSqlQuery q(database());
  if (!q.exec(QStringLiteral("ROLLBACK TO SAVEPOINT ") + savepoint) ||
      !q.exec(QStringLiteral("RELEASE SAVEPOINT ") + savepoint)) {
    const QSqlError error = q.lastError();
    NoteStatementFailure(error);
    MarkFailed(error.text());
    throw EDatabaseError(error.text());
  }
  if (failEnclosing) MarkFailed(m_failure.isEmpty() ? QStringLiteral("a nested part was left unfinished") : m_failure);
  else if (!TransactionFailed()) m_failure.clear();
}

// ---- helpers that need more than the one connection ----

TqvConnection& TqvConnection::AutocommitConnection() {
  if (!m_owned) throw EDatabaseError(QStringLiteral("an adopted connection has no second connection"));
  if (!m_autocommit || !m_autocommit->Connected()) {
    auto second = std::make_unique<TqvConnection>(m_name + QStringLiteral("-autocommit"));
    second->Open(m_params);
    m_autocommit = std::move(second);
  }
  return *m_autocommit;
}

// The "named lock" is the row `name` of the account set's lock table t_qvLock (the row made where
// missing), locked FOR UPDATE until the outermost guard ends. It lives in the set's own
// database, so only the set's own connections meet on it: a named lock of the server (GET_LOCK) could
// be held by any account on the server.
bool TqvConnection::HoldNamedLock(const QString& name, int timeoutSeconds) {
  if (!InTransaction()) return false;
  if (m_namedLocks.contains(name)) return true;
  if (!ensureLockRow(*this, name)) {
    MarkFailed(QStringLiteral("lock row %1 not made").arg(name));
    return false;
  }
  // The wait is the caller's, whatever the session's own lock wait is.
  QSqlQuery q(database());
  q.prepare(QStringLiteral("SET STATEMENT innodb_lock_wait_timeout=%1 FOR "
                           "SELECT FName FROM t_qvLock WHERE FName = ? FOR UPDATE")
                .arg(std::max(0, timeoutSeconds)));
  q.addBindValue(name);
  if (!q.exec()) {
    NoteStatementFailure(q.lastError());
    return false;
  }
  if (!q.next()) {
    MarkFailed(QStringLiteral("lock row %1 missing").arg(name));
    return false;
  }
  m_namedLocks << name;
  return true;
}

bool TqvConnection::MakeLockRow(const QString& name) { return ensureLockRow(*this, name); }

// ---- the guard ----

TqvTransaction::TqvTransaction(TqvConnection& connection) : m_connection(connection) {
  m_level = m_connection.beginLevel();
  m_active = true;
}

TqvTransaction::~TqvTransaction() {
  if (!m_active) return;
  try {
    m_connection.rollbackLevel(m_level, true);
  } catch (...) {
    // The connection may be gone; the server rolls back an unfinished transaction itself.
  }
}

bool TqvTransaction::failed() const {
  if (!m_active) return false;
  if (m_connection.m_aborted) return true;
  for (size_t i = size_t(m_level); i < m_connection.m_levels.size(); ++i)
    if (m_connection.m_levels[i].failed) return true;
  return false;
}

void TqvTransaction::commit() {
  if (!m_active) throw EDatabaseError(QStringLiteral("no active transaction"));
  m_active = false;
  m_connection.commitLevel(m_level);
}

void TqvTransaction::rollback() {
  if (!m_active) return;
  m_active = false;
  m_connection.rollbackLevel(m_level, false);
}
