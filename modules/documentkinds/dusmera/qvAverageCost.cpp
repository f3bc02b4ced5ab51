/*
 * Prices one month of stock issues: receipts and cost adjustments are summed per product in
 * temp_Price, divided into a price there, and copied into the issue lines. Products left at price
 * 0 borrow one from an earlier period row. The steps hand their results on through shared
 * temporary tables, so the order in CalcAverageCost matters. StoreCostMonth adds the month's
 * balance to temp_periodbalance, which is where a run with the prefix temp_ looks first for a
 * fallback price.
 */
#include "qvAverageCost.h"

#include "qvCostStatements.h"
#include "qvFifoCost.h"
#include "qvMonthLines.h"
#include "qvStockFamilies.h"

#include <QStringList>

namespace {
// The month's receipts of the products that are not first-in-first-out, per product over every
// storehouse, and their cost adjustments.
void addReceipts(TqvCostRun& run) {
  const TqvCostCondition g = run.condition.Global();
  // A product that already has a row in temp_Price is added to, not replaced.
  run.Exec(QStringLiteral("insert into temp_Price(FProductID,FNumber,FAmount) %1 "
                          "on duplicate key update FNumber=FNumber+values(FNumber),FAmount=FAmount+values(FAmount)")
               .arg(MonthLineSums(QStringLiteral("FProductID"), QStringLiteral("FIn=1 and FBalance=1 and FFifo=0 and FAmountOk=1"),
                                  QStringLiteral("FAmount"))));
  TqvParams params;
  const QString where = qvAndAll({TqvCostRun::RangeAndChecked(g, params), run.ProductRestriction(QStringLiteral("l.FProductID"), g)});
  // Adjustments are summed per product before the join, so several lines for one product all
  // count; a product without a row in temp_Price gets none. Receipts of 10 for 50.00 with
  // adjustments of 3.00 and 2.00 leave FAmount at 55.00.
  run.Exec(QStringLiteral("update temp_Price p join (select l.FProductID,sum(ifnull(l.FAdjustAmount,0)) as FAdjust "
                          "from t_CostAdjustForm f join t_CostAdjustList l on f.FID=l.FFormID where %1 group by l.FProductID) a "
                          "on a.FProductID=p.FProductID set p.FAmount=p.FAmount+a.FAdjust")
               .arg(where),
           params);
}

// A product whose month gives no price takes the price of its latest period row that had stock.
void fallbackPrices(TqvCostRun& run, const QString& periodTable) {
  run.CreateWorkTable(QStringLiteral("temp_ID"),
                      QStringLiteral("(FProductID int not null, FID int not null, primary key (FProductID)) ENGINE=MEMORY"));
  // Only products listed in temp_Price1 are looked up, and a row needs an opening or incoming
  // quantity above 0, so months without stock are passed over. The highest FID counts as the
  // latest row.
  run.Exec(QStringLiteral("insert into temp_ID(FProductID,FID) select a.FProductID,max(a.FID) from %1 a "
                          "join temp_Price1 z on z.FProductID=a.FProductID "
                          "where ifnull(a.FBeginNumber,0)>0 or ifnull(a.FInNumber,0)>0 group by a.FProductID")
               .arg(periodTable));
  // The price is the opening and incoming amounts over their quantities: 4 for 20.00 and 6 for
  // 40.00 give 60/10 = 6. The test for price 0 keeps a second call from overwriting what the first
  // one found.
  run.Exec(QStringLiteral("update temp_Price p join temp_ID i on i.FProductID=p.FProductID join %1 a on a.FID=i.FID "
                          "set p.FPrice=ifnull((ifnull(a.FBeginAmount,0)+ifnull(a.FInAmount,0))/"
                          "nullif(ifnull(a.FBeginNumber,0)+ifnull(a.FInNumber,0),0),0) where ifnull(p.FPrice,0)=0")
               .arg(periodTable));
}

void pickingAmounts(TqvCostRun& run) {
  // UpdateMonthLines puts the line's quantity in base units in place of %1, so 3 units of ratio 12
  // at price 2 give 72. It reads l.FPrice, so the prices must be written first.
  UpdateMonthLines(run, *FindStockFamily(QStringLiteral("t_outpicking")), QStringLiteral("l.FAmount=%1*ifnull(l.FPrice,0)"));
}
}  // namespace

void WriteIssueCosts(TqvCostRun& run) {
  TqvCostCondition month = run.condition;
  month.checkedOnly = false;
  for (const TqvStockFamily& fam : StockFamilies()) {
    if (fam.priceTable.isEmpty()) continue;
    TqvParams params;
    QStringList where{TqvCostRun::RangeAndChecked(month, params), fam.averageCondition};
    // A header-only family has its product and price on the header, so there is no line table to
    // join. In both branches a product without a row in temp_Price keeps the price it had.
    if (fam.headerOnly()) {
      run.Exec(QStringLiteral("update %1 f join temp_Price b on b.FProductID=f.FProductID set f.%2=b.FPrice where %3")
                   .arg(fam.headerTable, fam.priceColumn, qvAndAll(where)),
               params);
    } else {
      run.Exec(QStringLiteral("update %1 f join %2 l on f.FID=l.FFormID join temp_Price b on b.FProductID=l.FProductID "
                              "set l.%3=b.FPrice where %4")
                   .arg(fam.headerTable, fam.lineTable, fam.priceColumn, qvAndAll(where)),
               params);
    }
  }
  TqvParams params;
  // This table carries its own bill date and product, so the month's range is bound directly,
  // without a header join.
  run.Exec(QStringLiteral("update t_comProductOutBatchNo x join temp_Price b on b.FProductID=x.FProductID "
                          "set x.FCostPrice=b.FPrice where x.FBillDate>=:rangeStart and x.FBillDate<=:rangeEnd"),
           {{QStringLiteral("rangeStart"), month.startDate}, {QStringLiteral("rangeEnd"), month.endDate}});
}

void CalcAverageCost(TqvCostRun& run) {
  CollectMonthLines(run);
  addReceipts(run);
  // A quantity of 0 becomes NULL in the division and then price 0, which marks the product for the
  // fallback: 55.00 over 10 gives 5.5, 55.00 over 0 gives 0.
  run.Exec(QStringLiteral("update temp_Price set FPrice=ifnull(FAmount/nullif(FNumber,0),0)"));
  run.CreateWorkTable(QStringLiteral("temp_Price1"), QStringLiteral("(FProductID int not null, primary key (FProductID)) ENGINE=MEMORY"));
  run.Exec(QStringLiteral("insert into temp_Price1(FProductID) select FProductID from temp_Price where ifnull(FPrice,0)=0"));
  if (run.Read(QStringLiteral("select count(*) as n from temp_Price1")).FieldByName(QStringLiteral("n")).AsInteger() > 0) {
    fallbackPrices(run, run.condition.tablePrefix + QStringLiteral("periodbalance"));
    // A recalculation asks its own temp_ balance first; the stored balance fills only the products
    // still at price 0.
    if (run.condition.tablePrefix != QStringLiteral("t_")) fallbackPrices(run, QStringLiteral("t_periodbalance"));
  }
  WriteIssueCosts(run);
  RunFifoCost(run);
  pickingAmounts(run);
}

// Year and month come from the start date alone, so the run's condition must stand at the month
// being stored. Rounded parts keep each row adding up: 10.004 + 5.004 is stored as 10.00 + 5.00 =
// 15.00, not 15.01.
void StoreCostMonth(TqvCostRun& run) {
  // Rows go in storehouse and product order, so the latest row of a product (the fallback price)
  // is the same on every run.
  const QDate month = run.condition.startDate;
  // The stored amounts keep two decimals; the end is the sum of the rounded parts.
  run.Exec(QStringLiteral("insert into temp_periodbalance(FYear,Fmonth,FStorehouseID,FProductID,FBeginNumber,FBeginAmount,"
                          "FInNumber,FInAmount,FOutNumber,FOutAmount,FEndNumber,FEndAmount) "
                          "select %1,%2,FStorehouseID,FProductID,FBeginNumber,round(FBeginAmount,2),FInNumber,round(FInAmount,2),"
                          "FOutNumber,round(FOutAmount,2),FEndNumber,round(FBeginAmount,2)+round(FInAmount,2)-round(FOutAmount,2) "
                          "from temp_Per order by FStorehouseID,FProductID")
               .arg(month.year())
               .arg(month.month()));
  SaveFifoLayers(run);
}
