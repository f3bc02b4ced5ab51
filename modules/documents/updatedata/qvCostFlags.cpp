#include "qvCostFlags.h"

#include "qvBillKinds.h"
#include "qvEffectSql.h"

using namespace qvEffectSql;

namespace {
// `products` selects the document's products as column FProductID with :id bound.
bool flag(const QString& products, int billId, int period, const QDate& billDate) {
  const TqvParams p = {{QStringLiteral("id"), billId}, {QStringLiteral("period"), period}, {QStringLiteral("date"), billDate}};
  if (!Exec(QStringLiteral("INSERT INTO t_billcalflag (FProductID, FTypeID, FPeriod) SELECT DISTINCT D.FProductID, 0, :period "
                           "FROM (%1) D WHERE D.FProductID IS NOT NULL AND NOT EXISTS (SELECT 1 FROM t_billcalflag F "
                           "WHERE F.FProductID = D.FProductID AND F.FTypeID = 0 AND F.FPeriod = :period)")
                .arg(products),
            p))
    return false;
  return Exec(QStringLiteral("UPDATE t_billcalflag SET FLastDate = :date WHERE FPeriod = :period AND FTypeID = 0 "
                             "AND (FLastDate IS NULL OR FLastDate > :date) AND FProductID IN (SELECT D.FProductID FROM (%1) D)")
                  .arg(products),
              p);
}
}  // namespace

bool SetCostCalcFlag(int billType, int billId) {
  const TqvBillKind& kind = BillKind(billType);
  if (!kind.stockGroup) return true;
  try {
    QString header = kind.headerTable, lines = kind.lineTable;
    if (header.trimmed().isEmpty()) return true;
    if (!Names({&header})) return false;
    TqvQuery* tool = ToolQuery();
    const int n = OpenQuery(tool, QStringLiteral("SELECT FBillDate FROM `%1` WHERE FID = :id").arg(header),
                            {{QStringLiteral("id"), billId}});
    if (n < 0) return false;
    if (n == 0) return true;
    const QDate billDate = tool->FieldByName(QStringLiteral("FBillDate")).AsDate();
    if (!billDate.isValid()) return true;  // nothing to date the flag by
    const int period = billDate.year() * 100 + billDate.month();
    if (!lines.trimmed().isEmpty()) {
      if (!Names({&lines})) return false;
      if (!flag(QStringLiteral("SELECT FProductID FROM `%1` WHERE FFormID = :id").arg(lines), billId, period, billDate))
        return false;
    }
    if (kind.effects.costFlagHeaderProduct &&
        !flag(QStringLiteral("SELECT FProductID FROM `%1` WHERE FID = :id").arg(header), billId, period, billDate))
      return false;
    return true;
  } catch (...) {
    return false;
  }
}
