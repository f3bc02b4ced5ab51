#include "qvCostFlags.h"

#include "catalogue/qvBillKinds.h"
#include "qvEffectSql.h"

using namespace qvEffectSql;

namespace {
// Account sets made before the change counter existed lack its column until the next cost run adds
// it (a set restored from an older backup may lack it again, so this is asked every time).
bool countsChanges() {
  return OpenQuery(ToolQuery(), QStringLiteral("SELECT 1 FROM information_schema.columns WHERE table_schema = database() "
                                               "AND table_name = 't_billcalflag' AND column_name = 'FChangeCount'")) > 0;
}

// `products` selects the document's products as column FProductID with :id bound. Every flag of
// the document's products and period changes, also when its date stays: the cost run that read
// the flag before must not clear it.
bool flag(const QString& products, int billId, int period, const QDate& billDate) {
  const TqvParams p = {{QStringLiteral("id"), billId}, {QStringLiteral("period"), period}, {QStringLiteral("date"), billDate}};
  if (!Exec(QStringLiteral("INSERT INTO t_billcalflag (FProductID, FTypeID, FPeriod) SELECT DISTINCT D.FProductID, 0, :period "
                           "FROM (%1) D WHERE D.FProductID IS NOT NULL AND NOT EXISTS (SELECT 1 FROM t_billcalflag F "
                           "WHERE F.FProductID = D.FProductID AND F.FTypeID = 0 AND F.FPeriod = :period)")
                .arg(products),
            p))
    return false;
  // Asked after the insert: the table is now in this transaction, so no cost run can add the
  // column before it commits.
  const QString counter = countsChanges() ? QStringLiteral(", FChangeCount = FChangeCount + 1") : QString();
  return Exec(QStringLiteral("UPDATE t_billcalflag SET FLastDate = IF(FLastDate IS NULL OR FLastDate > :date, :date, FLastDate)%2 "
                             "WHERE FPeriod = :period AND FTypeID = 0 AND FProductID IN (SELECT D.FProductID FROM (%1) D)")
                  .arg(products, counter),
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
