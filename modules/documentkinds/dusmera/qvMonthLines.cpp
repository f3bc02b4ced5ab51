#include "qvMonthLines.h"

#include <QStringList>

namespace {
// The sides a recalculation reads: counted in the balance or read as layers.
bool monthSide(const TqvFamilySide& side) { return side.balance || side.layerTag != 0; }
}  // namespace

void CollectMonthLines(TqvCostRun& run) {
  // The decimals are wide enough for a base quantity (a quantity times a unit ratio) exactly. A
  // MEMORY table is as large as the server's max_heap_table_size lets it: this one may hold a
  // month of a large account set's lines, so it is made with room for about a million.
  run.Exec(
      QStringLiteral("set statement max_heap_table_size=1073741824 for CREATE OR REPLACE TEMPORARY TABLE temp_monthlines "
                     "(FSeq int auto_increment primary key, FFamily int not null, FIn int not null,"
                     " FBalance int not null, FFifo int not null, FLayer int not null, FAmountOk int not null,"
                     " FBillDate date, FSID int, FType int, FFormID int, FListID int, FStorehouseID int,"
                     " FProductID int, FUnitID int, FBatchNo1 varchar(100), FKFDate varchar(10), FKFPeriod int,"
                     " FPeriodDate date, FNumber decimal(65,12), FBaseNumber decimal(65,12), FAmount decimal(65,12),"
                     " FIsInPrice int, FCostPrice decimal(65,12), key using btree (FFamily, FIn)) ENGINE=MEMORY"));
  // The unit ratios that change a base quantity (BaseUnitExpr leaves the others' quantities as
  // they are), read under the month's transaction like the lines.
  run.CreateWorkTable(QStringLiteral("temp_unitratio"),
                      QStringLiteral("(FProductID int not null, FUnitID int not null, FRatio decimal(28,6), "
                                     "primary key (FProductID, FUnitID)) ENGINE=MEMORY"));
  run.Exec(
      QStringLiteral("insert into temp_unitratio(FProductID,FUnitID,FRatio) select FProductID,FUnitID,FRatio "
                     "from t_comProductUnit where FRatio<>1 and ifnull(FRatio,0)>0"));
  static const QString columns = QStringLiteral(
      "FBillDate,FSID,FType,FFormID,FListID,FStorehouseID,FProductID,FUnitID,FBatchNo1,FKFDate,FKFPeriod,FPeriodDate,"
      "FNumber,FBaseNumber,FAmount,FIsInPrice,FCostPrice,FFamily,FIn,FBalance,FFifo,FLayer,FAmountOk");
  for (const TqvStockFamily& fam : StockFamilies()) {
    for (const bool in : {true, false}) {
      if (!monthSide(in ? fam.in : fam.out)) continue;
      TqvParams params;
      const QString select = LineSourceSelect({&fam, in, TqvCostLayout::Month, TqvCountMethod::All}, run.condition, run, params);
      run.Exec(QStringLiteral("insert into temp_monthlines(%1) %2").arg(columns, select), params);
    }
  }
}

QString MonthLayerSelect(const QList<const TqvStockFamily*>& families, bool in) {
  QStringList ids;
  for (const TqvStockFamily* fam : families) ids << QString::number(fam - StockFamilies().constData());
  if (ids.isEmpty()) ids << QStringLiteral("-1");
  return QStringLiteral(
             "select FBillDate,FSID,FType,FFormID,FListID,FStorehouseID,FProductID,FUnitID,FBatchNo1,FKFDate,FKFPeriod,"
             "FPeriodDate,FNumber,FBaseNumber,FAmount,FIsInPrice,FCostPrice,FFamily from temp_monthlines "
             "where FIn=%1 and FFifo=1 and FLayer=1 and FFamily in (%2) order by field(FFamily,%2),FSeq")
      .arg(in ? 1 : 0)
      .arg(ids.join(QLatin1Char(',')));
}

void RefreshMonthLineCosts(TqvCostRun& run) {
  const QList<TqvStockFamily>& families = StockFamilies();
  for (int f = 0; f < families.size(); ++f) {
    const TqvStockFamily& fam = families[f];
    // The run writes cost prices only into the families' price columns; the others' lines keep
    // the value they were read with.
    if (fam.priceTable.isEmpty() || (!fam.in.balance && !fam.out.balance)) continue;
    // The line (or the header row that is the line) by its id, under the aliases the price names.
    const QString join = fam.headerOnly() ? QStringLiteral("%1 f on f.FID=t.FListID").arg(fam.headerTable)
                                          : QStringLiteral("%1 l on l.FID=t.FListID").arg(fam.lineTable);
    run.Exec(QStringLiteral("update temp_monthlines t join %1 set t.FCostPrice=%2 "
                            "where t.FFamily=%3 and t.FBalance=1")
                 .arg(join, fam.costPrice)
                 .arg(f));
  }
}

QString MonthLineSums(const QString& keys, const QString& where, const QString& amount) {
  return QStringLiteral(
             "select %1,cast(sum(FBaseNumber) as decimal(28,6)) as FNumber,cast(sum(%3) as decimal(28,6)) as FAmount "
             "from temp_monthlines where %2 group by FFamily,%1")
      .arg(keys, where, amount);
}
