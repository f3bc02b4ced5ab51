#include "qvPreparedXa.h"

#include "qvMySqlAdmin.h"
#include "qvTableHolders.h"

#include <QByteArrayList>
#include <QDeadlineTimer>
#include <QSqlError>
#include <QSqlQuery>
#include <QThread>

namespace {
// XA ROLLBACK of a branch that is still attached to a live connection (someone else's).
const QString kUnknownXid = QStringLiteral("1397");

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

TqvXaCleanup qvRollBackPreparedXa(const TqvMySqlAccount& admin, const QStringList& keep, int waitMs) {
  TqvXaCleanup out;
  TqvMySqlAdmin mysql;
  if (!mysql.open(admin)) {
    out.error = mysql.lastError();
    return out;
  }
  const QDeadlineTimer deadline(waitMs);
  for (;;) {
    bool ok = false;
    QString why;
    QStringList left = qvPreparedXa(mysql, &ok, &why);
    if (!ok) {
      out.error = QStringLiteral("XA RECOVER: ") + why;
      return out;
    }
    for (const QString& xid : keep) left.removeAll(xid);
    out.left.clear();
    for (const QString& xid : std::as_const(left)) {
      if (mysql.exec(QStringLiteral("XA ROLLBACK ") + xid)) {
        out.rolledBack << xid;
      } else {
        out.left << xid;
        out.error = QStringLiteral("XA ROLLBACK ") + xid + QStringLiteral(": ") + mysql.lastError();
      }
    }
    if (out.left.isEmpty() || deadline.hasExpired()) return out;
    out.error.clear();
    QThread::msleep(100);
  }
}

TqvXaCleanup qvRollBackDatabaseXa(const TqvMySqlAccount& admin, const QString& database) {
  TqvXaCleanup out;
  const TqvTableHolders holders = qvTableHolders(admin, database);
  if (!holders.ok) {
    out.error = QStringLiteral("the holders of the tables cannot be read: ") + holders.error;
    return out;
  }
  if (holders.detached.isEmpty()) return out;  // no branch holds the set: none is rolled back
  bool ok = false;
  TqvMySqlAdmin mysql;
  QString why;
  const QStringList xids = mysql.open(admin) ? qvPreparedXa(mysql, &ok, &why) : QStringList();
  if (!ok) {
    out.error = QStringLiteral("XA RECOVER: ") + (why.isEmpty() ? mysql.lastError() : why);
    return out;
  }
  QSet<quint64> detached = qvDetachedTransactions(admin, &ok);
  if (!ok) {
    out.error = QStringLiteral("the transactions without a connection cannot be read");
    return out;
  }
  if (!holders.detached.contains(detached)) {
    // Branches elsewhere hold tables too, and XA RECOVER does not say which branch is which.
    out.left = xids;
    out.error = QStringLiteral("prepared XA branches hold this set's tables and others' as well; which are this "
                               "set's cannot be told, none is rolled back: ") + xids.join(QStringLiteral("; "));
    return out;
  }
  // Every branch without a connection that holds a table holds this set's: they go until none is
  // left. A branch still attached to its connection is refused (1397) and stays.
  for (const QString& xid : xids) {
    if (mysql.exec(QStringLiteral("XA ROLLBACK ") + xid)) {
      out.rolledBack << xid;
      detached = qvDetachedTransactions(admin, &ok);
      if (ok && detached.isEmpty()) break;
    } else if (mysql.lastErrorCode() != kUnknownXid) {
      out.left << xid;
      out.error = QStringLiteral("XA ROLLBACK ") + xid + QStringLiteral(": ") + mysql.lastError();
    }
  }
  return out;
}
