#pragma once
// Prepared XA transactions on the database server. The program itself never uses XA, so a prepared
// branch can only come from a set's own account (a restored file, or anyone given the set's
// password) or from another program on the same server: it outlives its connection and a restart
// of the server and keeps its InnoDB locks, so that a drop of its set waits for it.
//
// Only a set's own branches are ever rolled back. The server names no owner of a branch once its
// connection is gone, and XA RECOVER does not say which transaction a branch is; a set's branches
// are told by the locks they hold:
// - the transactions without a connection that hold the set's tables are the set's (qvTableHolders);
// - a branch that changed rows holds locks for as long as it lives and never changes; the server's
//   own background work shows as a transaction without a connection only for a moment, and is
//   waited out before anything is decided;
// - a branch that only read holds nothing and is not seen; its XA ROLLBACK answers that it is gone.
// The candidates (every branch before a delete; after a load, the branches that appeared during
// it) are rolled back only when every lasting transaction without a connection that holds any
// table is the set's or was there before the load; else nothing is rolled back and the caller
// fails, naming the candidates.
#include "qvAdminSettings.h"

#include <QString>
#include <QSet>
#include <QStringList>

class TqvMySqlAdmin;

// The prepared branches as XA identifiers in hexadecimal ("X'61',X'',1"), rebuilt from the numeric
// columns of XA RECOVER (formatID, gtrid_length, bqual_length) and the bytes of its data, which must
// add up exactly; ok false and no list (and `error`, naming the branch) when one cannot be read.
QStringList qvPreparedXa(TqvMySqlAdmin& mysql, bool* ok = nullptr, QString* error = nullptr);

struct TqvXaCleanup {
  QStringList rolledBack;  // the branches rolled back
  QStringList left;        // the candidates not rolled back while branches still hold the set's tables
  bool held = false;       // branches without a connection held the set's tables
  QString error;           // why: the server could not be asked, or branches are left; empty when none is
};

// What is known before a load: the branches, and the transactions without a connection (read
// first, so that every branch among them is among the branches).
struct TqvXaBefore {
  QStringList xids;
  QSet<quint64> detached;
};
bool qvReadXaBefore(const TqvMySqlAccount& admin, TqvXaBefore* before, QString* error);

// Rolls back the branches that hold the tables of `database` (see above): before a delete with no
// `before`; after a load with what was there before it, whose branches are never candidates.
TqvXaCleanup qvRollBackSetXa(const TqvMySqlAccount& admin, const QString& database, const TqvXaBefore& before = {});
