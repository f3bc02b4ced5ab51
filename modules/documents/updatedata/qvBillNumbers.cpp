#include "qvBillNumbers.h"

#include "catalogue/qvBillKinds.h"
#include "qvDBHelpers.h"
#include "qvDMBase.h"

namespace {
TqvConnection* connectionOr(TqvConnection* connection) {
  if (connection) return connection;
  return qvDMBase ? qvDMBase->UniConnection1 : nullptr;
}

struct Counter {
  int typeRow = 0;  // T_BillType.FID; 0 without a row for the letter code
  QString prefix;
};

// The server's month (yyyyMM) and the type's counter row, in one read. Without a row for the
// letter code the counter is the empty one (type row 0, no prefix).
bool readMonthAndType(TqvQuery& q, const QString& letterCode, QString& yearMonth, Counter& c) {
  const int n = OpenQuery(&q, QStringLiteral("SELECT DATE_FORMAT(now(),'%Y-%m-%d') AS BillDate, DATE_FORMAT(now(),'%Y%m') AS YearMonth, "
                                             "T.FID, T.FPreCode FROM (SELECT 1 AS FOne) D "
                                             "LEFT JOIN T_BillType T ON T.FBillTypeNo = :code"),
                          {{QStringLiteral("code"), letterCode}});
  if (n < 1) return false;
  const QDate date = QDate::fromString(q.FieldByName(QStringLiteral("BillDate")).AsString(), QStringLiteral("yyyy-MM-dd"));
  if (!date.isValid()) return false;
  yearMonth = q.FieldByName(QStringLiteral("YearMonth")).AsString();
  c.typeRow = q.FieldByName(QStringLiteral("FID")).AsInteger();
  c.prefix = q.FieldByName(QStringLiteral("FPreCode")).AsString();
  return true;
}

QString compose(const Counter& c, const QString& yearMonth, qint64 counter) {
  return c.prefix + yearMonth + QString::number(counter).rightJustified(kBillNoLength, QLatin1Char('0'));
}

// Advances the month's counter and answers its new value, 0 on any failure. One statement makes
// the month's row or advances it and keeps it locked to the end of the caller's transaction: a
// locking read of a missing row would leave gap locks on which the first draws of a month
// deadlock. The value it writes, given to LAST_INSERT_ID(expr), comes back in its reply as the
// insert id, so the counter is not read again.
qint64 advance(TqvQuery& q, const Counter& c, const QString& yearMonth) {
  if (!ExecQuery(&q,
                 QStringLiteral("INSERT INTO T_BillCode (FBillTypeID, FPreCode, FYearMonth, FCurNo) "
                                "VALUES (:type, :prefix, :ym, LAST_INSERT_ID(1)) "
                                "ON DUPLICATE KEY UPDATE FCurNo = LAST_INSERT_ID(IFNULL(FCurNo, 0) + 1)"),
                 {{QStringLiteral("type"), c.typeRow}, {QStringLiteral("prefix"), c.prefix}, {QStringLiteral("ym"), yearMonth}}))
    return 0;
  return q.LastInsertId();
}
}  // namespace

QDate GetServerDate(QString& yearMonth, TqvConnection* connection) {
  yearMonth.clear();
  connection = connectionOr(connection);
  if (!connection) return {};
  TqvQuery q(connection);
  if (OpenQuery(&q, QStringLiteral("SELECT DATE_FORMAT(now(),'%Y-%m-%d') AS BillDate, DATE_FORMAT(now(),'%Y%m') AS YearMonth")) != 1)
    return {};
  const QDate date = QDate::fromString(q.FieldByName(QStringLiteral("BillDate")).AsString(), QStringLiteral("yyyy-MM-dd"));
  if (date.isValid()) yearMonth = q.FieldByName(QStringLiteral("YearMonth")).AsString();
  return date;
}

QString ProposeBillNo(const QString& letterCode, TqvConnection* connection) {
  connection = connectionOr(connection);
  if (!connection) return {};
  QString yearMonth;
  TqvQuery q(connection);
  Counter c;
  if (!readMonthAndType(q, letterCode, yearMonth, c)) return {};
  const int n = OpenQuery(&q, QStringLiteral("SELECT FCurNo FROM T_BillCode WHERE FBillTypeID = :type AND FYearMonth = :ym"),
                          {{QStringLiteral("type"), c.typeRow}, {QStringLiteral("ym"), yearMonth}});
  if (n < 0) return {};
  return compose(c, yearMonth, n == 0 ? 1 : q.FieldByName(QStringLiteral("FCurNo")).AsLargeInt() + 1);
}

bool DrawBillNo(const QString& letterCode, const QString& headerTable, QString& number, TqvConnection* connection) {
  number.clear();
  connection = connectionOr(connection);
  const QString table = headerTable.trimmed();
  if (!connection || !qvIsPlainIdentifier(table)) return false;
  try {
    QString yearMonth;
    TqvQuery q(connection);
    Counter c;
    if (!readMonthAndType(q, letterCode, yearMonth, c)) return false;
    for (int draw = 0; draw < kMaxBillNoDraws; ++draw) {
      const qint64 counter = advance(q, c, yearMonth);
      if (counter <= 0) return false;
      const QString candidate = compose(c, yearMonth, counter);
      const int taken = OpenQuery(&q, QStringLiteral("SELECT FBillNo FROM `%1` WHERE FBillNo = :no LIMIT 1 FOR UPDATE").arg(table),
                                  {{QStringLiteral("no"), candidate}});
      if (taken < 0) return false;
      if (taken == 0) {
        number = candidate;
        return true;
      }
    }
  } catch (...) {
  }
  return false;
}

QString ProposeBillNoFor(int billType) {
  const TqvBillKind& kind = BillKind(billType);
  return kind.letterCode.isEmpty() ? QString() : ProposeBillNo(kind.letterCode);
}

bool DrawBillNoFor(int billType, QString& number) {
  number.clear();
  const TqvBillKind& kind = BillKind(billType);
  if (kind.letterCode.isEmpty() || !kind.hasTables()) return false;
  return DrawBillNo(kind.letterCode, kind.headerTable, number);
}

bool GetBillNoByCode(const QString& letterCode, const QString& headerTable, QString& number) {
  return DrawBillNo(letterCode, headerTable, number);
}
