#pragma once
// Prepared XA transactions on the database server. The program itself never uses XA, so a prepared
// branch can only come from a set's own account (a restored file, or anyone given the set's
// password) or from another program on the same server: it outlives its connection and a restart
// of the server and keeps its InnoDB locks, so that a drop of its set waits for it.
//
// Only a set's own branches are ever rolled back. The server names no owner of a branch once its
// connection is gone, so a set's branches are told by what is known of them:
// - a load's branches are those that appear while the load runs (the branches before it are noted,
//   and the load's account is new and used by nothing else);
// - before a delete, the branches that hold the set's tables (qvTableHolders). XA RECOVER does not
//   say which transaction a branch is, so they are rolled back only when every branch without a
//   connection that holds any table holds the set's; when others hold tables elsewhere too, nothing
//   is rolled back and the delete fails, naming the branches.
#include "qvAdminSettings.h"

#include <QString>
#include <QStringList>

class TqvMySqlAdmin;

// The prepared branches as XA identifiers in hexadecimal ("X'61',X'',1"), rebuilt from the numeric
// columns of XA RECOVER (formatID, gtrid_length, bqual_length) and the bytes of its data, which must
// add up exactly; ok false and no list (and `error`, naming the branch) when one cannot be read.
QStringList qvPreparedXa(TqvMySqlAdmin& mysql, bool* ok = nullptr, QString* error = nullptr);

struct TqvXaCleanup {
  QStringList rolledBack;  // the branches rolled back
  QStringList left;        // the set's branches that could not be rolled back
  QString error;           // why: the server could not be asked, or the last refusal; empty when none is left
};

// After a load: rolls back every prepared branch not in `keep`, as the administrator. A branch
// whose connection is still ending cannot be rolled back yet: the work is repeated for up to `waitMs`.
TqvXaCleanup qvRollBackPreparedXa(const TqvMySqlAccount& admin, const QStringList& keep, int waitMs);

// Before `database` is dropped: rolls back the prepared branches that hold its tables (see above).
TqvXaCleanup qvRollBackDatabaseXa(const TqvMySqlAccount& admin, const QString& database);
