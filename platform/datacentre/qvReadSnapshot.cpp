#include "qvReadSnapshot.h"

#include <QSet>
#include <QSqlError>
#include <QSqlQuery>

namespace {
// The connections of this thread with a read open (a connection is used on one thread only).
QSet<const TqvConnection*>& reading() {
  thread_local QSet<const TqvConnection*> connections;
  return connections;
}
}  // namespace

bool qvInReadSnapshot(const TqvConnection& connection) { return reading().contains(&connection); }

TqvReadSnapshot::TqvReadSnapshot(TqvConnection& connection, TqvReadKind kind) : m_connection(connection) {
  if (m_connection.TransactionDepth() > 0 || qvInReadSnapshot(m_connection)) return;
  QSqlQuery q(m_connection.database());
  // A snapshot holds for the whole transaction only under REPEATABLE READ, whatever the server's
  // default; only READ COMMITTED reads the sources of INSERT … SELECT without locks. The level
  // applies to the next transaction alone.
  const bool unlocked = kind == TqvReadKind::Unlocked;
  if (!q.exec(unlocked ? QStringLiteral("SET TRANSACTION ISOLATION LEVEL READ COMMITTED")
                       : QStringLiteral("SET TRANSACTION ISOLATION LEVEL REPEATABLE READ")) ||
      !q.exec(unlocked ? QStringLiteral("START TRANSACTION") : QStringLiteral("START TRANSACTION WITH CONSISTENT SNAPSHOT")))
    throw EDatabaseError(q.lastError().text());
  reading().insert(&m_connection);
  m_owns = true;
}

TqvReadSnapshot::~TqvReadSnapshot() {
  if (!m_owns) return;
  reading().remove(&m_connection);
  // The connection may be gone; the server then ends the transaction itself.
  if (m_connection.Connected()) QSqlQuery(m_connection.database()).exec(QStringLiteral("ROLLBACK"));
}
