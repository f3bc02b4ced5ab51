#pragma once
// Prepared XA transactions on the database server. The program itself never uses XA, so a prepared
// branch can only come from a set's own account (a restored file, or anyone given the set's
// password) or from another program on the same server: it outlives its connection and a restart
// of the server and keeps its InnoDB locks, so that a drop of its set waits for it.
//
// A delete or a load rolls back by itself only branches it knows to be the set's. The server names
// no owner of a branch once its connection is gone, and XA RECOVER does not say which transaction a
// branch is; a set's branches are told by the locks they hold:
// - the candidates are every branch before a delete, and after a load the branches that appeared
//   during it; nothing is done when there are none;
// - the set's branches are the transactions without a connection that hold its tables (qvTableHolders)
//   and last (the server's own background work shows the same way for a moment); when there are
//   none, nothing is rolled back: a branch that only read holds nothing and stands in no drop's way;
// - when there are as many of them as candidates, every candidate is the set's, and all are rolled
//   back. More candidates leave doubt: another's branch, one that only read (which shows nowhere:
//   its own XA COMMIT or ROLLBACK is all it waits for), one still on its connection. Then nothing
//   is rolled back, unless the others end within a second; the caller names the candidates in
//   doubt, and the administrator may roll back those that are the set's, each named
//   (qvRollBackNamedXa).
#include "qvAdminSettings.h"

#include <QSet>
#include <QString>
#include <QStringList>

class TqvMySqlAdmin;

// The prepared branches as XA identifiers in hexadecimal ("X'61',X'',1"), rebuilt from the numeric
// columns of XA RECOVER (formatID, gtrid_length, bqual_length) and the bytes of its data, which must
// add up exactly; ok false and no list (and `error`, naming the branch) when one cannot be read.
QStringList qvPreparedXa(TqvMySqlAdmin& mysql, bool* ok = nullptr, QString* error = nullptr);

struct TqvXaCleanup {
  QStringList rolledBack;  // the branches rolled back
  QStringList left;        // the candidates not rolled back while branches still hold the set's tables
  QStringList doubtful;    // the candidates when the counts leave doubt which are the set's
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

// Rolls back the branches of `xids` that XA RECOVER still lists (an administrator's choice among
// the branches in doubt); the others are skipped. A branch that only read answers that it is gone
// (1402), which ends it too.
TqvXaCleanup qvRollBackNamedXa(const TqvMySqlAccount& admin, const QStringList& xids);
