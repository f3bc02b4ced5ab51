#pragma once
// The account-set connection: one named QSqlDatabase (QMYSQL) with guarded transactions
// (TqvTransaction). A connection is used only on the thread that opened it. The server's SQLite
// store uses the same guard on its own connections through Adopt.
#include "qvSettings.h"
#include "qvStatementCache.h"

#include <QSet>
#include <QSqlDatabase>
#include <QString>
#include <QStringList>
#include <memory>
#include <stdexcept>
#include <vector>

class QSqlDriver;
class QSqlError;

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

  // Guards for a connection someone else opened and owns (the server's SQLite store): Close and
  // the destructor leave it open and registered.
  static std::unique_ptr<TqvConnection> Adopt(const QSqlDatabase& database);

  // Opens the MySQL connection (utf8mb4, found-rows counts); throws EDatabaseError when it cannot.
  void Open(const TqvConnectionParams& params);
  void Close();
  bool Connected() const;
  QString DatabaseName() const { return m_params.database; }
  const TqvConnectionParams& Params() const { return m_params; }

  QSqlDatabase database() const;
  QString connectionName() const { return m_name; }

  // True while a guard is open and the server still holds its transaction (false again once a
  // deadlock or lock-wait time-out ended it, even before the guard goes).
  bool InTransaction() const { return !m_levels.empty() && !m_aborted; }
  int TransactionDepth() const { return int(m_levels.size()); }
  // A statement failed inside the open guard (or the server ended its transaction).
  bool TransactionFailed() const;
  bool TransactionAborted() const { return m_aborted; }
  // The open guard's transaction ended on a deadlock or a lock-wait time-out: another connection
  // held what it needed (not a lost connection or a refused statement).
  bool LockConflict() const { return m_aborted && m_lockConflict; }
  QString FailureText() const { return m_failure; }

  // For code that runs statements on database() itself (the dataset does this for every
  // statement): CheckStatementAllowed throws when the server already ended the open guard's
  // transaction, so nothing runs half in autocommit, and while a lock wait (qvLockWait.h) has its
  // statement at the server, so that nothing its window's events run mixes into that statement's
  // answer; NoteStatementFailure fails the innermost
  // guard, and ends the whole transaction on a deadlock, lock-wait time-out or lost connection.
  void CheckStatementAllowed() const;
  void NoteStatementFailure(const QSqlError& error);
  // A failure that is no statement error (a helper that answered a key of 0).
  void MarkFailed(const QString& reason);
  // Set while a lock wait's statement awaits the server's answer.
  void SetAwaitingAnswer(bool awaiting) { m_awaitingAnswer = awaiting; }
  // The prepared statements kept for reuse (qvStatementCache.h); null for an adopted connection
  // and while the server has ended the open guard's transaction.
  TqvStatementCache* KeptStatements() { return m_owned && !m_aborted ? &m_statements : nullptr; }
  // The same for helpers that hold only a query: finds the guarded connection of that driver on
  // this thread; does nothing when none is open.
  static void NoteStatementFailure(const QSqlDriver* driver, const QSqlError& error);

  // A second connection to the same MySQL database, opened on first use, whose statements commit
  // at once: key counters, and reads of the newest committed rows while this one holds a
  // transaction. Throws EDatabaseError for an adopted connection or when it cannot open.
  TqvConnection& AutocommitConnection();

  // Takes the named lock `name` inside an open guard: the row of that name in the account set's
  // lock table t_qvLock, locked FOR UPDATE, so that no account of another set can hold it (a
  // server-wide GET_LOCK could be). It is held until the outermost guard ends. False when no guard
  // is open, the wait timed out or a statement failed (the guard is then failed).
  bool HoldNamedLock(const QString& name, int timeoutSeconds);
  // Makes the row `name` of the lock table where it is missing (committed at once, on the second
  // connection), for a caller that locks it its own way. False when it could not.
  bool MakeLockRow(const QString& name);

  // The columns found in the account set's tables while this connection is open, so that a
  // save asks for each one once: upgrades and cost runs add columns and none drops one. Only a
  // column found is kept (one missing may be added by another workstation at any time); a
  // statement that finds a kept column gone (a set restored from an older backup) forgets them
  // all. Forgotten when the connection opens or closes.
  bool ColumnKnown(const QString& table, const QString& column) const;
  void NoteColumn(const QString& table, const QString& column);
  void ForgetColumns() { m_columns.clear(); }

private:
  friend class TqvTransaction;
  struct Level {
    QString savepoint;  // empty for the outermost level
    bool failed = false;
  };
  // The guard's steps; each throws EDatabaseError when the server refuses.
  int beginLevel();
  void commitLevel(int level);
  void rollbackLevel(int level, bool failEnclosing);
  void abortTransaction(const QString& reason);
  void endOutermost(bool rollBack);
  void execOrThrow(const QString& sql);

  QString m_name;
  bool m_owned = true;
  TqvConnectionParams m_params;
  std::vector<Level> m_levels;
  bool m_aborted = false;
  bool m_lockConflict = false;
  bool m_awaitingAnswer = false;
  QString m_failure;
  QStringList m_namedLocks;
  TqvStatementCache m_statements;
  QSet<QString> m_columns;  // "table.column", folded
  std::unique_ptr<TqvConnection> m_autocommit;
};

// Runs one multi-step write. The outermost guard of a connection begins a transaction and
// commits it; a guard made while another is open is a savepoint inside it. Any statement that
// fails inside a guard fails it (fail closed): commit() then rolls it back and throws.
//
//   TqvTransaction save(*connection);      // BEGIN
//   { TqvTransaction line(*connection);    // SAVEPOINT
//     ...; line.rollback(); }              // undo this part alone, the outer goes on
//   save.commit();                         // COMMIT, or throws when anything failed
//
// A guard left without commit() or rollback() (early return, exception) rolls back its own
// part, and a nested one fails the guard around it as well.
class TqvTransaction {
public:
  explicit TqvTransaction(TqvConnection& connection);
  ~TqvTransaction();
  TqvTransaction(const TqvTransaction&) = delete;
  TqvTransaction& operator=(const TqvTransaction&) = delete;

  // Outermost: COMMIT; nested: RELEASE of the savepoint. Throws EDatabaseError without
  // committing when this guard failed (its part is rolled back, and a nested guard's failure
  // then fails the guard around it too).
  void commit();
  // Outermost: ROLLBACK. Nested: back to the savepoint; the guard around it goes on unfailed,
  // unless the server had already ended the whole transaction.
  void rollback();
  bool active() const { return m_active; }
  bool nested() const { return m_level > 0; }
  bool failed() const;

private:
  TqvConnection& m_connection;
  int m_level = -1;
  bool m_active = false;
};
