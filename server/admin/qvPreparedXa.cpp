#include "qvPreparedXa.h"

#include "qvMySqlAdmin.h"
#include "qvTableHolders.h"

#include <QByteArrayList>
#include <QElapsedTimer>
#include <QHash>
#include <QSqlError>
#include <QSqlQuery>
#include <QThread>

namespace {
// XA ROLLBACK of a branch that is still attached to a live connection (someone else's).
const QString kAttachedXid = QStringLiteral("1397");
// XA ROLLBACK of a branch that only read: InnoDB kept nothing of it, and the rollback ends it.
const QString kReadOnlyXid = QStringLiteral("1402");
const QString kUnreadable = QStringLiteral("the transactions without a connection cannot be read");

// How long a transaction without a connection that may be a candidate branch of others is waited
// for to end: the server's own work ends sooner, a branch never does.
constexpr qint64 kLastingMs = 1000;
// The server renews what it shows of its transactions only once they have not been read for 0.1 s.
constexpr int kRefreshMs = 150;

using TqvTransactions = QHash<quint64, TqvInnoDbTransaction>;

// The transactions now, read once the server has renewed them.
bool readTransactions(const TqvMySqlAccount& admin, TqvTransactions* out) {
  QThread::msleep(kRefreshMs);
  bool ok = false;
  *out = qvInnoDbTransactions(admin, &ok);
  return ok;
}

QSet<quint64> detachedOf(const TqvTransactions& transactions) {
  QSet<quint64> out;
  for (auto it = transactions.begin(); it != transactions.end(); ++it)
    if (it->detached) out.insert(it.key());
  return out;
}

// The transactions without a connection now that may be the branch of a candidate and are not
// the set's: each was there, as it is now, when the candidates had been read (a branch is frozen
// from its prepare on, and every candidate was prepared by then). What appeared or changed since
// is no candidate's branch and does not matter, whatever it is.
QSet<quint64> doubtful(const TqvTransactions& atStart, const TqvTransactions& now, const QSet<quint64>& known) {
  QSet<quint64> out;
  for (auto it = now.begin(); it != now.end(); ++it) {
    if (!it->detached || known.contains(it.key())) continue;
    const auto was = atStart.constFind(it.key());
    if (was != atStart.cend() && was->state == it->state) out.insert(it.key());
  }
  return out;
}

QString hexOf(const QByteArray& bytes) {
  return QStringLiteral("X'%1'").arg(QString::fromLatin1(bytes.toHex().toUpper()));
}

// One row of XA RECOVER FORMAT='SQL'. Its data is the identifier as XA statements take it, each
// part quoted as it is (plain letters and digits) or in hexadecimal, so that it reaches this
// program as plain ASCII whatever its bytes are. Which bytes are gtrid's and which bqual's comes
// from the numeric columns, and the row must be exactly what those bytes give; else it is refused.
QString xidOfRow(const QSqlQuery& q, QString* why) {
  bool formatOk = false, gtridOk = false, bqualOk = false;
  const qint64 format = q.value(0).toLongLong(&formatOk);
  const int g = q.value(1).toInt(&gtridOk);
  const int b = q.value(2).toInt(&bqualOk);
  const QByteArray data = q.value(3).toString().toUtf8();
  bool good = formatOk && gtridOk && bqualOk && g >= 1 && g <= 64 && b >= 0 && b <= 64;
  if (good) {
    const bool hex = data.startsWith("X'") || data.startsWith("x'");
    const QByteArray gtrid = hex ? QByteArray::fromHex(data.mid(2, 2 * g)) : data.mid(1, g);
    const QByteArray bqual = hex ? QByteArray::fromHex(data.mid(2 * g + 6, 2 * b)) : data.mid(g + 4, b);
    const QByteArray plain = "'" + gtrid + "'", plainBoth = plain + ",'" + bqual + "'";
    const QByteArray inHex = "x'" + gtrid.toHex() + "'", inHexBoth = inHex + ",x'" + bqual.toHex() + "'";
    const QByteArray tail = "," + QByteArray::number(format);
    const QByteArrayList forms =
        hex ? QByteArrayList{inHex, inHexBoth, inHexBoth + tail} : QByteArrayList{plain, plainBoth, plainBoth + tail};
    good = gtrid.size() == g && bqual.size() == b && forms.contains(hex ? data.toLower() : data);
    if (good) return QStringLiteral("%1,%2,%3").arg(hexOf(gtrid), hexOf(bqual)).arg(format);
  }
  *why = QStringLiteral("an XA branch that cannot be read: formatID %1, gtrid_length %2, bqual_length %3, data %4")
             .arg(q.value(0).toString(), q.value(1).toString(), q.value(2).toString(), QString::fromUtf8(data));
  return {};
}
}  // namespace

QStringList qvPreparedXa(TqvMySqlAdmin& mysql, bool* ok, QString* error) {
  QStringList xids;
  QString why;
  if (!mysql.isOpen()) {
    why = QStringLiteral("not connected");
  } else {
    QSqlQuery q(mysql.database());
    if (!q.exec(QStringLiteral("XA RECOVER FORMAT='SQL'"))) why = q.lastError().text();
    while (why.isEmpty() && q.next()) {
      const QString xid = xidOfRow(q, &why);
      if (!xid.isEmpty()) xids << xid;
    }
  }
  // One branch that cannot be named is enough to act on none: a list without it would look complete.
  if (ok) *ok = why.isEmpty();
  if (error) *error = why;
  return why.isEmpty() ? xids : QStringList();
}

bool qvReadXaBefore(const TqvMySqlAccount& admin, TqvXaBefore* before, QString* error) {
  bool ok = false;
  const TqvTransactions transactions = qvInnoDbTransactions(admin, &ok);
  if (!ok) {
    *error = kUnreadable;
    return false;
  }
  TqvMySqlAdmin mysql;
  if (!mysql.open(admin)) {
    *error = mysql.lastError();
    return false;
  }
  before->xids = qvPreparedXa(mysql, &ok, error);
  before->detached = detachedOf(transactions);
  return ok;
}

TqvXaCleanup qvRollBackSetXa(const TqvMySqlAccount& admin, const QString& database, const TqvXaBefore& before) {
  TqvXaCleanup out;
  TqvMySqlAdmin mysql;
  bool ok = false;
  QString why;
  const QStringList xids = mysql.open(admin) ? qvPreparedXa(mysql, &ok, &why) : QStringList();
  if (!ok) {
    out.error = QStringLiteral("XA RECOVER: ") + (why.isEmpty() ? mysql.lastError() : why);
    return out;
  }
  QStringList candidates;
  for (const QString& xid : xids)
    if (!before.xids.contains(xid)) candidates << xid;
  if (candidates.isEmpty()) return out;  // a branch of the set would be among them

  QElapsedTimer clock;
  TqvTransactions atStart, now;
  if (!readTransactions(admin, &atStart)) {
    out.error = kUnreadable;
    return out;
  }
  clock.start();
  const TqvTableHolders holders = qvTableHolders(admin, database);
  if (!holders.ok) {
    out.error = QStringLiteral("the holders of the tables cannot be read: ") + holders.error;
    return out;
  }
  // A branch there before the load that holds the set's tables (an adopted database's) is not the load's.
  const QSet<quint64> setBranches = holders.detached - before.detached;
  if (setBranches.isEmpty()) return out;  // no branch holds the set: none is rolled back
  out.held = true;
  const QSet<quint64> known = holders.detached + before.detached;

  // A doubtful transaction that lasts is a branch elsewhere, and XA RECOVER does not say which
  // branch is which: then nothing is rolled back.
  auto refuse = [&](const QString& why) {
    for (const QString& xid : std::as_const(candidates))
      if (!out.rolledBack.contains(xid)) out.left << xid;
    out.error = why + out.left.join(QStringLiteral("; "));
    return out;
  };
  const QString othersToo = QStringLiteral("prepared XA branches hold this set's tables and others' as well; which "
                                           "are this set's cannot be told, none is rolled back: ");
  // Each branch that holds the set's tables is one of the candidates, a different one each: as many
  // of them as candidates means every candidate is the set's, whatever else runs without a
  // connection meanwhile.
  const bool allTheSets = setBranches.size() >= candidates.size();
  while (!allTheSets) {
    if (!readTransactions(admin, &now)) {
      out.error = kUnreadable;
      return out;
    }
    if (doubtful(atStart, now, known).isEmpty()) break;
    if (clock.elapsed() >= kLastingMs) return refuse(othersToo);
  }

  // Every lasting branch that holds a table holds this set's: they go until none is left.
  bool cleared = false;
  for (const QString& xid : std::as_const(candidates)) {
    // A branch elsewhere that was still on its connection may have left it meanwhile.
    if (!allTheSets && !doubtful(atStart, now, known).isEmpty())
      return refuse(QStringLiteral("a branch elsewhere left its connection meanwhile; the rest is not rolled back: "));
    if (mysql.exec(QStringLiteral("XA ROLLBACK ") + xid)) {
      out.rolledBack << xid;
      if (!readTransactions(admin, &now)) return refuse(kUnreadable + QStringLiteral("; not rolled back: "));
      cleared = !detachedOf(now).intersects(setBranches);
      if (cleared) break;
    } else if (mysql.lastErrorCode() == kReadOnlyXid) {
      out.rolledBack << xid;  // it only read: it held nothing, and the rollback ended it
    } else if (mysql.lastErrorCode() != kAttachedXid) {
      out.left << xid;
      out.error = QStringLiteral("XA ROLLBACK ") + xid + QStringLiteral(": ") + mysql.lastError();
    }
  }
  if (!cleared && out.error.isEmpty()) {
    for (const QString& xid : std::as_const(candidates))
      if (!out.rolledBack.contains(xid)) out.left << xid;
    out.error = QStringLiteral("transactions without a connection still hold this set's tables after the rollback "
                               "of every branch that could be: ") + out.left.join(QStringLiteral("; "));
  }
  return out;
}
