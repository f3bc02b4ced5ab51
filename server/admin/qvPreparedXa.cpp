#include "qvPreparedXa.h"

#include "qvMySqlAdmin.h"

#include <QDeadlineTimer>
#include <QRegularExpression>
#include <QSqlError>
#include <QSqlQuery>
#include <QThread>

namespace {
// One part of what "XA RECOVER FORMAT='SQL'" lists: X'hex', 'plain' or a number.
QString hexPart(const QString& part, bool* ok) {
  static const QRegularExpression hex(QStringLiteral("^X'([0-9A-Fa-f]*)'$"));
  static const QRegularExpression plain(QStringLiteral("^'([0-9A-Za-z_]*)'$"));
  if (const auto m = hex.match(part); m.hasMatch()) return QStringLiteral("X'%1'").arg(m.captured(1).toUpper());
  if (const auto m = plain.match(part); m.hasMatch())
    return QStringLiteral("X'%1'").arg(QString::fromLatin1(m.captured(1).toLatin1().toHex().toUpper()));
  *ok = false;
  return {};
}
}  // namespace

QStringList qvPreparedXa(TqvMySqlAdmin& mysql, bool* ok, QString* error) {
  QStringList xids;
  bool good = mysql.isOpen();
  if (good) {
    QSqlQuery q(mysql.database());
    good = q.exec(QStringLiteral("XA RECOVER FORMAT='SQL'"));
    while (good && q.next()) {
      // gtrid[,bqual[,formatID]]; rebuilt in one hexadecimal form so that lists compare.
      const QStringList parts = q.value(3).toString().split(QLatin1Char(','));
      bool parsed = parts.size() >= 1 && parts.size() <= 3;
      const QString gtrid = parsed ? hexPart(parts.value(0), &parsed) : QString();
      const QString bqual = parts.size() > 1 ? hexPart(parts.value(1), &parsed) : QStringLiteral("X''");
      const qint64 format = q.value(0).toLongLong(&parsed);
      if (parsed) xids << QStringLiteral("%1,%2,%3").arg(gtrid, bqual).arg(format);
      else good = false;
    }
    if (!good && error) *error = q.lastError().isValid() ? q.lastError().text() : QStringLiteral("an XA identifier of an unknown form");
  } else if (error) {
    *error = QStringLiteral("not connected");
  }
  if (ok) *ok = good;
  return xids;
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
