#include "qvCostFlags.h"

#include "catalogue/qvBillKinds.h"
#include "qvEffectSql.h"

using namespace qvEffectSql;

namespace {
// Account sets made before the change counter existed lack its column until the next cost run adds
// it. The connection remembers the column once found; a set restored from an older backup may lack
// it again, and the flag write that then fails makes the connection ask anew.
bool countsChanges() { return HasColumn(QStringLiteral("t_billcalflag"), QStringLiteral("FChangeCount")) > 0; }

// `products` selects the document's products as column FProductID with :id bound. Every flag of
// the document's products and period changes, also when its date stays: the cost run that read
// the flag before must not clear it.
bool flag(const QString& products, int billId, int period, const QDate& billDate) {
  const TqvParams p = {{QStringLiteral("id"), billId}, {QStringLiteral("period"), period}, {QStringLiteral("date"), billDate}};
  const auto forgetColumns = [] {
    if (TqvQuery* tool = ToolQuery(); tool && tool->Connection()) tool->Connection()->ForgetColumns();
    return false;
  };
  // With the counter: one statement adds the missing flags and moves the others.
  if (countsChanges())
    return Exec(QStringLiteral("INSERT INTO t_billcalflag (FProductID, FTypeID, FPeriod, FLastDate, FChangeCount) "
                               "SELECT DISTINCT D.FProductID, 0, :period, :date, 1 FROM (%1) D WHERE D.FProductID IS NOT NULL "
                               "ON DUPLICATE KEY UPDATE FLastDate = IF(FLastDate IS NULL OR FLastDate > :date, :date, FLastDate), "
                               "FChangeCount = FChangeCount + 1")
                    .arg(products),
                p) ||
           forgetColumns();
  if (!Exec(QStringLiteral("INSERT INTO t_billcalflag (FProductID, FTypeID, FPeriod) SELECT DISTINCT D.FProductID, 0, :period "
                           "FROM (%1) D WHERE D.FProductID IS NOT NULL AND NOT EXISTS (SELECT 1 FROM t_billcalflag F "
                           "WHERE F.FProductID = D.FProductID AND F.FTypeID = 0 AND F.FPeriod = :period)")
                .arg(products),
            p))
    return false;
  // Without it, asked again after the insert: the table is now in this transaction, so no cost run
  // can add the column before it commits, and one it added meanwhile is counted.
  const QString counter = countsChanges() ? QStringLiteral(", FChangeCount = FChangeCount + 1") : QString();
  return Exec(QStringLiteral("UPDATE t_billcalflag SET FLastDate = IF(FLastDate IS NULL OR FLastDate > :date, :date, FLastDate)%2 "
                             "WHERE FPeriod = :period AND FTypeID = 0 AND FProductID IN (SELECT D.FProductID FROM (%1) D)")
                  .arg(products, counter),
              p) ||
         forgetColumns();
}
}  // namespace

bool SetCostCalcFlag(int billType, int billId, const std::optional<QDate>& storedDate) {
  const TqvBillKind& kind = BillKind(billType);
  if (!kind.stockGroup) return true;
  try {
    QString header = kind.headerTable, lines = kind.lineTable;
    if (header.trimmed().isEmpty()) return true;
    if (!Names({&header})) return false;
    QDate billDate;
    if (storedDate) {
      billDate = *storedDate;
    } else {
      TqvQuery* tool = ToolQuery();
      const int n = OpenQuery(tool, QStringLiteral("SELECT FBillDate FROM `%1` WHERE FID = :id").arg(header),
                              {{QStringLiteral("id"), billId}});
      if (n < 0) return false;
      if (n == 0) return true;
      billDate = tool->FieldByName(QStringLiteral("FBillDate")).AsDate();
    }
    if (!billDate.isValid()) return true;  // nothing to date the flag by (or no document)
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
