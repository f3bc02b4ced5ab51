#pragma once
// Prepared XA transactions on the database server. The program itself never uses XA, so a prepared
// branch can only come from a set's own account (a restored file, or anyone given the set's
// password) or from another program on the same server: it outlives its connection and a restart
// of the server and keeps its InnoDB locks, so that a drop of its set waits for it.
//
// Only a set's own branches are ever rolled back. The server names no owner of a branch once its
// connection is gone, and XA RECOVER does not say which transaction a branch is; a set's branches
// are told by the locks they hold:
// - the candidates are every branch before a delete, and after a load the branches that appeared
//   during it; nothing is done when there are none;
// - the transactions without a connection that hold the set's tables are the set's (qvTableHolders);
//   when there are none, nothing is rolled back;
// - any other transaction without a connection that holds locks (but one there before the load,
//   whose branch is no candidate), was there as it is when the
//   candidates had been read (a candidate was prepared by then, and a prepared branch never
//   changes) and is still there a second later is a branch elsewhere that may be a candidate:
//   then nothing is rolled back and the caller fails, naming the candidates. The server's own
//   background work (statistics, other connections' dictionary changes), which shows the same way
//   for a moment, has ended by then; what appeared later is no candidate's and does not matter;
// - else the candidates are rolled back until no transaction without a connection holds the
//   set's tables. A branch that only read holds nothing and is seen nowhere: its XA ROLLBACK
//   answers that it is gone (1402), which is all that was asked. A branch still attached to a
//   live connection is refused (1397) and left to it.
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
