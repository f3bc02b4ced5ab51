#pragma once
// The account-set connection: one named QSqlDatabase (QMYSQL) with explicit transactions.
// A connection is used only on the thread that opened it.
#include "qvSettings.h"

#include <QSqlDatabase>
#include <QString>
#include <stdexcept>

// Raised by the dataset and the connection when the database refuses a statement.
class EDatabaseError : public std::runtime_error {
public:
  explicit EDatabaseError(const QString& message) : std::runtime_error(message.toStdString()) {}
  QString text() const { return QString::fromStdString(what()); }
};

struct TqvConnectionParams {
  QString host = kqvDefaultDatabaseHost;
  int port = kqvDefaultDatabasePort;
  QString user;
  QString password;
  QString database;
};

class TqvConnection {
public:
  explicit TqvConnection(const QString& connectionName = QString());
  ~TqvConnection();
  TqvConnection(const TqvConnection&) = delete;
  TqvConnection& operator=(const TqvConnection&) = delete;

  // Opens the MySQL connection (utf8mb4); throws EDatabaseError when it cannot.
  void Open(const TqvConnectionParams& params);
  void Close();
  bool Connected() const;
  QString DatabaseName() const { return m_params.database; }
  const TqvConnectionParams& Params() const { return m_params; }

  QSqlDatabase database() const;
  QString connectionName() const { return m_name; }

  // Transactions; each throws EDatabaseError when the server refuses.
  void StartTransaction();
  void Commit();
  void Rollback();
  bool InTransaction() const { return m_inTransaction; }

private:
  QString m_name;
  TqvConnectionParams m_params;
  bool m_inTransaction = false;
};

// Runs one multi-step write: begun on construction, rolled back on destruction unless commit()
// succeeded, so any failure or exception leaves the database as it was.
class TqvTransaction {
public:
  explicit TqvTransaction(TqvConnection& connection);
  ~TqvTransaction();
  TqvTransaction(const TqvTransaction&) = delete;
  TqvTransaction& operator=(const TqvTransaction&) = delete;

  void commit();
  void rollback();
  bool active() const { return m_active; }

private:
  TqvConnection& m_connection;
  bool m_active = false;
};
