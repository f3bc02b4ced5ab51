/*
 * Builds the SQL that reads stock lines of differing document tables as rows of one shape, and the
 * update that writes back into a family's lines. The family supplies the table and column
 * expressions, its in or out side the quantity, storehouse and value, and the layout decides which
 * extra columns and filters apply. Both statements use the aliases f, l and tpu, on which the
 * family's expressions and BaseUnitExpr depend. Values are bound through params, which must go
 * with the statement.
 */
#include "qvCostStatements.h"

#include <QStringList>

// Needs the unit table joined as tpu. A quantity of 5 with ratio 12 becomes 60; a ratio that is 1,
// 0, negative or NULL, as when the left join finds no unit, leaves 5.
QString BaseUnitExpr(const QString& quantity) {
  return QStringLiteral("(case when tpu.FRatio<>1 and ifnull(tpu.FRatio,0)>0 then (%1)*tpu.FRatio else (%1) end)")
      .arg(quantity);
}

QString LineSourceSelect(const TqvLineSource& source, const TqvCostCondition& c, const TqvCostRun& run, TqvParams& params) {
  const TqvStockFamily& fam = *source.family;
  const TqvFamilySide& side = source.in ? fam.in : fam.out;
  const bool month = source.layout == TqvCostLayout::Month;
  // A month line says whether its product is first-in-first-out (temp_count joined as mc).
  const QString fifoProduct = QStringLiteral("mc.FProductID is not null");
  // A select for first-in-first-out products alone can settle the value here: the side's own
  // amount for them, with FIsInPrice 0.
  const bool fifoValue = source.method == TqvCountMethod::Fifo && !side.fifoAmount.isEmpty();
  QString amount = fifoValue ? side.fifoAmount : side.amount;
  QString isInPrice = fifoValue ? QStringLiteral("0") : side.isInPrice;
  // A month select reads both kinds of product at once, so the choice is made row by row through
  // mc.
  if (month && !side.fifoAmount.isEmpty()) {
    amount = QStringLiteral("case when %1 then %2 else %3 end").arg(fifoProduct, side.fifoAmount, side.amount);
    isInPrice = QStringLiteral("case when %1 then 0 else %2 end").arg(fifoProduct, side.isInPrice);
  }
  const QString quantity = QStringLiteral("ifnull(%1,0)").arg(side.quantity);
  const QString storehouse = QStringLiteral("ifnull(%1,0)").arg(side.storehouse);

  // An issue brings no value of its own: its FAmount is 0 and its FIsInPrice 1. Missing numbers
  // become 0 and missing batch texts empty, so later comparisons do not meet NULL.
  QStringList columns{
      QStringLiteral("f.FBillDate as FBillDate"),
      QStringLiteral("%1 as FSID").arg(side.layerTag),
      QStringLiteral("ifnull(f.FTypeID,0) as FType"),
      QStringLiteral("f.FID as FFormID"),
      QStringLiteral("%1 as FListID").arg(fam.listId),
      QStringLiteral("%1 as FStorehouseID").arg(storehouse),
      QStringLiteral("ifnull(%1,0) as FProductID").arg(fam.product),
      QStringLiteral("ifnull(%1,0) as FUnitID").arg(fam.unit),
      QStringLiteral("ifnull(%1,'') as FBatchNo1").arg(fam.batchNo),
      QStringLiteral("%1 as FKFDate").arg(qvDateText(fam.kfDate)),
      QStringLiteral("ifnull(%1,0) as FKFPeriod").arg(fam.kfPeriod),
      QStringLiteral("%1 as FPeriodDate").arg(fam.periodDate),
      QStringLiteral("%1 as FNumber").arg(quantity),
      QStringLiteral("%1 as FBaseNumber").arg(BaseUnitExpr(quantity)),
      QStringLiteral("%1 as FAmount").arg(source.in ? amount : QStringLiteral("0")),
      QStringLiteral("%1 as FIsInPrice").arg(source.in ? isInPrice : QStringLiteral("1")),
      QStringLiteral("%1 as FCostPrice").arg(fam.costPrice)};
  // Conditions that would filter rows in the other layouts become 1/0 columns here, so one set of
  // month lines can serve several sums. An empty condition counts as met and gives 1.
  if (month) {
    const auto flag = [](const QString& condition) {
      return condition.isEmpty() ? QStringLiteral("1") : QStringLiteral("case when %1 then 1 else 0 end").arg(condition);
    };
    // FFamily is the family's position in StockFamilies(), found by pointer difference, so
    // source.family must point into that very list and not to a copy.
    columns << QStringLiteral("%1 as FFamily").arg(int(source.family - StockFamilies().constData()))
            << QStringLiteral("%1 as FIn").arg(source.in ? 1 : 0) << QStringLiteral("%1 as FBalance").arg(side.balance ? 1 : 0)
            << QStringLiteral("%1 as FFifo").arg(fifoProduct) << QStringLiteral("%1 as FLayer").arg(flag(side.layerCondition))
            << QStringLiteral("%1 as FAmountOk").arg(flag(source.in ? side.amountCondition : QString()));
  }

  QString from = QStringLiteral("%1 f").arg(fam.headerTable);
  if (!fam.headerOnly()) from += QStringLiteral(" join %1 l on f.FID=l.FFormID").arg(fam.lineTable);
  // A month line finds its unit's ratio in the month's copy of the ratios that change a quantity.
  from += QStringLiteral(" left join %1 tpu on tpu.FProductID=%2 and tpu.FUnitID=%3")
              .arg(month ? QStringLiteral("temp_unitratio") : QStringLiteral("t_comProductUnit"), fam.product, fam.unit);
  // A left join keeps the products that are not in temp_count, with FFifo 0. A product listed
  // there twice would double its lines.
  if (month) from += QStringLiteral(" left join temp_count mc on mc.FProductID=%1").arg(fam.product);

  QStringList where;
  where << TqvCostRun::RangeAndChecked(c, params);
  if (!side.condition.isEmpty()) where << side.condition;
  // In the layer layout the condition removes rows, while a month line of a counted side only
  // carries it as FLayer.
  if (source.layout == TqvCostLayout::Layers && !side.layerCondition.isEmpty()) where << side.layerCondition;
  // A side the balance does not count gives the month only its layer lines.
  if (month && !side.balance) {
    if (!side.layerCondition.isEmpty()) where << side.layerCondition;
    where << fifoProduct;
  }
  // Applies to receipts only; issues stay in whatever their amount condition says.
  if (c.amountOnly && source.in && !side.amountCondition.isEmpty()) where << side.amountCondition;
  if (source.method == TqvCountMethod::Fifo)
    where << QStringLiteral("exists(select 1 from temp_count b where b.FProductID=%1)").arg(fam.product);
  else if (source.method == TqvCountMethod::NotFifo)
    where << QStringLiteral("not exists(select 1 from temp_count b where b.FProductID=%1)").arg(fam.product);
  const QString products = run.ProductRestriction(fam.product, c);
  if (!products.isEmpty()) where << products;
  // The storehouse restriction follows the family's storehouse: a transfer counts by its
  // receiving or issuing storehouse, a consignment sale (storehouse 0) drops out.
  const QString stores = TqvCostRun::StorehouseRestriction(storehouse, c);
  if (!stores.isEmpty()) where << stores;
  // NULL and empty are treated alike on the column side, so an empty batch number or date in the
  // condition finds the lines that have none.
  if (c.batchQuery) {
    where << QStringLiteral("ifnull(%1,'')=:batchNo and %2=:kfDate").arg(fam.batchNo, qvDateText(fam.kfDate));
    params << qMakePair(QStringLiteral("batchNo"), QVariant(c.batchNo)) << qMakePair(QStringLiteral("kfDate"), QVariant(c.kfDate));
  }
  return QStringLiteral("select %1 from %2 where %3").arg(columns.join(QLatin1Char(',')), from, where.join(QStringLiteral(" and ")));
}

// The assignment must contain %1, which is replaced by the line's quantity in base units. The
// family must have a line table, since product, unit and quantity are read from l. An extra join
// goes in before the unit join and may supply values to the assignment.
void UpdateMonthLines(TqvCostRun& run, const TqvStockFamily& family, const QString& assignment, const QString& join) {
  TqvCostCondition month = run.condition;
  // Unchecked documents are updated too; the date range and the run's product restriction still
  // limit the lines, but its storehouses do not.
  month.checkedOnly = false;
  TqvParams params;
  const QString where = qvAndAll({TqvCostRun::RangeAndChecked(month, params), run.ProductRestriction(QStringLiteral("l.FProductID"), month)});
  run.Exec(QStringLiteral("update %1 f join %2 l on f.FID=l.FFormID %3 "
                          "left join t_comProductUnit tpu on tpu.FProductID=l.FProductID and tpu.FUnitID=l.FUnitID set %4 where %5")
               .arg(family.headerTable, family.lineTable, join, assignment.arg(BaseUnitExpr(QStringLiteral("ifnull(l.FNumber,0)"))), where),
           params);
}
