/*
 * Draws the next dotted code under a parent in two halves: string arithmetic over a list of
 * sibling codes, and readers that collect that list from the database. A reader locks the parent's
 * row on the main connection first, then reads the siblings over the autocommit connection and
 * passes both to the arithmetic. The order matters: siblings read before the lock is held could
 * miss a code that another workstation is about to commit. A missing parent or a failed sibling
 * read ends in an empty string, which the caller has to take as no code drawn.
 */
#include "qvCategoryCodes.h"

#include "qvDBHelpers.h"
#include "qvDMBase.h"

#include <optional>

namespace {

// The largest number among the last segments of the codes directly below the parent; 0 when none.
qint64 largestLastSegment(const QString& parent, const QStringList& codes) {
  // The dot belongs to the prefix, so that parent 01.1 does not count 01.10 as its child.
  const QString prefix = parent + QLatin1Char('.');
  qint64 largest = 0;
  for (const QString& code : codes) {
    if (!code.startsWith(prefix)) continue;
    const QString last = code.mid(prefix.size());
    // Deeper descendants are passed over: under 01, the code 01.02.07 says nothing about the next
    // number directly below 01.
    if (last.contains(QLatin1Char('.'))) continue;
    bool ok = false;
    const qint64 n = last.toLongLong(&ok);
    if (ok && n > largest) largest = n;
  }
  return largest;
}

QString nextCode(const QString& parent, const QStringList& codes, int width) {
  // The width pads but does not cut: with width 2, a largest segment of 7 gives 08 and one of 99
  // gives 100.
  return parent + QLatin1Char('.') +
         QStringLiteral("%1").arg(largestLastSegment(parent, codes) + 1, width, 10, QLatin1Char('0'));
}

// The parent's code, read with its row locked; none when there is no such row.
std::optional<QString> lockParent(TqvQuery& q, const QString& sql, int parentID) {
  if (OpenQuery(&q, sql, {{QStringLiteral("id"), parentID}}) <= 0) return std::nullopt;
  return q.FieldValue(0, 0).toString();
}

// The first column of the statements' rows as committed by everyone (read on the autocommit
// connection): every drawer under the parent committed before this one got the parent's lock.
std::optional<QStringList> committedCodes(const QStringList& statements, const TqvParams& params) {
  try {
    // Codes stored but not yet committed by the caller's own transaction are not seen here, so
    // drawing twice under one parent before the commit gives the same code twice.
    TqvQuery q(&qvDMBase->UniConnection1->AutocommitConnection());
    QStringList codes;
    for (const QString& sql : statements) {
      if (OpenQuery(&q, sql, params) < 0) return std::nullopt;
      for (int row = 0; row < q.RecordCount(); ++row) codes << q.FieldValue(row, 0).toString();
    }
    return codes;
  } catch (const EDatabaseError&) {
    return std::nullopt;
  }
}

}  // namespace

QString NextTreeCode(const QString& parentNo, const QStringList& childNos) { return nextCode(parentNo, childNos, 3); }

QString NextStatementCode(const QString& parentCode, const QStringList& codesBelow) {
  return nextCode(parentCode, codesBelow, 2);
}

QString ReadNextTreeCode(const QString& table, int parentID) {
  // The table name is pasted into the statement, as an identifier cannot be a bound parameter;
  // hence the test before any query is built.
  if (!qvIsPlainIdentifier(table) || !qvDMBase) return QString();
  TqvQuery q(qvDMBase->UniConnection1);
  const std::optional<QString> parentNo =
      lockParent(q, QStringLiteral("select FNo from %1 where FID = :id for update").arg(table), parentID);
  const std::optional<QStringList> children =
      parentNo ? committedCodes({QStringLiteral("select FNo from %1 where FParentID = :id").arg(table)},
                                {{QStringLiteral("id"), parentID}})
               : std::nullopt;
  return children ? NextTreeCode(*parentNo, *children) : QString();
}

QString ReadNextStatementCode(int parentID) {
  if (!qvDMBase) return QString();
  TqvQuery q(qvDMBase->UniConnection1);
  const std::optional<QString> parentCode =
      lockParent(q, QStringLiteral("select FCode from t_VoucherCashGroup where FID = :id for update"), parentID);
  const std::optional<QStringList> below =
      parentCode
          ? committedCodes({QStringLiteral("select FCode from t_VoucherCashGroup where LEFT(FCode, CHAR_LENGTH(:p) + 1) = concat(:p, '.')"),
                            QStringLiteral("select FNo from t_VoucherCash where LEFT(FNo, CHAR_LENGTH(:p) + 1) = concat(:p, '.')")},
                           {{QStringLiteral("p"), *parentCode}})
          : std::nullopt;
  return below ? NextStatementCode(*parentCode, *below) : QString();
}
