#pragma once
// Prepared XA transactions on the database server. The program itself never uses XA, so a prepared
// branch can only come from a set's own account (a restored file, or anyone given the set's
// password): it outlives its connection and a restart of the server and keeps its locks, so that a
// drop of its set waits for it. The administration lists the branches before a load, rolls back
// every new one after it, and rolls back all of them before a set is deleted.
#include "qvAdminSettings.h"

#include <QString>
#include <QStringList>

class TqvMySqlAdmin;

// The prepared branches as XA identifiers in hexadecimal ("X'61',X'',1"), built from what the
// server lists, never its text; ok false (and `error`) when they cannot be read.
QStringList qvPreparedXa(TqvMySqlAdmin& mysql, bool* ok = nullptr, QString* error = nullptr);

struct TqvXaCleanup {
  QStringList rolledBack;  // the branches rolled back
  QStringList left;        // branches outside `keep` that could not be rolled back (their connection is still there)
  QString error;           // why: the server could not be asked, or the last refusal; empty when none is left
};

// Rolls back every prepared branch not in `keep`, as the administrator. A branch whose connection
// is still ending cannot be rolled back yet: the work is repeated for up to `waitMs`.
TqvXaCleanup qvRollBackPreparedXa(const TqvMySqlAccount& admin, const QStringList& keep, int waitMs);
