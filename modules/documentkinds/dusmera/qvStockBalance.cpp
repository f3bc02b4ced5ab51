/*
 * Adds up opening, receipts, issues and end of a range per storehouse and product in temp_Per, for
 * stock queries and for each month of a recalculation. BuildStockBalance fixes the order: products
 * and dates first, then the openings, then in a recalculation the costs, and only after them the
 * movements valued at those costs. A query reads the movements from the bills through
 * StockFamilies, a recalculation from temp_monthlines. Both add into the same rows, so
 * LoadOpeningBalances must have created temp_Per before anything is collected.
 */
#include "qvStockBalance.h"

#include "qvAverageCost.h"
#include "qvCostStatements.h"
#include "qvDMBase.h"
#include "qvMonthLines.h"
#include "qvStockFamilies.h"
#include "qvSysParam.h"

#include <QStringList>

namespace {
// The primary key is what lets each later insert add to an existing row by on duplicate key
// update. The zero defaults matter as well: a row first made by a receipt has no opening, and a
// null there would make its end null.
const QString kPerColumns = QStringLiteral(
    "(FStorehouseID int not null, FProductID int not null, FBeginNumber decimal(28,6) default 0,"
    " FBeginAmount decimal(28,6) default 0, FInNumber decimal(28,6) default 0, FInAmount decimal(28,6) default 0,"
    " FOutNumber decimal(28,6) default 0, FOutAmount decimal(28,6) default 0, FEndNumber decimal(28,6) default 0,"
    " FEndAmount decimal(28,6) default 0, primary key (FStorehouseID, FProductID)) ENGINE=MEMORY");

QString joinWhere(const QStringList& parts) { return QStringLiteral(" where ") + qvAndAll(parts); }

// Adds one family's lines, grouped per storehouse and product, to the in or out columns.
void addFamily(TqvCostRun& run, const TqvLineSource& source) {
  TqvParams params;
  const QString select = LineSourceSelect(source, run.condition, run, params);
  const QString number = source.in ? QStringLiteral("FInNumber") : QStringLiteral("FOutNumber");
  const QString amount = source.in ? QStringLiteral("FInAmount") : QStringLiteral("FOutAmount");
  // A line with FIsInPrice=0 brings its own amount, another its base quantity at the stored cost
  // price: 5 units at 2.40 count as 12. Families add up: 10 received by one and 4 by the next
  // leave FInNumber at 14. The value rule is that of kMonthLineValue and must stay equal to it, or
  // a query and a recalculation would value the same line differently.
  run.Exec(QStringLiteral("insert into temp_Per(FStorehouseID,FProductID,%1,%2) "
                          "select FStorehouseID,FProductID,sum(FBaseNumber),"
                          "sum(case when FIsInPrice=0 then FAmount else FBaseNumber*FCostPrice end) from (%3) s "
                          "group by FStorehouseID,FProductID "
                          "on duplicate key update %1=%1+values(%1),%2=%2+values(%2)")
               .arg(number, amount, select),
           params);
}

void collectFamiliesIn(TqvCostRun& run) {
  for (const TqvStockFamily& fam : StockFamilies()) {
    if (!fam.in.balance) continue;
    // A family with an amount of its own for first-in-first-out products is read twice, once for
    // those products and once for the others, so each part gets its own amount expression.
    if (fam.in.fifoAmount.isEmpty()) {
      addFamily(run, {&fam, true, TqvCostLayout::Balance, TqvCountMethod::All});
    } else {
      addFamily(run, {&fam, true, TqvCostLayout::Balance, TqvCountMethod::Fifo});
      addFamily(run, {&fam, true, TqvCostLayout::Balance, TqvCountMethod::NotFifo});
    }
  }
}
}  // namespace

// Fills temp_count, which LoadOpeningBalances reads to keep these products out of temp_Price.
// Without flagged mode and without product ids it takes every product with counting method 2; a
// product with no method counts as 0 and stays out.
void PrepareCostProducts(TqvCostRun& run) {
  const TqvCostCondition& c = run.condition;
  QString products;
  if (c.mode == TqvCostMode::Flagged) {
    // temp_Product holds the flags read at the run's start (qvPendingCost.cpp).
    products = QStringLiteral(" and exists(select 1 from temp_Product tp where tp.FProductID=t_comProducts.FID)");
  } else if (!c.productIds.isEmpty()) {
    products = QStringLiteral(" and ") + qvIdsIn(QStringLiteral("FID"), c.productIds);
  }
  run.CreateWorkTable(QStringLiteral("temp_count"),
                      QStringLiteral("(FProductID int not null, FIsBatchNo int not null, primary key (FProductID)) ENGINE=MEMORY"));
  run.Exec(QStringLiteral("insert into temp_count(FProductID,FIsBatchNo) select FID,ifnull(FIsBatchNo,0) from t_comProducts "
                          "where ifnull(FcountMethodID,0)=2") + products);
}

void BuildCostConditions(TqvCostRun& run) {
  TqvCostCondition& c = run.condition;
  run.ReadDecimals();
  c.tablePrefix = c.recalculation() ? QStringLiteral("temp_") : QStringLiteral("t_");
  // A recalculation keeps the first stock date its caller has set; a query reads it from the
  // system parameters.
  if (!c.recalculation()) {
    QVariant first;
    GetSysParam(QStringLiteral("FAccFirstDate"), first);
    c.accFirstDate = first.toDateTime().date();
  }
  const QDate close = qvDMBase->FCloseDate.date();
  // A condition without a usable end date is placed by its start date.
  const QDate anchor = c.endDate.isValid() && c.endDate != qvCostZeroDate() ? c.endDate : c.startDate;
  // A recalculation of May 2024 opens from April, so preDate is 2024-04-30. A query ending
  // 2024-05-10 with closing date 2024-03-01 opens from the last closed month, 2024-02-29. A query
  // ending 2024-01-20, before that closing month, opens from 2023-12-31.
  if (c.recalculation() || MonthFirstDay(close) > MonthFirstDay(anchor))
    c.preDate = MonthFirstDay(anchor).addDays(-1);
  else
    c.preDate = MonthFirstDay(close).addDays(-1);
}

// The dates are compared to the day, so a recalculation has to start on the first of a month, as
// recalcCostMonths makes it do. With a first stock date of 2024-01-01, January opens from
// t_initbalance and February from temp_periodbalance.
bool OpensFromPeriod(const TqvCostRun& run) {
  const TqvCostCondition& c = run.condition;
  if (c.recalculation()) return c.startDate != c.accFirstDate;
  return qvDMBase->FCloseDate.date() != qvCostZeroDate() && c.startDate != c.accFirstDate;
}

void LoadOpeningBalances(TqvCostRun& run) {
  const TqvCostCondition& c = run.condition;
  // The second condition is for temp_Price, whose totals are per product over all storehouses;
  // temp_Per keeps the storehouse restriction.
  const TqvCostCondition g = c.Global();
  run.CreateWorkTable(QStringLiteral("temp_Per"), kPerColumns);
  run.CreateWorkTable(QStringLiteral("temp_Price"),
                      QStringLiteral("(FProductID int not null, FNumber decimal(28,6) default 0, FAmount decimal(28,6) default 0,"
                                     " FPrice decimal(28,6) default 0, primary key (FProductID)) ENGINE=MEMORY"));
  QString table, number, amount;
  QStringList where, globalWhere;
  if (OpensFromPeriod(run)) {
    table = c.tablePrefix + QStringLiteral("periodbalance");
    number = QStringLiteral("FEndNumber");
    amount = QStringLiteral("FEndAmount");
    const QString month = QStringLiteral("FYear=%1 and Fmonth=%2").arg(c.preDate.year()).arg(c.preDate.month());
    where << month;
    globalWhere << month;
  } else {
    table = QStringLiteral("t_initbalance");
    number = QStringLiteral("FNumber");
    amount = QStringLiteral("FAmount");
    where << QStringLiteral("FNumber<>0");
    globalWhere << QStringLiteral("FNumber<>0");
  }
  where << run.ProductRestriction(QStringLiteral("a.FProductID"), c)
        << TqvCostRun::StorehouseRestriction(QStringLiteral("a.FStorehouseID"), c);
  globalWhere << run.ProductRestriction(QStringLiteral("a.FProductID"), g)
              << QStringLiteral("not exists(select 1 from temp_count b where b.FProductID=a.FProductID)");
  // The key columns allow no null, so a missing storehouse becomes 0. Grouping by the same
  // expression merges null and 0 into one row, which would otherwise collide on the primary key.
  run.Exec(QStringLiteral("insert into temp_Per(FStorehouseID,FProductID,FBeginNumber,FBeginAmount) "
                          "select ifnull(a.FStorehouseID,0),ifnull(a.FProductID,0),sum(ifnull(a.%1,0)),sum(ifnull(a.%2,0)) "
                          "from %3 a%4 group by ifnull(a.FStorehouseID,0),ifnull(a.FProductID,0)")
               .arg(number, amount, table, joinWhere(where)));
  run.Exec(QStringLiteral("insert into temp_Price(FProductID,FNumber,FAmount) "
                          "select ifnull(a.FProductID,0),sum(ifnull(a.%1,0)),sum(ifnull(a.%2,0)) from %3 a%4 "
                          "group by ifnull(a.FProductID,0)")
               .arg(number, amount, table, joinWhere(globalWhere)));
}

// A recalculation's month lines, grouped per storehouse and product, to the in or out columns.
void addMonthLines(TqvCostRun& run, bool in) {
  const QString number = in ? QStringLiteral("FInNumber") : QStringLiteral("FOutNumber");
  const QString amount = in ? QStringLiteral("FInAmount") : QStringLiteral("FOutAmount");
  // FBalance=1 is needed because temp_monthlines also holds lines that are there only for their
  // layers.
  run.Exec(QStringLiteral("insert into temp_Per(FStorehouseID,FProductID,%1,%2) %3 "
                          "on duplicate key update %1=%1+values(%1),%2=%2+values(%2)")
               .arg(number, amount,
                    MonthLineSums(QStringLiteral("FStorehouseID,FProductID"), QStringLiteral("FIn=%1 and FBalance=1").arg(in ? 1 : 0),
                                  kMonthLineValue)));
}

void CollectStockIn(TqvCostRun& run) {
  if (run.condition.recalculation()) {
    // The month's prices are written: the lines valued at them read them again.
    RefreshMonthLineCosts(run);
    addMonthLines(run, true);
  } else {
    collectFamiliesIn(run);
  }
  // Checked cost adjustments change the value of the stock that is there, by their line's storehouse.
  const TqvCostCondition& c = run.condition;
  TqvParams params;
  QStringList where{TqvCostRun::RangeAndChecked(c, params), run.ProductRestriction(QStringLiteral("l.FProductID"), c),
                    TqvCostRun::StorehouseRestriction(QStringLiteral("l.FStorehouseID"), c)};
  // The adjustments are summed before the join, because an update would apply just one of several
  // matching rows: 30 and -10 raise FInAmount by 20. The quantity stays as it is. Only rows
  // already in temp_Per are changed, so this has to follow the receipts.
  run.Exec(QStringLiteral("update temp_Per p join (select ifnull(l.FStorehouseID,0) as FStorehouseID,l.FProductID,"
                          "sum(ifnull(l.FAdjustAmount,0)) as FAdjust from t_CostAdjustForm f join t_CostAdjustList l "
                          "on f.FID=l.FFormID%1 group by ifnull(l.FStorehouseID,0),l.FProductID) a "
                          "on a.FStorehouseID=p.FStorehouseID and a.FProductID=p.FProductID set p.FInAmount=p.FInAmount+a.FAdjust")
               .arg(joinWhere(where)),
           params);
}

void CollectStockOut(TqvCostRun& run) {
  if (run.condition.recalculation()) {
    // The cost prices are not read again here: CollectStockIn has refreshed them, which is why it
    // must run first.
    addMonthLines(run, false);
    return;
  }
  for (const TqvStockFamily& fam : StockFamilies())
    if (fam.out.balance) addFamily(run, {&fam, false, TqvCostLayout::Balance, TqvCountMethod::All});
}

void BuildStockBalance(TqvCostRun& run) {
  PrepareCostProducts(run);
  BuildCostConditions(run);
  LoadOpeningBalances(run);
  if (run.condition.recalculation()) CalcAverageCost(run);
  CollectStockIn(run);
  CollectStockOut(run);
  // Waits for both sides to be complete: an opening of 10, 5 in and 3 out end at 12.
  // StoreCostMonth comes after it and so finds the end columns filled.
  run.Exec(QStringLiteral("update temp_Per set FEndNumber=FBeginNumber+FInNumber-FOutNumber,"
                          "FEndAmount=FBeginAmount+FInAmount-FOutAmount"));
  if (run.condition.recalculation()) StoreCostMonth(run);
}
