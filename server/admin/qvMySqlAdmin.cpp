/*
 * Keeps one QMYSQL connection per object in Qt's registry of named connections and stores only the
 * name, so the connection is looked up afresh for every use. Statements need a successful open()
 * first and otherwise fail with "not connected". Failures are answered by a flag, with their text
 * kept in m_error until a later failure or open() replaces it.
 */
#include "qvMySqlAdmin.h"

#include <QAtomicInteger>
#include <QSqlError>
#include <QSqlQuery>

namespace {
// Shared by all objects and atomic, so no two get the same name, even across threads; the first is
// qvServerAdmin_1.
QAtomicInteger<quint64> s_counter;
}

TqvMySqlAdmin::TqvMySqlAdmin() : m_name(QStringLiteral("qvServerAdmin_%1").arg(++s_counter)) {}

TqvMySqlAdmin::~TqvMySqlAdmin() {
  close();
}

bool TqvMySqlAdmin::open(const TqvAdminSettings& settings, const QString& database, int timeoutSeconds) {
  return open(settings.adminAccount(), database, timeoutSeconds);
}

bool TqvMySqlAdmin::open(const TqvMySqlAccount& account, const QString& database, int timeoutSeconds) {
  return open(account.host, account.port, account.user, account.password, database, timeoutSeconds);
}

bool TqvMySqlAdmin::open(const QString& host, int port, const QString& user, const QString& password,
                         const QString& database, int timeoutSeconds) {
  close();
  m_error.clear();
  {
    // This handle must be gone before close() below, since removeDatabase() expects no copy of the
    // connection in use; hence the inner block.
    QSqlDatabase db = QSqlDatabase::addDatabase(QStringLiteral("QMYSQL"), m_name);
    db.setHostName(host);
    db.setPort(port);
    db.setUserName(user);
    db.setPassword(password);
    if (!database.isEmpty()) db.setDatabaseName(database);
    db.setConnectOptions(QStringLiteral("MYSQL_OPT_CONNECT_TIMEOUT=%1").arg(timeoutSeconds));
    if (db.open()) {
      QSqlQuery(db).exec(QStringLiteral("SET NAMES utf8mb4"));
      return true;
    }
    m_error = db.lastError().text();
  }
  close();
  return false;
}

void TqvMySqlAdmin::close() {
  // Makes a repeated close harmless, such as the destructor's after a failed open().
  if (!QSqlDatabase::contains(m_name)) return;
  {
    // With false, a connection that is not open is not opened just to be closed.
    QSqlDatabase db = QSqlDatabase::database(m_name, false);
    db.close();
  }
  QSqlDatabase::removeDatabase(m_name);
}

bool TqvMySqlAdmin::isOpen() const {
  return QSqlDatabase::contains(m_name) && QSqlDatabase::database(m_name, false).isOpen();
}

// The caller must drop this handle, and queries made on it, before close() or the object's end.
QSqlDatabase TqvMySqlAdmin::database() const { return QSqlDatabase::database(m_name, false); }

bool TqvMySqlAdmin::exec(const QString& sql, const QVariantList& params) {
  if (!isOpen()) {
    m_error = QStringLiteral("not connected");
    return false;
  }
  QSqlQuery query(database());
  bool ok;
  // Without values the text is sent directly, as the server cannot prepare every kind of
  // statement.
  if (params.isEmpty()) {
    ok = query.exec(sql);
  } else {
    ok = query.prepare(sql);
    if (ok) {
      for (const QVariant& value : params) query.addBindValue(value);
      ok = query.exec();
    }
  }
  m_errorCode = ok ? QString() : query.lastError().nativeErrorCode();
  if (!ok) m_error = query.lastError().text();
  return ok;
}

QStringList TqvMySqlAdmin::databases(bool* ok) {
  QStringList names;
  bool good = isOpen();
  if (good) {
    QSqlQuery query(database());
    good = query.exec(QStringLiteral("show databases"));
    if (good)
      while (query.next()) names << query.value(0).toString();
    else
      m_error = query.lastError().text();
  } else {
    m_error = QStringLiteral("not connected");
  }
  if (ok) *ok = good;
  return names;
}

bool TqvMySqlAdmin::databaseExists(const QString& name, bool* ok) {
  // A failed listing also answers false; only `ok` tells it from a missing database.
  const QStringList names = databases(ok);
  return names.contains(name, Qt::CaseInsensitive);
}

bool TqvMySqlAdmin::tableExists(const QString& schema, const QString& table, bool* ok) {
  bool good = isOpen();
  bool found = false;
  if (good) {
    QSqlQuery query(database());
    good = query.prepare(QStringLiteral(
               "select count(*) from INFORMATION_SCHEMA.TABLES where lower(TABLE_NAME) = lower(?) and lower(TABLE_SCHEMA) = lower(?)"));
    if (good) {
      query.addBindValue(table);
      query.addBindValue(schema);
      // count(*) yields a row even for no match, so a missing row is an error and 0 means no such
      // table.
      good = query.exec() && query.next();
      if (good) found = query.value(0).toLongLong() > 0;
    }
    if (!good) m_error = query.lastError().text();
  } else {
    m_error = QStringLiteral("not connected");
  }
  if (ok) *ok = good;
  return found;
}
