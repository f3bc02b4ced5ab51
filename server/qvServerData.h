#pragma once
// The server's settings store data.db (SQLite) and its statement helpers and text log.
//
// data.db lives in the program folder (qvProgramFolder()) and is created with mode 0600. Every
// thread that runs statements uses its own connection to the file (Connection()); the main
// thread's connection is opened by InitLocalStore. The helpers never raise: OpenSQLData answers
// the record count or -1, ExecSQLData true or false, and a failure goes to the text log as the
// statement text (values are bound, so no value appears), " ||" and the error message.
//
// The text log "log/yyyymmdd.txt" (lines "yyyy-mm-dd hh:mm:ss : text") is written only when IsWriteLog is
// on; start-up switches it on exactly when the folder "log" existed at that moment.
#include <QMutex>
#include <QObject>
#include <QSqlDatabase>
#include <QSqlError>
#include <QSqlQuery>
#include <QString>
#include <QVariantMap>

#include <atomic>
#include <functional>
#include <stdexcept>

// The settings file cannot be opened: the server cannot run without it.
class EServerStoreError : public std::runtime_error {
public:
  explicit EServerStoreError(const QString& message) : std::runtime_error(message.toStdString()) {}
};

// What InitLocalStore found.
struct TqvLocalStoreInfo {
  bool FirstStart = false;       // t_ServerLogin was created by this start
  int IsActiveRemoteAddr = 0;    // t_RemoteAddr.IsAcitve not 0
  QString RemoteAddr;            // t_RemoteAddr.Address
  bool WorkSetRegistered = false;
};

class TServerDataModule : public QObject {
  Q_OBJECT

public:
  explicit TServerDataModule(QObject* parent = nullptr);
  ~TServerDataModule() override;

  // The file the store lives in.
  static QString DataFile();

  std::atomic<bool> IsWriteLog{false};

  // The calling thread's connection to data.db, opened on first use.
  QSqlDatabase Connection();
  // Closes and forgets the calling thread's connection (connection threads call it at their end;
  // no query of it may be alive).
  void CloseThreadConnection();

  // Opens the statement with its bound values (":name" -> value). Answers the number of records
  // (the query stands before the first one) or -1 on a blank statement (query untouched) or an error.
  int OpenSQLData(QSqlQuery& query, const QString& sql, const QVariantMap& params = {});
  // Executes the statement with its bound values; answers true on success.
  bool ExecSQLData(QSqlQuery& query, const QString& sql, const QVariantMap& params = {});

  // Appends "yyyy-mm-dd hh:mm:ss : text" to log/yyyymmdd.txt when IsWriteLog is on.
  void WriteLog(const QString& text);
  // The same whether IsWriteLog is on or not, for what must never go unseen (automatic backups).
  // The folder log/ is made (owner only) when it is missing.
  void WriteLogAlways(const QString& text);

  // Opens data.db and creates what is missing: t_Port (1566), t_ServerLogin (0, the first start;
  // counted up at every later start), t_Error (0), t_RemoteAddr (0, null), t_ServerList; keeps the
  // work set's ServerName equal to hostName. All of that runs in one transaction guard: it
  // completes whole or leaves the file as it was. On the first start without a registered work set
  // it then runs createWorkDatabase (when given) and sets t_Error to 1 when that answers false.
  // Throws EServerStoreError when the file cannot be opened or the seeding fails.
  TqvLocalStoreInfo InitLocalStore(const QString& hostName, const std::function<bool()>& createWorkDatabase = {});

  // A table of data.db exists.
  bool TableExists(const QString& table);

private:
  QString connectionName() const;
  void seedLocalStore(const QString& hostName, TqvLocalStoreInfo& info);
  bool logFailure(const QSqlQuery& query, const QString& sql, const QSqlError& error);

  QString m_id;
  QMutex m_logLock;
};
