#include "qvCosting.h"

#include "qvDMBase.h"
#include "qvFifoCost.h"
#include "qvStockBalance.h"

namespace {
// The condition of a stock query at the end of the day before billDate. The range opens at the
// closing date when it lies in an earlier month, else at the first of billDate's month; when that
// leaves the range empty (a bill date on the first day after a closed month) the range takes the
// whole month of its last day, whose movements count.
TqvCostCondition queryCondition(int storehouseId, int productId, const QDate& billDate) {
  TqvCostCondition c;
  c.storehouseIds = {storehouseId};
  c.productIds = {productId};
  c.checkedOnly = true;
  c.mode = TqvCostMode::Query;
  c.endDate = billDate.addDays(-1);
  const QDate close = qvDMBase->FCloseDate.date();
  c.startDate = MonthFirstDay(close) < MonthFirstDay(billDate) ? close : MonthFirstDay(billDate);
  if (c.startDate > c.endDate) c.startDate = MonthFirstDay(c.endDate);
  return c;
}

bool isFifoBatchProduct(TqvCostRun& run, int productId) {
  return !run.Read(QStringLiteral("select 1 from t_comProducts where FID=%1 and ifnull(FcountMethodID,0)=2 and ifnull(FIsBatchNo,0)=1")
                       .arg(productId))
              .IsEmpty();
}

// One batch: its opening layers and receipts in the range, less its checked batch issue rows.
TqvStockAtDate batchStock(TqvCostRun& run) {
  PrepareCostProducts(run);
  BuildCostConditions(run);
  TqvCostCondition& c = run.condition;
  c.batchQuery = true;
  TqvFifoBook book;
  CollectFifoReceipts(run, book);
  TqvDecimal number, amount;
  for (const QVector<TqvCostLayer>& layers : std::as_const(book.layers))
    for (const TqvCostLayer& l : layers) {
      number += l.number;
      amount += l.number * l.price;
    }
  TqvQuery& out = run.Read(QStringLiteral("select sum(ifnull(x.FNumber,0)) as FNumber,sum(ifnull(x.FNumber,0)*ifnull(x.FCostPrice,0)) as FAmount "
                                          "from t_comProductOutBatchNo x where x.FProductID=%1 and %2 "
                                          "and ifnull(x.FBatchNo1,'')=:batchNo and %3=:kfDate "
                                          "and x.FBillDate>=:rangeStart and x.FBillDate<=:rangeEnd")
                               .arg(c.productIds.value(0))
                               .arg(qvIdsIn(QStringLiteral("x.FStorehouseID"), c.storehouseIds), qvDateText(QStringLiteral("x.FKFDate"))),
                           {{QStringLiteral("batchNo"), c.batchNo},
                            {QStringLiteral("kfDate"), c.kfDate},
                            {QStringLiteral("rangeStart"), c.startDate},
                            {QStringLiteral("rangeEnd"), c.endDate}});
  number -= out.FieldByName(QStringLiteral("FNumber")).AsDecimal();
  amount -= out.FieldByName(QStringLiteral("FAmount")).AsDecimal();
  TqvStockAtDate r;
  r.number = number.rounded(run.numberDecimals);
  r.amount = amount.rounded(run.priceDecimals);
  if (!r.number.isZero()) r.price = (r.amount / r.number).rounded(run.priceDecimals);
  return r;
}

TqvStockAtDate balanceStock(TqvCostRun& run, int storehouseId, int productId) {
  BuildStockBalance(run);
  TqvQuery& q = run.Read(QStringLiteral("select FEndNumber,FEndAmount from temp_Per where FStorehouseID=%1 and FProductID=%2")
                             .arg(storehouseId)
                             .arg(productId));
  TqvStockAtDate r;
  if (q.IsEmpty()) return r;
  r.number = q.FieldByName(QStringLiteral("FEndNumber")).AsDecimal();
  r.amount = q.FieldByName(QStringLiteral("FEndAmount")).AsDecimal();
  if (!r.number.isZero()) r.price = r.amount / r.number;
  return r;
}
}  // namespace

bool GetStockAtDate(int storehouseId, int productId, const QDate& billDate, const QString& batchNo, const QString& kfDate,
                    TqvStockAtDate& result, const TqvCostOptions& options, QString* failure) {
  result = {};
  const auto query = [&] {
    TqvCostRun run(options.connection);
    run.condition = queryCondition(storehouseId, productId, billDate);
    run.condition.batchNo = batchNo;
    run.condition.kfDate = kfDate;
    result = isFifoBatchProduct(run, productId) ? batchStock(run) : balanceStock(run, storehouseId, productId);
  };
  QString reason;
  const bool ok = (!options.runPending || RunPendingCost(reason, options)) && qvCostAttempt(query, reason);
  if (!ok) {
    result = {};
    if (failure) *failure = reason;
  }
  return ok;
}
