#pragma once
// A connection of the server's own to the MySQL server with the administrator account (or any
// other account), opened for one piece of work and closed with the object. Statements carry values
// as bound parameters; database and account names come only from qvAccountSetNames' checks.
#include "qvAdminSettings.h"

#include <QSqlDatabase>
#include <QString>
#include <QStringList>
#include <QVariantList>

class TqvMySqlAdmin {
public:
  TqvMySqlAdmin();
  ~TqvMySqlAdmin();
  TqvMySqlAdmin(const TqvMySqlAdmin&) = delete;
  TqvMySqlAdmin& operator=(const TqvMySqlAdmin&) = delete;

  // Connects as the administrator of `settings` to `database` (none when empty).
  bool open(const TqvAdminSettings& settings, const QString& database = QString(), int timeoutSeconds = 10);
  bool open(const TqvMySqlAccount& account, const QString& database = QString(), int timeoutSeconds = 10);
  // Connects with an explicit account.
  bool open(const QString& host, int port, const QString& user, const QString& password,
            const QString& database, int timeoutSeconds);
  void close();
  bool isOpen() const;
  QString lastError() const { return m_error; }
  // The server's number of the last error ("1205" for a lock-wait time-out); empty when none.
  QString lastErrorCode() const { return m_errorCode; }

  // Runs one statement with positional parameters; false (and lastError) on failure.
  bool exec(const QString& sql, const QVariantList& params = {});
  // The names of all databases ("show databases"); empty with lastError on failure.
  QStringList databases(bool* ok = nullptr);
  // Whether a database of that name exists, compared without regard to case.
  bool databaseExists(const QString& name, bool* ok = nullptr);
  // Whether `schema` holds a table named `table` (asked of INFORMATION_SCHEMA).
  bool tableExists(const QString& schema, const QString& table, bool* ok = nullptr);

  QSqlDatabase database() const;

private:
  QString m_name;
  QString m_error;
  QString m_errorCode;
};
