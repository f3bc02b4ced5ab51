/*
 * Looks for the first line of a document that asks for more than its batch holds, by joining the
 * lines to their batch rows and adding those rows up per line in code. The return value tells only
 * whether the test could be made; the shortage itself is in product. A caller must therefore look
 * at the result first, since product is empty both after a failure and when nothing is short.
 */
#include "qvBatchStock.h"

#include "qvDBHelpers.h"
#include "qvDecimal.h"
#include "qvEffectSql.h"

#include <QList>

using namespace qvEffectSql;

// The text relies on the aliases B, L and H of the statement it is put into. A null batch number
// equals an empty one, and a header without a storehouse matches storehouse 0.
QString BatchOfLineCondition() {
  return QStringLiteral("B.FProductID = L.FProductID AND B.FStorehouseID = IFNULL(H.FStorehouseID,0) AND "
                        "IFNULL(B.FBatchNo1,'') = IFNULL(L.FBatchNo1,'') AND %1 = %2 AND %3 = %4")
      .arg(AsText(QStringLiteral("B.FKFDate")), AsText(QStringLiteral("L.FKFDate")), AsText(QStringLiteral("B.FPeriodDate")),
           AsText(QStringLiteral("L.FPeriodDate")));
}

bool FindShortBatch(QString headerTable, QString lineTable, int billId, int direction, TqvBatchRead read, QString& product) {
  product.clear();
  // The table names become part of the statement text and cannot be bound as parameters, so they
  // are checked first.
  if (!Names({&headerTable, &lineTable})) return false;
  try {
    // Every batch row a line may take from (locked when the read decides); summed per line here.
    const QString sql = QStringLiteral(
                            "SELECT L.FID, P.FName, IFNULL(L.FNumber,0) * :dir AS FQty, IFNULL(B.FNumber,0) AS FBatch "
                            "FROM `%1` H JOIN `%2` L ON L.FFormID = H.FID JOIN t_comProducts P ON P.FID = L.FProductID "
                            "LEFT JOIN t_comProductBatchNo B ON %3 "
                            "WHERE H.FID = :id AND P.FIsBatchNo = 1 ORDER BY L.FSID, L.FID%4")
                            .arg(headerTable, lineTable, BatchOfLineCondition(),
                                 read == TqvBatchRead::Locked ? QStringLiteral(" FOR UPDATE") : QString());
    TqvQuery* q = ToolQuery();
    if (!q || OpenQuery(q, sql, {{QStringLiteral("id"), billId}, {QStringLiteral("dir"), direction}}) < 0) return false;
    struct Line {
      int id;
      QString name;
      TqvDecimal quantity, batch;
    };
    QList<Line> lines;
    for (q->First(); !q->Eof(); q->Next()) {
      const int id = q->FieldByName(QStringLiteral("FID")).AsInteger();
      // The order by FSID and FID keeps the rows of one line together, so a changed FID starts a
      // new entry. A line of 8 with batch rows of 3 and 4 arrives as two rows and becomes one
      // entry with batch 7.
      if (lines.isEmpty() || lines.last().id != id)
        lines.append({id, q->FieldByName(QStringLiteral("FName")).AsString(), q->FieldByName(QStringLiteral("FQty")).AsDecimal(), {}});
      lines.last().batch += q->FieldByName(QStringLiteral("FBatch")).AsDecimal();
    }
    q->Close();
    for (const Line& line : std::as_const(lines)) {
      // The quantity already carries the direction: a stored -5 with direction -1 asks for 5.
      // Asking for exactly what the batch holds passes.
      if (line.quantity > line.batch) {
        product = line.name;
        break;
      }
    }
    return true;
  } catch (...) {
    return false;
  }
}
