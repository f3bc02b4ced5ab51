#pragma once
// The InnoDB transactions that hold locks on a database's tables. The server lists a lock only
// while someone waits for it: the tables are first asked for their locks without waiting, and each
// table that is held is then asked for a moment on a connection of its own, all at once, while the
// transactions that block them are read.
#include <QHash>
#include <QSet>
#include <QString>
#include <QStringList>

#include "qvAdminSettings.h"

struct TqvTableHolders {
  bool ok = false;
  QString error;
  QStringList held;         // the tables that could not be locked at once
  QSet<quint64> detached;   // transactions without a connection (prepared XA branches)
  QSet<quint64> connected;  // transactions of live connections
};

// Every table of `database`, whatever its type (views excepted), is asked for its lock; those
// held are asked again for up to `waitSeconds`, together, so the whole probe waits about once.
// A table a live connection holds through its metadata lock for longer than that shows no
// InnoDB holder.
TqvTableHolders qvTableHolders(const TqvMySqlAccount& admin, const QString& database, int waitSeconds = 1);

// One InnoDB transaction as the server shows it.
struct TqvInnoDbTransaction {
  // Without a connection and holding locks: a prepared XA branch whose connection ended, or the
  // server's own background work (statistics, dictionary changes), which lasts a moment only.
  bool detached = false;
  // What a prepared branch never changes: its start, its lock structures, its changed rows.
  QString state;
};

// Every InnoDB transaction on the server by its id. The server renews what it shows at most every
// 0.1 s. Empty with `ok` false when they cannot be read.
QHash<quint64, TqvInnoDbTransaction> qvInnoDbTransactions(const TqvMySqlAccount& admin, bool* ok = nullptr);
