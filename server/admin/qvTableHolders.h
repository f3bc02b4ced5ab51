#pragma once
// The InnoDB transactions that hold locks on a database's tables. The server lists a lock only
// while someone waits for it, so each table is asked for a moment for an exclusive lock on a
// connection of its own, and the transactions that block it are read meanwhile.
#include <QSet>
#include <QString>

#include "qvAdminSettings.h"

struct TqvTableHolders {
  bool ok = false;
  QString error;
  QSet<quint64> detached;   // transactions without a connection (prepared XA branches)
  QSet<quint64> connected;  // transactions of live connections
};

// Every table of `database` is asked for its lock for up to `waitSeconds`; a table a connection
// holds only through its metadata lock (a transaction that merely read it) is not seen.
TqvTableHolders qvTableHolders(const TqvMySqlAccount& admin, const QString& database, int waitSeconds = 1);

// The InnoDB transactions without a connection on the whole server: prepared XA branches whose
// connection ended. Empty with `ok` false when they cannot be read.
QSet<quint64> qvDetachedTransactions(const TqvMySqlAccount& admin, bool* ok = nullptr);
