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
// XA ROLLBACK of a branch that only read: InnoDB kept nothing of it, and the rollback ends it.
const QString kReadOnlyXid = QStringLiteral("1402");
const QString kUnreadable = QStringLiteral("the transactions without a connection cannot be read");

// How long candidates beyond the set's branches are waited for to end: another program's passing
// branch ends sooner, a lasting one never does.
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
  // The branches now that were not there before.
  auto readCandidates = [&](QStringList* candidates) {
    bool ok = false;
    QString why;
    const QStringList xids = mysql.isOpen() || mysql.open(admin) ? qvPreparedXa(mysql, &ok, &why) : QStringList();
    if (!ok) out.error = QStringLiteral("XA RECOVER: ") + (why.isEmpty() ? mysql.lastError() : why);
    candidates->clear();
    for (const QString& xid : xids)
      if (!before.xids.contains(xid)) *candidates << xid;
    return ok;
  };
  QStringList candidates;
  if (!readCandidates(&candidates) || candidates.isEmpty()) return out;  // a branch of the set would be among them

  TqvTransactions atStart, now;
  if (!readTransactions(admin, &atStart)) {
    out.error = kUnreadable;
    return out;
  }
  const TqvTableHolders holders = qvTableHolders(admin, database);
  if (!holders.ok) {
    out.error = QStringLiteral("the holders of the tables cannot be read: ") + holders.error;
    return out;
  }
  // The set's branches: transactions without a connection that hold its tables, there unchanged
  // since before the holders were asked (the server's own work lasts a moment only). One there
  // before the load (an adopted database's) is not the load's.
  QSet<quint64> setBranches;
  auto readSetBranches = [&] {
    if (!readTransactions(admin, &now)) return false;
    setBranches.clear();
    for (const quint64 id : holders.detached) {
      const auto was = atStart.constFind(id), is = now.constFind(id);
      if (!before.detached.contains(id) && was != atStart.cend() && is != now.cend() && was->state == is->state)
        setBranches.insert(id);
    }
    return true;
  };
  if (!readSetBranches()) {
    out.error = kUnreadable;
    return out;
  }
  if (setBranches.isEmpty()) return out;  // no branch holds the set: none is rolled back
  out.held = true;

  // Each of the set's branches is a candidate of its own: as many of them as candidates means every
  // candidate is the set's. More candidates (another's branch, one that only read and holds
  // nothing, one still on its connection) leave doubt, and XA RECOVER does not say which is which:
  // then nothing is rolled back, unless the others end within a moment. Branches prepared since
  // the candidates were read hold none of the locks counted and are no candidates.
  QElapsedTimer clock;
  clock.start();
  while (setBranches.size() < candidates.size()) {
    if (clock.elapsed() >= kLastingMs) {
      candidates.sort();
      out.doubtful = candidates;
      out.left = candidates;
      out.error = QStringLiteral("prepared XA branches hold this set's tables, and which of the branches are this "
                                 "set's cannot be told; none is rolled back: ") + candidates.join(QStringLiteral("; "));
      return out;
    }
    QStringList still;
    if (!readCandidates(&still) || !readSetBranches()) {
      if (out.error.isEmpty()) out.error = kUnreadable;
      return out;
    }
    candidates.removeIf([&](const QString& xid) { return !still.contains(xid); });
    if (setBranches.isEmpty()) return out;  // ended meanwhile
  }

  for (const QString& xid : std::as_const(candidates)) {
    if (mysql.exec(QStringLiteral("XA ROLLBACK ") + xid)) {
      out.rolledBack << xid;
    } else {
      out.left << xid;
      out.error = QStringLiteral("XA ROLLBACK ") + xid + QStringLiteral(": ") + mysql.lastError();
    }
  }
  return out;
}

TqvXaCleanup qvRollBackNamedXa(const TqvMySqlAccount& admin, const QStringList& named) {
  TqvXaCleanup out;
  TqvMySqlAdmin mysql;
  bool ok = false;
  QString why;
  const QStringList xids = mysql.open(admin) ? qvPreparedXa(mysql, &ok, &why) : QStringList();
  if (!ok) {
    out.error = QStringLiteral("XA RECOVER: ") + (why.isEmpty() ? mysql.lastError() : why);
    return out;
  }
  for (const QString& xid : named) {
    // Only what XA RECOVER lists now, as it was written from its row, reaches the statement.
    if (!xids.contains(xid)) continue;
    if (mysql.exec(QStringLiteral("XA ROLLBACK ") + xid) || mysql.lastErrorCode() == kReadOnlyXid) {
      out.rolledBack << xid;
    } else {
      out.left << xid;
      out.error += (out.error.isEmpty() ? QString() : QStringLiteral("; ")) + QStringLiteral("XA ROLLBACK ") + xid +
                   QStringLiteral(": ") + mysql.lastError();
    }
  }
  return out;
}
