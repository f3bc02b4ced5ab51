/*
 * Decides whether a document may be checked or unchecked as far as its batches go. Both entry
 * points take a direction from the bill kind's effects and meet in one stock test, which looks for
 * a short batch and leaves the verdict to the shortage switches.
 */
#include "qvBatchTests.h"

#include "catalogue/qvBillKinds.h"
#include "qvBatchStock.h"
#include "qvDMBase.h"
#include "qvMessageDlg.h"
#include "qvShortageQuestion.h"

namespace {
bool testKind(int billType, int billId, int direction) {
  // Direction 0 means the kind has no batch test for this step, so it passes without a database
  // read.
  if (direction == 0) return true;
  const TqvBillKind& kind = BillKind(billType);
  return CheckBatchStock(kind.headerTable, kind.lineTable, billId, direction);
}
}  // namespace

bool CheckBatchOnCheck(int billType, int billId, int& /*errorCode*/) {
  return testKind(billType, billId, BillKind(billType).effects.batchTestOnCheck);
}

bool CheckBatchOnUnCheck(int billType, int billId, int& /*errorCode*/) {
  return testKind(billType, billId, BillKind(billType).effects.batchTestOnUnCheck);
}

bool CheckBatchStock(const QString& headerTable, const QString& lineTable, int billId, int direction) {
  QString product;
  if (!qvDMBase || !FindShortBatch(headerTable, lineTable, billId, direction, TqvBatchRead::Quick, product)) {
    MessageDlg(BatchStockUnreadableMessage(), mtWarning, mbOK);
    return false;
  }
  if (product.isEmpty()) return true;
  const QString text = BatchShortText(product);
  return ShortageLetPass(text, BatchShortQuestion(text), qvDMBase->FNoNegativeStock, qvDMBase->FAskNegativeStock);
}
