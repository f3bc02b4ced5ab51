#include "qvConnection.h"

#include <QAtomicInt>
#include <QSqlError>
#include <QSqlQuery>

namespace {
QString nextConnectionName() {
  static QAtomicInt counter;
  return QStringLiteral("qvConnection%1").arg(counter.fetchAndAddRelaxed(1) + 1);
}

void execOrThrow(QSqlDatabase db, const QString& sql) {
  QSqlQuery q(db);
  if (!q.exec(sql)) throw EDatabaseError(q.lastError().text());
}
}  // namespace

TqvConnection::TqvConnection(const QString& connectionName)
    : m_name(connectionName.isEmpty() ? nextConnectionName() : connectionName) {}

TqvConnection::~TqvConnection() {
  Close();
  if (QSqlDatabase::contains(m_name)) QSqlDatabase::removeDatabase(m_name);
}

void TqvConnection::Open(const TqvConnectionParams& params) {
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
  db.setConnectOptions(QStringLiteral("MYSQL_OPT_CONNECT_TIMEOUT=10"));
  if (!db.open()) throw EDatabaseError(db.lastError().text());
  execOrThrow(db, QStringLiteral("SET NAMES utf8mb4"));
}

void TqvConnection::Close() {
  if (!QSqlDatabase::contains(m_name)) return;
  QSqlDatabase db = QSqlDatabase::database(m_name, false);
  if (db.isOpen()) {
    if (m_inTransaction) db.rollback();
    db.close();
  }
  m_inTransaction = false;
}

bool TqvConnection::Connected() const {
  return QSqlDatabase::contains(m_name) && QSqlDatabase::database(m_name, false).isOpen();
}

QSqlDatabase TqvConnection::database() const { return QSqlDatabase::database(m_name, false); }

void TqvConnection::StartTransaction() {
  if (m_inTransaction) throw EDatabaseError(QStringLiteral("transaction already active"));
  QSqlDatabase db = database();
  if (!db.transaction()) throw EDatabaseError(db.lastError().text());
  m_inTransaction = true;
}

void TqvConnection::Commit() {
  QSqlDatabase db = database();
  if (!db.commit()) {
    const QString error = db.lastError().text();
    db.rollback();
    m_inTransaction = false;
    throw EDatabaseError(error);
  }
  m_inTransaction = false;
}

void TqvConnection::Rollback() {
  QSqlDatabase db = database();
  const bool ok = db.rollback();
  m_inTransaction = false;
  if (!ok) throw EDatabaseError(db.lastError().text());
}

TqvTransaction::TqvTransaction(TqvConnection& connection) : m_connection(connection) {
  m_connection.StartTransaction();
  m_active = true;
}

TqvTransaction::~TqvTransaction() {
  if (!m_active) return;
  try {
    m_connection.Rollback();
  } catch (...) {
    // The connection may be gone; the server rolls back an unfinished transaction itself.
  }
}

void TqvTransaction::commit() {
  if (!m_active) throw EDatabaseError(QStringLiteral("no active transaction"));
  m_active = false;
  m_connection.Commit();
}

void TqvTransaction::rollback() {
  if (!m_active) return;
  m_active = false;
  m_connection.Rollback();
}
