/*
 * Looks up which direction the bill type takes for the step, lets the server find the first line
 * its batch cannot cover, and turns the answer into a yes or no, asking the user where the options
 * say so. Both entry points share testKind and differ only in the effect they read from the
 * catalogue. The read takes no locks, so its answer holds only for the moment it was made.
 */
#include "qvBatchTests.h"

#include "catalogue/qvBillKinds.h"
#include "qvDMBase.h"
#include "qvEffectSql.h"
#include "qvMessageDlg.h"

using namespace qvEffectSql;

namespace {
// Direction 0 means the kind has no batch test for this step, so it passes without touching the
// database.
bool testKind(int billType, int billId, int direction) {
  if (direction == 0) return true;
  const TqvBillKind& kind = BillKind(billType);
  return CheckBatchStock(kind.headerTable, kind.lineTable, billId, direction);
}
}  // namespace

QString BatchStockUnreadableMessage() {
  return QStringLiteral("读取批次库存失败，不允许进行审核或反审核单据。");
}

bool CheckBatchOnCheck(int billType, int billId, int& errorCode) {
  return testKind(billType, billId, BillKind(billType).effects.batchTestOnCheck);
}

bool CheckBatchOnUnCheck(int billType, int billId, int& errorCode) {
  return testKind(billType, billId, BillKind(billType).effects.batchTestOnUnCheck);
}

QString BatchOfLineCondition() {
  return QStringLiteral("B.FProductID = L.FProductID AND B.FStorehouseID = IFNULL(H.FStorehouseID,0) AND "
                        "IFNULL(B.FBatchNo1,'') = IFNULL(L.FBatchNo1,'') AND %1 = %2 AND %3 = %4")
      .arg(AsText(QStringLiteral("B.FKFDate")), AsText(QStringLiteral("L.FKFDate")), AsText(QStringLiteral("B.FPeriodDate")),
           AsText(QStringLiteral("L.FPeriodDate")));
}

// A test that cannot be made counts as a refusal, whatever the negative stock options say.
bool CheckBatchStock(QString headerTable, QString lineTable, int billId, int direction) {
  if (!qvDMBase || !Names({&headerTable, &lineTable})) {
    MessageDlg(BatchStockUnreadableMessage(), mtWarning, mbOK);
    return false;
  }
  // The subquery adds up the batch rows of each line, and the outer IFNULL turns a line without
  // such rows into 0. A quantity of 5 against rows of 2 and 2 is selected, since 5 > 4; a quantity
  // of 4 is not. One row is enough, because only the first short line is named.
  const QString sql = QStringLiteral(
                          "SELECT P.FName FROM `%1` H JOIN `%2` L ON L.FFormID = H.FID "
                          "JOIN t_comProducts P ON P.FID = L.FProductID "
                          "WHERE H.FID = :id AND P.FIsBatchNo = 1 AND IFNULL(L.FNumber,0) * :dir > "
                          "IFNULL((SELECT SUM(IFNULL(B.FNumber,0)) FROM t_comProductBatchNo B WHERE %3),0) "
                          "ORDER BY L.FSID, L.FID LIMIT 1")
                          .arg(headerTable, lineTable, BatchOfLineCondition());
  TqvQuery* tool = ToolQuery();
  const int n = OpenQuery(tool, sql, {{QStringLiteral("id"), billId}, {QStringLiteral("dir"), direction}});
  if (n < 0) {
    MessageDlg(BatchStockUnreadableMessage(), mtWarning, mbOK);
    return false;
  }
  if (n == 0) return true;
  const QString name = tool->FieldByName(QStringLiteral("FName")).AsString();
  // Refusal comes before the question: with both options on, the user is told and not asked.
  if (qvDMBase->FNoNegativeStock) {
    MessageDlg(QStringLiteral("商品[") + name + QStringLiteral("]批次库存不足"), mtWarning, mbOK);
    return false;
  }
  // Any answer other than Yes stops the step. A Yes lets the whole document through, including
  // further short lines that were not named.
  if (qvDMBase->FAskNegativeStock)
    return MessageDlg(QStringLiteral("商品[") + name + QStringLiteral("]批次库存不足,是否允许负批次库存继续执行?"), mtWarning,
                      mbYesNo, mbNo) == mrYes;
  return true;
}
