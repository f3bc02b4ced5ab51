#include "qvCategoryCodes.h"

#include "qvDBHelpers.h"
#include "qvDMBase.h"

namespace {

// The largest number among the last segments of the codes directly below the parent; 0 when none.
qint64 largestLastSegment(const QString& parent, const QStringList& codes) {
  const QString prefix = parent + QLatin1Char('.');
  qint64 largest = 0;
  for (const QString& code : codes) {
    if (!code.startsWith(prefix)) continue;
    const QString last = code.mid(prefix.size());
    if (last.contains(QLatin1Char('.'))) continue;
    bool ok = false;
    const qint64 n = last.toLongLong(&ok);
    if (ok && n > largest) largest = n;
  }
  return largest;
}

QString nextCode(const QString& parent, const QStringList& codes, int width) {
  return parent + QLatin1Char('.') +
         QStringLiteral("%1").arg(largestLastSegment(parent, codes) + 1, width, 10, QLatin1Char('0'));
}

QStringList firstColumn(TqvQuery& q) {
  QStringList values;
  for (int row = 0; row < q.RecordCount(); ++row) values << q.FieldValue(row, 0).toString();
  return values;
}

}  // namespace

QString NextTreeCode(const QString& parentNo, const QStringList& childNos) { return nextCode(parentNo, childNos, 3); }

QString NextStatementCode(const QString& parentCode, const QStringList& codesBelow) {
  return nextCode(parentCode, codesBelow, 2);
}

QString ReadNextTreeCode(const QString& table, int parentID) {
  if (!IsPlainIdentifier(table) || !qvDMBase) return QString();
  TqvQuery q(qvDMBase->UniConnection1);
  if (OpenQuery(&q, QStringLiteral("select FNo from %1 where FID = :id").arg(table), {{QStringLiteral("id"), parentID}}) <= 0)
    return QString();
  const QString parentNo = q.FieldValue(0, 0).toString();
  if (OpenQuery(&q, QStringLiteral("select FNo from %1 where FParentID = :id").arg(table),
                {{QStringLiteral("id"), parentID}}) < 0)
    return QString();
  return NextTreeCode(parentNo, firstColumn(q));
}

QString ReadNextStatementCode(const QString& parentCode) {
  if (!qvDMBase) return QString();
  TqvQuery q(qvDMBase->UniConnection1);
  const TqvParams params = {{QStringLiteral("p"), parentCode}};
  if (OpenQuery(&q,
                QStringLiteral("select FCode from t_VoucherCashGroup where LEFT(FCode, CHAR_LENGTH(:p) + 1) = concat(:p, '.')"
                               " union all select FNo from t_VoucherCash where LEFT(FNo, CHAR_LENGTH(:p) + 1) = concat(:p, '.')"),
                params) < 0)
    return QString();
  return NextStatementCode(parentCode, firstColumn(q));
}
