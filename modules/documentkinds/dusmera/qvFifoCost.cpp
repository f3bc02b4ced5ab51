/*
 * Prices stock issues first-in-first-out from layers held in memory per product. RunFifoCost fills
 * a TqvFifoBook with receipts and issues, matches the line issues of products in mode 0 and then
 * the batch rows of those in mode 1, and writes the prices back through work tables.
 * SaveFifoLayers afterwards hands what is left to the next month or stores it. Matching uses up
 * the layers in the shared book, so the order of layers, issues and adjustments decides the
 * prices. The mode is the product's FIsBatchNo from temp_count, which must be filled beforehand.
 */
#include "qvFifoCost.h"

#include "qvCostStatements.h"
#include "qvMonthLines.h"
#include "qvStockBalance.h"
#include "qvStockFamilies.h"

#include <QSet>
#include <QStringList>
#include <algorithm>
#include <functional>
#include <tuple>

namespace {
// The order in which layers are used up: by date, and within a day by tag before document and
// line. A layer of 3 May with tag 2 goes before one of the same day with tag 5, whatever their
// form ids. The id, unique within the book, settles what is left.
bool layerBefore(const TqvCostLayer& a, const TqvCostLayer& b) {
  return std::tie(a.date, a.tag, a.formId, a.listId, a.id) < std::tie(b.date, b.tag, b.formId, b.listId, b.id);
}
// The same order for issues. needsFallback picks the earliest issue with it and MatchFifoIssues
// sorts by it; the two must agree, or the fallback prices would be prepared for the wrong
// products.
bool issueBefore(const TqvCostIssue& a, const TqvCostIssue& b) {
  return std::tie(a.date, a.tag, a.formId, a.listId, a.id) < std::tie(b.date, b.tag, b.formId, b.listId, b.id);
}

// A date as an SQL literal; null when it is not set.
QString dateLiteral(const QDate& d) {
  return d.isValid() ? QStringLiteral("'%1'").arg(d.toString(QStringLiteral("yyyy-MM-dd"))) : QStringLiteral("null");
}

// An empty date text becomes a typed null, so that the statement receives NULL and not an empty
// string for a date column.
QVariant nullableDate(const QVariant& v) { return v.isNull() || v.toString().isEmpty() ? QVariant(QMetaType(QMetaType::QDate)) : v; }

// The value kept per product is its mode: 1 means matched by batch, 0 without regard to batches.
void readProducts(TqvCostRun& run, TqvFifoBook& book) {
  TqvQuery& q = run.Read(QStringLiteral("select FProductID,FIsBatchNo from temp_count"));
  for (q.First(); !q.Eof(); q.Next())
    book.products.insert(q.FieldByName(QStringLiteral("FProductID")).AsInteger(), q.FieldByName(QStringLiteral("FIsBatchNo")).AsInteger());
}

// The columns of a layer or issue query, looked up once per query rather than once per value.
struct Columns {
  // The indexes are taken by name, but no statement here returns the whole set: the opening
  // statements have no FBaseNumber, for example. Read a column only from a query that selects it.
  explicit Columns(const TqvQuery& q) : query(q) {
    const auto at = [&q](const char* name) { return q.FieldIndex(QString::fromLatin1(name)); };
    date = at("FBillDate"), tag = at("FSID"), type = at("FType"), form = at("FFormID"), list = at("FListID");
    store = at("FStorehouseID"), product = at("FProductID"), batch = at("FBatchNo1"), kf = at("FKFDate");
    kfPeriod = at("FKFPeriod"), periodDate = at("FPeriodDate"), number = at("FNumber"), base = at("FBaseNumber");
    amount = at("FAmount"), isInPrice = at("FIsInPrice"), cost = at("FCostPrice"), price = at("FPrice");
    family = at("FFamily");
  }
  QVariant v(int row, int column) const { return query.FieldValue(row, column); }
  int i(int row, int column) const { return v(row, column).toInt(); }
  TqvDecimal d(int row, int column) const { return TqvDecimal::fromVariant(v(row, column)); }
  QString s(int row, int column) const { return v(row, column).toString(); }

  // A reference, not a copy: the rows can be read only as long as the query stays open on this
  // result.
  const TqvQuery& query;
  int date, tag, type, form, list, store, product, batch, kf, kfPeriod, periodDate, number, base, amount, isInPrice, cost, price;
  // The position of the family in StockFamilies(), the same numbering writeLinePrices uses for
  // FFamily.
  int family;  // month lines only (qvMonthLines.h)
  const TqvStockFamily* familyOf(int row) const { return &StockFamilies()[i(row, family)]; }
};

// Copies where the goods came from and which batch they are. Quantity, price and family are left
// to the caller, because openings and receipts derive them differently.
TqvCostLayer layerOf(const Columns& c, int row) {
  TqvCostLayer l;
  l.date = c.v(row, c.date).toDate();
  l.tag = c.i(row, c.tag);
  l.type = c.i(row, c.type);
  l.formId = c.i(row, c.form);
  l.listId = c.i(row, c.list);
  l.storehouse = c.i(row, c.store);
  l.product = c.i(row, c.product);
  l.batchNo = c.s(row, c.batch);
  l.kfDate = c.s(row, c.kf);
  l.kfPeriod = c.i(row, c.kfPeriod);
  l.periodDate = c.v(row, c.periodDate);
  return l;
}

// The layer is taken by value because it gets a new id here, also when it was carried from another
// book. Appending may move the product's other layers in memory, so no pointer or reference to one
// of them may be kept across this call.
void addLayer(TqvFifoBook& book, TqvCostLayer layer) {
  layer.id = ++book.layerCounter;
  book.layers[layer.product].append(layer);
}

// Openings: the layers left at the end of the month before, or the initial balances.
void loadOpenings(TqvCostRun& run, TqvFifoBook& book) {
  // Layers handed over in memory by SaveFifoLayers replace the database read. They are dropped
  // once used, so they open one month and not the next one too.
  if (run.carried) {
    // What the month before left, in the order it was left.
    for (const QVector<TqvCostLayer>& layers : std::as_const(run.carried->layers))
      for (const TqvCostLayer& l : layers) addLayer(book, l);
    run.carried.reset();
    return;
  }
  const TqvCostCondition& c = run.condition;
  TqvParams params;
  QStringList batch;
  // A stock query for one batch narrows the openings to that batch number and date; both are
  // compared as text with "" for none, so a batch without a date is found as well.
  if (c.batchQuery) {
    batch << QStringLiteral("ifnull(a.FBatchNo1,'')=:batchNo and %1=:kfDate").arg(qvDateText(QStringLiteral("a.FKFDate")));
    params << qMakePair(QStringLiteral("batchNo"), QVariant(c.batchNo)) << qMakePair(QStringLiteral("kfDate"), QVariant(c.kfDate));
  }
  const QString common = qvAndAll(QStringList{run.ProductRestriction(QStringLiteral("a.FProductID"), c),
                                            TqvCostRun::StorehouseRestriction(QStringLiteral("a.FStorehouseID"), c)} + batch);
  const QString start = c.startDate.toString(QStringLiteral("yyyy-MM-dd"));
  QStringList selects;
  // With a closed month to start from, the openings are the stored layers under the year and month
  // of preDate. They keep their own dates and tags and so their age against each other; order by
  // FID keeps the saved sequence for ties.
  if (OpensFromPeriod(run)) {
    selects << QStringLiteral("select a.FBillDate,a.FSID,a.FType,a.FFormID,a.FListID,a.FStorehouseID,a.FProductID,"
                              "ifnull(a.FBatchNo1,'') as FBatchNo1,%1 as FKFDate,ifnull(a.FKFPeriod,0) as FKFPeriod,a.FPeriodDate,"
                              "a.FNumber,a.FPrice from %2periodbatch a join temp_count b on b.FProductID=a.FProductID "
                              "where a.FYear=%3 and a.Fmonth=%4 and ifnull(a.FNumber,0)>0 and %5 order by a.FID")
                   .arg(qvDateText(QStringLiteral("a.FKFDate")), c.tablePrefix)
                   .arg(c.preDate.year())
                   .arg(c.preDate.month())
                   .arg(common);
  } else {
    // Initial balances have no receipt date of their own, so they are dated at the start of the
    // range, with tag -1 for plain products and -2 for batch products. The conditions on
    // FIsBatchNo split the products between the two tables, so none opens from both. The first
    // statement names no batch values and takes no batch condition.
    selects << QStringLiteral("select cast('%1' as date) as FBillDate,-1 as FSID,-1 as FType,0 as FFormID,a.FID as FListID,"
                              "ifnull(a.FStorehouseID,0) as FStorehouseID,a.FProductID,'' as FBatchNo1,'' as FKFDate,0 as FKFPeriod,"
                              "null as FPeriodDate,a.FNumber,ifnull(a.FPrice,0) as FPrice from t_initbalance a "
                              "join temp_count b on b.FProductID=a.FProductID and b.FIsBatchNo<>1 where a.FNumber<>0 and %2 order by a.FID")
                   .arg(start, qvAndAll({run.ProductRestriction(QStringLiteral("a.FProductID"), c),
                                       TqvCostRun::StorehouseRestriction(QStringLiteral("a.FStorehouseID"), c)}))
            << QStringLiteral("select cast('%1' as date) as FBillDate,-2 as FSID,-2 as FType,0 as FFormID,a.FID as FListID,"
                              "ifnull(a.FStorehouseID,0) as FStorehouseID,a.FProductID,ifnull(a.FBatchNo1,'') as FBatchNo1,"
                              "%2 as FKFDate,ifnull(a.FKFPeriod,0) as FKFPeriod,a.FPeriodDate,a.FNumber,ifnull(a.FPrice,0) as FPrice "
                              "from t_initbalanceno a join temp_count b on b.FProductID=a.FProductID and b.FIsBatchNo=1 "
                              "where a.FNumber<>0 and %3 order by a.FID")
                   .arg(start, qvDateText(QStringLiteral("a.FKFDate")), common);
  }
  for (int i = 0; i < selects.size(); ++i) {
    // The batch values are bound only where the statement names them.
    const TqvParams bound = selects[i].contains(QStringLiteral(":batchNo")) ? params : TqvParams{};
    const Columns c(run.Read(selects[i], bound));
    for (int row = 0; row < c.query.RecordCount(); ++row) {
      TqvCostLayer l = layerOf(c, row);
      l.number = c.d(row, c.number);
      l.price = c.d(row, c.price);
      addLayer(book, l);
    }
  }
}

// An adjustment carries a price and no quantity: it revalues layers in applyAdjustments and
// neither adds nor takes goods. Storehouse and batch are normalized to 0 and "" like those of the
// layers, otherwise the comparison there would miss rows with null.
void loadCostAdjustments(TqvCostRun& run, TqvFifoBook& book) {
  const TqvCostCondition& c = run.condition;
  TqvParams params;
  const QString where = qvAndAll({TqvCostRun::RangeAndChecked(c, params), run.ProductRestriction(QStringLiteral("l.FProductID"), c),
                                TqvCostRun::StorehouseRestriction(QStringLiteral("l.FStorehouseID"), c)});
  TqvQuery& q = run.Read(QStringLiteral("select f.FBillDate,f.FID as FFormID,l.FID as FListID,ifnull(l.FStorehouseID,0) as FStorehouseID,"
                                        "l.FProductID,ifnull(l.FBatchNo1,'') as FBatchNo1,%1 as FKFDate,ifnull(l.FPrice,0) as FPrice "
                                        "from t_CostAdjustForm f join t_CostAdjustList l on f.FID=l.FFormID "
                                        "join temp_count b on b.FProductID=l.FProductID where %2 "
                                        "order by f.FBillDate,f.FID,l.FID")
                             .arg(qvDateText(QStringLiteral("l.FKFDate")), where),
                         params);
  for (q.First(); !q.Eof(); q.Next()) {
    TqvCostAdjustment a;
    a.date = q.FieldByName(QStringLiteral("FBillDate")).AsDate();
    a.formId = q.FieldByName(QStringLiteral("FFormID")).AsInteger();
    a.listId = q.FieldByName(QStringLiteral("FListID")).AsInteger();
    a.storehouse = q.FieldByName(QStringLiteral("FStorehouseID")).AsInteger();
    a.product = q.FieldByName(QStringLiteral("FProductID")).AsInteger();
    a.batchNo = q.FieldByName(QStringLiteral("FBatchNo1")).AsString();
    a.kfDate = q.FieldByName(QStringLiteral("FKFDate")).AsString();
    a.price = q.FieldByName(QStringLiteral("FPrice")).AsDecimal();
    book.adjustments[a.product].append(a);
  }
}

// The price per base unit of a line: its amount, or in a stock query its stored cost price when
// it carries no amount.
TqvDecimal unitPrice(const TqvCostRun& run, const Columns& c, int row, const TqvDecimal& base) {
  if (!run.condition.recalculation() && c.i(row, c.isInPrice) == 1) return c.d(row, c.cost);
  // A line of 2 boxes of 12 for an amount of 240 has a base quantity of 24 and gets 10 per unit. A
  // base of zero gives price 0 instead of a division by zero.
  return base.isZero() ? TqvDecimal() : c.d(row, c.amount) / base;
}

// Turns the month's issue lines into issues of products in mode 0. Needs book.products filled,
// since that decides which lines belong here.
void loadLineIssues(TqvCostRun& run, TqvFifoBook& book) {
  QList<const TqvStockFamily*> families;
  for (const TqvStockFamily& fam : StockFamilies())
    if (fam.out.layerTag != 0) families << &fam;
  int order = 0;
  const Columns c(run.Read(MonthLayerSelect(families, false)));
  for (int row = 0; row < c.query.RecordCount(); ++row) {
    const TqvStockFamily& fam = *c.familyOf(row);
    const int product = c.i(row, c.product);
    // The default of 1 also skips a product that is not in the run at all.
    if (book.products.value(product, 1) != 0) continue;  // batch products issue through their batch rows
    // Purchase returns are stored negative; any other line below zero issues nothing.
    TqvDecimal base = c.d(row, c.base);
    // A purchase return stored as -5 issues 5; a line of -5 in a family that does not store
    // negatives is passed over by the next test.
    if (fam.out.storedNegative) base = base.abs();
    if (base <= TqvDecimal()) continue;
    const TqvCostLayer l = layerOf(c, row);
    TqvCostIssue i;
    i.date = l.date;
    i.tag = l.tag;
    i.formId = l.formId;
    i.listId = l.listId;
    // Line issues have no row id of their own, so the reading order serves as the last sort key.
    // It is a number of this run and must not be used to find a database row.
    i.id = ++order;
    i.storehouse = l.storehouse;
    i.product = product;
    i.number = base;
    i.price = run.condition.recalculation() ? TqvDecimal() : c.d(row, c.cost);
    i.family = &fam;
    book.issues[product].append(i);
  }
}

// The batch issue rows that checks wrote, their type code mapped through t_BillType.
void loadBatchIssues(TqvCostRun& run, TqvFifoBook& book) {
  // Batch rows carry the inner id of t_BillType, while families are found by FBillTypeID. The map
  // is read in full before the next statement runs.
  QHash<int, int> kindOfCode;
  {
    TqvQuery& q = run.Read(QStringLiteral("select FID,ifnull(FBillTypeID,0) as FBillTypeID from t_BillType"));
    for (q.First(); !q.Eof(); q.Next())
      kindOfCode.insert(q.FieldByName(QStringLiteral("FID")).AsInteger(), q.FieldByName(QStringLiteral("FBillTypeID")).AsInteger());
  }
  const TqvCostCondition& c = run.condition;
  TqvParams params;
  // The period limits the rows, but neither a checked state nor a storehouse is asked for: issues
  // of every storehouse are needed, since a transfer in one feeds the layers of another.
  const QString where = qvAndAll({TqvCostRun::RangeAndChecked({.startDate = c.startDate, .endDate = c.endDate, .checkedOnly = false}, params, QStringLiteral("x")),
                                run.ProductRestriction(QStringLiteral("x.FProductID"), c)});
  TqvQuery& q = run.Read(QStringLiteral("select x.FID,x.FTypeID,x.FBillID,x.FListID,x.FBillDate,ifnull(x.FStorehouseID,0) as FStorehouseID,"
                                        "x.FProductID,ifnull(x.FBatchNo1,'') as FBatchNo1,%1 as FKFDate,ifnull(x.FKFPeriod,0) as FKFPeriod,"
                                        "x.FPeriodDate,ifnull(x.FNumber,0) as FNumber from t_comProductOutBatchNo x "
                                        "join temp_count b on b.FProductID=x.FProductID and b.FIsBatchNo=1 "
                                        "where x.FProductID>0 and %2 order by x.FID")
                             .arg(qvDateText(QStringLiteral("x.FKFDate")), where),
                         params);
  for (q.First(); !q.Eof(); q.Next()) {
    const int code = q.FieldByName(QStringLiteral("FTypeID")).AsInteger();
    // A code that t_BillType does not know is looked up as 0. If no issuing family comes of it,
    // the run stops with an error naming the document, rather than leaving goods in stock that
    // have gone out.
    const TqvStockFamily* fam = BatchIssueFamily(kindOfCode.value(code));
    if (!fam)
      throw ECostError(QStringLiteral("批次出库记录的单据类型%1不是出库单据（单据内码%2）")
                           .arg(code)
                           .arg(q.FieldByName(QStringLiteral("FBillID")).AsInteger()));
    TqvCostIssue i;
    i.date = q.FieldByName(QStringLiteral("FBillDate")).AsDate();
    i.tag = fam->batchIssueTag;
    i.formId = q.FieldByName(QStringLiteral("FBillID")).AsInteger();
    // A header row issued itself (line id 0): its price goes to the header, found by the document.
    i.listId = fam->headerOnly() ? i.formId : q.FieldByName(QStringLiteral("FListID")).AsInteger();
    // This is the row's real FID, by which writeBatchRowPrices finds it again.
    i.id = q.FieldByName(QStringLiteral("FID")).AsInteger();
    i.storehouse = q.FieldByName(QStringLiteral("FStorehouseID")).AsInteger();
    i.product = q.FieldByName(QStringLiteral("FProductID")).AsInteger();
    i.batchNo = q.FieldByName(QStringLiteral("FBatchNo1")).AsString();
    i.kfDate = q.FieldByName(QStringLiteral("FKFDate")).AsString();
    i.kfPeriod = q.FieldByName(QStringLiteral("FKFPeriod")).AsInteger();
    i.periodDate = q.FieldByName(QStringLiteral("FPeriodDate")).Value();
    i.number = q.FieldByName(QStringLiteral("FNumber")).AsDecimal();
    i.family = fam;
    // Rows of zero or less are dropped; MatchFifoIssues divides by the issue quantity and relies
    // on that.
    if (i.number > TqvDecimal()) book.issues[i.product].append(i);
  }
}

// A returned sale is priced from the latest checked purchase on or before it (same batch for
// batch products), else from an opening row of the product, else 0. The purchases and openings of
// the products concerned are read once.
void priceSalesReturns(TqvCostRun& run, TqvFifoBook& book, int mode) {
  // These point into the book's layer lists, so nothing may be added to the book until the prices
  // are set below.
  QVector<TqvCostLayer*> returned;
  QList<int> products;
  for (auto it = book.layers.begin(); it != book.layers.end(); ++it) {
    if (book.products.value(it.key(), -1) != mode) continue;
    bool any = false;
    for (TqvCostLayer& l : it.value())
      if (l.family && l.family->returnedSales) returned << &l, any = true;
    if (any) products << it.key();
  }
  if (returned.isEmpty()) return;
  QDate latest;
  // One statement serves the whole set of returns, so it reads up to the latest return date; the
  // loop further down checks each return against its own date.
  for (const TqvCostLayer* l : returned) latest = std::max(latest, l->date);
  struct Purchase {
    QDate date;
    QString batch;
    TqvDecimal price;
  };
  QHash<int, QVector<Purchase>> purchases;  // newest first
  {
    const Columns c(run.Read(QStringLiteral("select f.FBillDate,l.FProductID,ifnull(l.FBatchNo1,'') as FBatchNo1,"
                                            "ifnull(l.FTobeDiscountAmount,0)/nullif(%1,0) as FPrice from t_PurForm f "
                                            "join t_PurList l on f.FID=l.FFormID "
                                            "left join t_comProductUnit tpu on tpu.FProductID=l.FProductID and tpu.FUnitID=l.FUnitID "
                                            "where f.FBillTypeID=1 and f.FIsChecked=1 and %2 and f.FBillDate<=:date "
                                            "order by l.FProductID,f.FBillDate desc,f.FID desc,l.FID desc")
                                 .arg(BaseUnitExpr(QStringLiteral("ifnull(l.FNumber,0)")), qvIdsIn(QStringLiteral("l.FProductID"), products)),
                             {{QStringLiteral("date"), latest}}));
    for (int row = 0; row < c.query.RecordCount(); ++row)
      purchases[c.i(row, c.product)].append({c.v(row, c.date).toDate(), c.s(row, c.batch), c.d(row, c.price)});
  }
  QHash<QString, TqvDecimal> openings;  // "product" or "product/batch" -> the first row's price
  {
    const QString table = mode == 1 ? QStringLiteral("t_initbalanceno") : QStringLiteral("t_initbalance");
    const QString batch = mode == 1 ? QStringLiteral("ifnull(FBatchNo1,'')") : QStringLiteral("''");
    const Columns c(run.Read(QStringLiteral("select FProductID,%1 as FBatchNo1,ifnull(FPrice,0) as FPrice from %2 where %3 order by FID")
                                 .arg(batch, table, qvIdsIn(QStringLiteral("FProductID"), products))));
    // Rows come in order of FID and the first for a key is kept, so later openings of the same
    // product, or product and batch, do not change the price. For mode 0 the batch part of the key
    // is empty.
    for (int row = 0; row < c.query.RecordCount(); ++row) {
      const QString key = QStringLiteral("%1/%2").arg(c.i(row, c.product)).arg(c.s(row, c.batch));
      if (!openings.contains(key)) openings.insert(key, c.d(row, c.price));
    }
  }
  for (TqvCostLayer* l : returned) {
    bool found = false;
    // The list is newest first, so the first purchase that passes is the latest one allowed. A
    // return of 10 May with purchases on 12 May at 9, 8 May at 8 and 2 May at 7 gets 8. In mode 1
    // the batch number must match too, though not the batch date.
    for (const Purchase& p : purchases.value(l->product)) {
      if (p.date > l->date || (mode == 1 && p.batch != l->batchNo)) continue;
      l->price = p.price;
      found = true;
      break;
    }
    if (found) continue;
    const QString key = QStringLiteral("%1/%2").arg(l->product).arg(mode == 1 ? l->batchNo : QString());
    // If there is no opening either, the price stays at the 0 that CollectFifoReceipts gave the
    // layer.
    if (openings.contains(key)) l->price = openings.value(key);
  }
}

// In mode 0 any two batches count as the same. In mode 1 number and date must both be equal as
// text, so a missing date matches only another missing one.
bool sameBatch(int mode, const QString& batchA, const QString& kfA, const QString& batchB, const QString& kfB) {
  return mode == 0 || (batchA == batchB && kfA == kfB);
}

// Pending adjustments of the product up to the date (null: all) in the storehouse (-1: any).
void applyAdjustments(TqvFifoBook& book, int product, int mode, const QDate& upTo, int storehouse, const QString& batchNo,
                      const QString& kfDate) {
  QVector<TqvCostLayer>& layers = book.layers[product];
  for (TqvCostAdjustment& a : book.adjustments[product]) {
    if (a.applied) continue;
    if (upTo.isValid() && (a.date > upTo || a.storehouse != storehouse || !sameBatch(mode, a.batchNo, a.kfDate, batchNo, kfDate))) continue;
    // Goods still in the storehouse from before the adjustment's day take its price. With an
    // adjustment of 10 May to 12, a layer of 1 May with 4 left is valued at 12 from then on; a
    // layer of 10 May itself keeps its price, and so does what was already issued.
    for (TqvCostLayer& l : layers)
      if (!l.removed && l.storehouse == a.storehouse && l.date < a.date && l.remaining() > TqvDecimal() &&
          sameBatch(mode, l.batchNo, l.kfDate, a.batchNo, a.kfDate))
        l.price = a.price;
    // Marked even if no layer was hit, so an adjustment cannot revalue layers that come to the
    // list later.
    a.applied = true;
  }
}

// The price of an issue's part that no layer covers, when the product never used a layer: its
// latest balance row that had stock, in the run's balance table, else (in a recalculation) in the
// stored one; 0 when neither gives a price. One statement for all the products given.
void lookUpFallbackPrices(TqvCostRun& run, TqvFifoBook& book, const QList<int>& products) {
  if (products.isEmpty()) return;
  // The position in this list becomes FTable, which sorts the answers: the run's own table comes
  // before the stored one. When the run works on the stored tables there is just one.
  QStringList tables{run.condition.tablePrefix + QStringLiteral("periodbalance")};
  if (run.condition.tablePrefix != QStringLiteral("t_")) tables << QStringLiteral("t_periodbalance");
  QStringList latest;
  // Price of the goods that were available in the row's period: 10 at the start worth 100 and 5
  // received for 80 give 180 / 15 = 12. Ranking by FID downwards within a product makes rank 1 its
  // newest row with stock.
  for (int t = 0; t < tables.size(); ++t)
    latest << QStringLiteral("select %1 as FTable,FProductID,ifnull((ifnull(FBeginAmount,0)+ifnull(FInAmount,0))/"
                             "nullif(ifnull(FBeginNumber,0)+ifnull(FInNumber,0),0),0) as FPrice,"
                             "row_number() over (partition by FProductID order by FID desc) as FRank from %2 "
                             "where %3 and (ifnull(FBeginNumber,0)>0 or ifnull(FInNumber,0)>0)")
                  .arg(t)
                  .arg(tables[t], qvIdsIn(QStringLiteral("FProductID"), products));
  TqvQuery& q = run.Read(QStringLiteral("select FProductID,FPrice from (%1) s where FRank=1 order by FProductID,FTable")
                             .arg(latest.join(QStringLiteral(" union all "))));
  // A zero is noted for each product asked for, also those without a row: fallbackPrice then finds
  // an entry and does not query again.
  for (const int product : products) book.fallback.insert(product, TqvDecimal());
  for (q.First(); !q.Eof(); q.Next()) {
    const int product = q.FieldByName(QStringLiteral("FProductID")).AsInteger();
    const TqvDecimal price = q.FieldByName(QStringLiteral("FPrice")).AsDecimal();
    // The first table that gives a price wins.
    if (book.fallback.value(product).isZero()) book.fallback.insert(product, price);
  }
}

// Normally answered from what MatchFifoIssues looked up in advance; the single query is for a
// product that was not among those.
TqvDecimal fallbackPrice(TqvCostRun& run, TqvFifoBook& book, int product) {
  if (!book.fallback.contains(product)) lookUpFallbackPrices(run, book, {product});
  return book.fallback.value(product);
}

// Whether matching will ask for the product's fallback price. Until an issue takes from a layer
// no layer changes, and the first issue that finds a layer takes from it; so the price is asked
// for exactly when the earliest issue finds no layer of its storehouse (and batch) with stock.
bool needsFallback(const TqvFifoBook& book, int product, int mode) {
  const QVector<TqvCostLayer> layers = book.layers.value(product);
  const QVector<TqvCostIssue> issues = book.issues.value(product);
  // A product without layers is skipped by the matching, and one without issues has nothing to
  // price, so neither needs the lookup.
  if (layers.isEmpty() || issues.isEmpty()) return false;
  const TqvCostIssue& first = *std::min_element(issues.cbegin(), issues.cend(), issueBefore);
  return std::none_of(layers.cbegin(), layers.cend(), [&](const TqvCostLayer& l) {
    return !l.removed && l.storehouse == first.storehouse && sameBatch(mode, l.batchNo, l.kfDate, first.batchNo, first.kfDate) &&
           l.remaining() > TqvDecimal();
  });
}

// A transfer's issue gives its cost to the transfer's receipt.
void carryTransferCost(TqvFifoBook& book, const TqvCostIssue& issue, int mode, const QVector<QPair<int, TqvDecimal>>& taken) {
  if (!issue.family || !issue.family->transfer) return;
  QVector<TqvCostLayer>& layers = book.layers[issue.product];
  // Without batches the receipt layer already stands in the target storehouse under the same
  // family and line id as the issue. It takes over the issue's price unless it has one of its own.
  if (mode == 0) {
    for (TqvCostLayer& l : layers)
      if (!l.removed && l.family == issue.family && l.listId == issue.listId && l.price.isZero()) l.price = issue.price;
    return;
  }
  // With batches the receipt layer of the line is a provisional one. The line's first batch row
  // removes it and notes its storehouse and price; each batch row then adds an arrival with its
  // own batch. A line of 10 sent as 6 of batch A and 4 of batch B thus ends as layers of 6 and 4.
  // The rows of a line must follow one another, which the sort by form and line id gives.
  if (issue.listId != book.carryListId) {
    for (TqvCostLayer& l : layers) {
      if (l.removed || l.family != issue.family || l.listId != issue.listId) continue;
      book.carryListId = issue.listId;
      book.carryStorehouse = l.storehouse;
      book.carryPrice = l.price;
      // Flagged rather than erased; whoever walks the layers has to test `removed`, or the goods
      // would count twice.
      l.removed = true;
      break;
    }
  }
  // No receipt layer was found for this line, so the target storehouse is unknown and nothing
  // arrives.
  if (issue.listId != book.carryListId) return;
  TqvCostLayer arrived;
  arrived.date = issue.date;
  arrived.tag = issue.family->in.layerTag;
  arrived.formId = issue.formId;
  arrived.listId = issue.listId;
  arrived.storehouse = book.carryStorehouse;
  arrived.product = issue.product;
  arrived.batchNo = issue.batchNo;
  arrived.kfDate = issue.kfDate;
  arrived.kfPeriod = issue.kfPeriod;
  arrived.periodDate = issue.periodDate;
  arrived.number = issue.number;
  // A price on the receipt itself goes before the cost of the issue. The issue's price must
  // therefore be set before this function is called.
  arrived.price = book.carryPrice.isZero() ? issue.price : book.carryPrice;
  arrived.family = issue.family;
  Q_UNUSED(taken);
  addLayer(book, arrived);
}

// One price for one document line. `family` must point into the list returned by StockFamilies(),
// because the writer derives its number from the address.
struct PriceRow {
  const TqvStockFamily* family;
  int listId;
  int product;
  TqvDecimal price;
};

// Writes prices into the families' price columns: the rows go into a work table in batches,
// then one joined update per family that has rows. The prices are the engine's own exact
// decimals, written as decimal literals.
void writeLinePrices(TqvCostRun& run, const QVector<PriceRow>& rows) {
  if (rows.isEmpty()) return;
  const QList<TqvStockFamily>& families = StockFamilies();
  // The table is filled once per call and keyed by family and line, which is how the updates below
  // read it. FPrice keeps six decimals, so finer digits of a weighted price are rounded here.
  run.CreateWorkTable(QStringLiteral("temp_cost_price"),
                      QStringLiteral("(FFamily int not null, FListID int not null, FProductID int not null, FPrice decimal(28,6) default 0,"
                                     " key (FFamily, FListID)) ENGINE=MEMORY"));
  QSet<int> written;
  // The rows are sent in portions to bound the length of a statement: 1000 rows go as 400, 400 and
  // 200.
  constexpr int kRows = 400;
  for (int first = 0; first < rows.size(); first += kRows) {
    QStringList values;
    for (int i = first; i < std::min<int>(first + kRows, rows.size()); ++i) {
      const PriceRow& r = rows[i];
      // Subtracting the start of the list gives the family's index, the number stored as FFamily.
      const int family = int(r.family - families.constData());
      written.insert(family);
      values << QStringLiteral("(%1,%2,%3,%4)").arg(family).arg(r.listId).arg(r.product).arg(r.price.toString());
    }
    run.Exec(QStringLiteral("insert into temp_cost_price(FFamily,FListID,FProductID,FPrice) values ") + values.join(QLatin1Char(',')));
  }
  for (int f = 0; f < families.size(); ++f) {
    const TqvStockFamily& fam = families[f];
    // A family without a price column is left out here, although its rows may stand in the work
    // table.
    if (fam.priceTable.isEmpty() || !written.contains(f)) continue;
    // Line id and product must both match, so a price cannot land on a line that holds another
    // product.
    run.Exec(QStringLiteral("update %1 x join temp_cost_price c on c.FListID=x.FID and c.FProductID=x.FProductID "
                            "set x.%2=c.FPrice where c.FFamily=%3")
                 .arg(fam.priceTable, fam.priceColumn)
                 .arg(f));
  }
}

// Meant for issues read by loadBatchIssues: their id is the FID of t_comProductOutBatchNo. Line
// issues hold a running number there and would overwrite the prices of unrelated rows.
void writeBatchRowPrices(TqvCostRun& run, const QVector<TqvCostIssue>& issues) {
  if (issues.isEmpty()) return;
  run.CreateWorkTable(QStringLiteral("temp_cost_batch"),
                      QStringLiteral("(FID int not null, FPrice decimal(28,6) default 0, primary key (FID)) ENGINE=MEMORY"));
  constexpr int kRows = 400;
  for (int first = 0; first < issues.size(); first += kRows) {
    QStringList values;
    for (int i = first; i < std::min<int>(first + kRows, issues.size()); ++i)
      values << QStringLiteral("(%1,%2)").arg(issues[i].id).arg(issues[i].price.toString());
    run.Exec(QStringLiteral("insert into temp_cost_batch(FID,FPrice) values ") + values.join(QLatin1Char(',')));
  }
  run.Exec(QStringLiteral("update t_comProductOutBatchNo x join temp_cost_batch c on c.FID=x.FID set x.FCostPrice=c.FPrice"));
}

// Per line: the quantity-weighted price of its parts (batch rows or layers).
template <typename Part>
QVector<PriceRow> perLine(const QVector<Part>& parts, const std::function<TqvDecimal(const Part&)>& quantity) {
  // Running totals of one line: quantity, and quantity times price.
  struct Sum {
    const TqvStockFamily* family;
    int listId, product;
    TqvDecimal number, value;
  };
  QVector<Sum> sums;
  // Maps a line to its place in `sums`. The vector keeps the order in which lines first appear,
  // which the hash alone would not.
  QHash<QString, int> at;
  for (const Part& p : parts) {
    const QString key = QStringLiteral("%1/%2/%3").arg(quintptr(p.family)).arg(p.listId).arg(p.product);
    auto found = at.find(key);
    if (found == at.end()) {
      found = at.insert(key, int(sums.size()));
      sums.append({p.family, p.listId, p.product, {}, {}});
    }
    Sum& s = sums[found.value()];
    s.number += quantity(p);
    // A line issued as 6 at 10 and 4 at 15 totals 120 over 10 and gets a price of 12; a plain
    // average would say 12.5.
    s.value += quantity(p) * p.price;
  }
  QVector<PriceRow> rows;
  // A total quantity of zero gives price 0 instead of a division by zero.
  for (const Sum& s : sums) rows.append({s.family, s.listId, s.product, s.number.isZero() ? TqvDecimal() : s.value / s.number});
  return rows;
}
}  // namespace

// Fills the book with what can be issued: first openings, then receipts. The sequence matters
// where date, tag, form and line are equal, since ids are given in the order of adding and the
// lower id is used up first.
void CollectFifoReceipts(TqvCostRun& run, TqvFifoBook& book) {
  // A caller may set the products itself; they are read from temp_count only if the book has none.
  if (book.products.isEmpty()) readProducts(run, book);
  loadOpenings(run, book);
  // In a stock query the adjustment list stays empty, and applyAdjustments then has nothing to do.
  if (run.condition.recalculation()) loadCostAdjustments(run, book);
  // The transfer receipts come last among the receipts of a date and tag.
  QList<const TqvStockFamily*> order;
  for (const TqvStockFamily& fam : StockFamilies())
    if (fam.in.layerTag && !fam.transfer) order << &fam;
  for (const TqvStockFamily& fam : StockFamilies())
    if (fam.in.layerTag && fam.transfer) order << &fam;
  // Turns one line into a layer. A returned sale of -3 becomes a layer of 3 at price 0, which
  // priceSalesReturns values later; other lines of zero or less add no goods and are dropped.
  const auto receipt = [&](const Columns& c, int row, const TqvStockFamily* fam) {
    TqvCostLayer l = layerOf(c, row);
    TqvDecimal base = c.d(row, c.base);
    if (fam->returnedSales) {
      base = base.abs();  // a returned sale comes back as a receipt without value
      l.price = TqvDecimal();
    } else {
      l.price = unitPrice(run, c, row, base);
    }
    if (base <= TqvDecimal()) return;
    l.number = base;
    l.family = fam;
    addLayer(book, l);
  };
  if (run.condition.recalculation()) {
    // A recalculation read the month's lines once (qvMonthLines.h).
    const Columns c(run.Read(MonthLayerSelect(order, true)));
    for (int row = 0; row < c.query.RecordCount(); ++row) receipt(c, row, c.familyOf(row));
    return;
  }
  // A stock query has no month lines prepared, so it runs one statement per family, with the
  // family known from the loop instead of from a column.
  for (const TqvStockFamily* fam : order) {
    TqvParams params;
    const Columns c(run.Read(LineSourceSelect({fam, true, TqvCostLayout::Layers, TqvCountMethod::Fifo}, run.condition, run, params), params));
    for (int row = 0; row < c.query.RecordCount(); ++row) receipt(c, row, fam);
  }
}

// Uses up the layers of the products in one mode and sets the price of their issues. Receipts and
// issues of that mode must be loaded before; the other mode's products are not touched.
void MatchFifoIssues(TqvCostRun& run, TqvFifoBook& book, int mode) {
  // Returned sales need their price first, since an issue may take from them right away.
  priceSalesReturns(run, book, mode);
  QList<int> products;
  for (auto it = book.products.cbegin(); it != book.products.cend(); ++it)
    if (it.value() == mode) products << it.key();
  // Sorting makes the products run in a fixed order instead of the map's own.
  std::sort(products.begin(), products.end());
  // Asked before any layer is used up, as needsFallback judges by the untouched quantities. One
  // statement then covers these products instead of one for each.
  QList<int> needing;
  for (int product : products)
    if (needsFallback(book, product, mode)) needing << product;
  lookUpFallbackPrices(run, book, needing);
  for (int product : products) {
    // The carry state belongs to one product's transfer lines; a line id left from the product
    // before would make carryTransferCost skip the search for the receipt layer.
    book.carryListId = 0;
    book.carryStorehouse = 0;
    book.carryPrice = TqvDecimal();
    auto layersIt = book.layers.find(product);
    // A product without layers keeps its issues unpriced, so writeMode leaves the prices stored on
    // their lines alone.
    if (layersIt == book.layers.end() || layersIt->isEmpty()) continue;
    std::stable_sort(layersIt->begin(), layersIt->end(), layerBefore);
    std::stable_sort(book.adjustments[product].begin(), book.adjustments[product].end(),
                     [](const TqvCostAdjustment& a, const TqvCostAdjustment& b) {
                       return std::tie(a.date, a.formId, a.listId) < std::tie(b.date, b.formId, b.listId);
                     });
    QVector<TqvCostIssue>& issues = book.issues[product];
    std::stable_sort(issues.begin(), issues.end(), issueBefore);
    // Both run on across the product's issues: once a layer was used, its price serves any later
    // shortage of the product, also in another storehouse.
    bool used = false;
    TqvDecimal lastPrice;
    for (TqvCostIssue& issue : issues) {
      // Adjustments up to the day of the issue come before taking from the layers, so the goods
      // leave at the adjusted price.
      applyAdjustments(book, product, mode, issue.date, issue.storehouse, issue.batchNo, issue.kfDate);
      QVector<QPair<int, TqvDecimal>> taken;
      TqvDecimal remaining = issue.number;
      TqvDecimal cost;
      // Layers are walked in order; a transfer may add layers at the end meanwhile.
      QVector<TqvCostLayer>& layers = book.layers[product];
      // Sorted again for each issue, because the transfer before it may have appended arrivals
      // that belong further up.
      std::stable_sort(layers.begin(), layers.end(), layerBefore);
      for (int i = 0; i < layers.size() && remaining > TqvDecimal(); ++i) {
        TqvCostLayer& l = layers[i];
        if (l.removed || l.storehouse != issue.storehouse || !sameBatch(mode, l.batchNo, l.kfDate, issue.batchNo, issue.kfDate)) continue;
        const TqvDecimal available = l.remaining();
        if (available <= TqvDecimal()) continue;
        // An issue of 12 over layers of 10 at 5 and 10 at 6 takes 10, then 2, and costs 50 + 12 =
        // 62. The second layer keeps 8 for the next issue.
        const TqvDecimal take = std::min(available, remaining);
        cost += (take * l.price).rounded(run.priceDecimals);
        remaining -= take;
        l.finished += take;
        taken.append({l.id, take});
        used = true;
        lastPrice = l.price;
      }
      // With a single layer of 10 at 5, an issue of 12 costs 50 for the covered part and 2 x 5 for
      // the rest, 60 in all. The shortage is priced but not remembered: no layer goes below zero,
      // and a later receipt is not reduced by it.
      if (remaining > TqvDecimal()) {
        // Goods issued beyond the layers cost what the product cost last, not nothing.
        const TqvDecimal price = used ? lastPrice : fallbackPrice(run, book, product);
        // Nothing taken and no price known: `priced` stays unset, so the stored price is not
        // overwritten with 0. The goods of a transfer still have to arrive, hence the call before
        // moving on.
        if (taken.isEmpty() && price.isZero()) {
          carryTransferCost(book, issue, mode, taken);
          applyAdjustments(book, product, mode, QDate(), -1, QString(), QString());
          continue;
        }
        cost += (remaining * price).rounded(run.priceDecimals);
      }
      // The mean over the whole issue: 62 / 12 is 5.1667 with four decimals. The quantity is above
      // zero because both loaders drop other rows.
      issue.price = (cost / issue.number).rounded(run.priceDecimals);
      issue.priced = true;
      // Comes after the price is set, as the receiving layer copies it.
      carryTransferCost(book, issue, mode, taken);
      applyAdjustments(book, product, mode, QDate(), -1, QString(), QString());
    }
    // Without issues the loop above never ran, but the layers are still saved for the next month
    // and must carry the adjusted prices.
    if (issues.isEmpty()) applyAdjustments(book, product, mode, QDate(), -1, QString(), QString());
  }
}

namespace {
// Writes what was priced in one mode, so it has to follow MatchFifoIssues for that mode. Issues
// without a price are left out and their lines keep what they hold.
void writeMode(TqvCostRun& run, TqvFifoBook& book, int mode) {
  QVector<TqvCostIssue> priced;
  for (auto it = book.issues.cbegin(); it != book.issues.cend(); ++it) {
    if (book.products.value(it.key(), -1) != mode) continue;
    for (const TqvCostIssue& i : it.value())
      if (i.priced) priced.append(i);
  }
  // Batch products are written twice: the exact price on each batch row, then the weighted price
  // of these rows on the document line.
  if (mode == 1) writeBatchRowPrices(run, priced);
  writeLinePrices(run, perLine<TqvCostIssue>(priced, [](const TqvCostIssue& i) { return i.number; }));
}

// Returned sales: their lines get the price of the layers they became.
void writeReturnedSales(TqvCostRun& run, TqvFifoBook& book) {
  // Opening layers have no family and drop out here, so a return carried over from an earlier
  // month is not written again. The weight is the full quantity received, not what is left of it.
  QVector<TqvCostLayer> returned;
  for (auto it = book.layers.cbegin(); it != book.layers.cend(); ++it)
    for (const TqvCostLayer& l : it.value())
      if (l.family && l.family->returnedSales && l.listId) returned.append(l);
  writeLinePrices(run, perLine<TqvCostLayer>(returned, [](const TqvCostLayer& l) { return l.number; }));
}

// A consignment sale moves goods of others: a first-in-first-out product's issue costs what its
// receipt brought, so storehouse 0 nets to nothing.
void writeConsignmentCosts(TqvCostRun& run) {
  // A line with a receipt amount of 90 for 10 base units gets a cost price of 9; a quantity of
  // zero gives 0. The join limits the update to the products in temp_count.
  UpdateMonthLines(run, *FindStockFamily(QStringLiteral("t_SaleFor")), QStringLiteral("l.FCostPrice=ifnull(ifnull(l.FInAmount,0)/nullif(%1,0),0)"),
                   QStringLiteral("join temp_count b on b.FProductID=l.FProductID"));
}
}  // namespace

// Costs one month. CollectFifoReceipts must come first, because it also reads the products' modes
// that the issue loaders and writers rely on. Returned sales are written after both matchings,
// when the layers of either mode have their prices. The book stays in run.fifo for SaveFifoLayers.
void RunFifoCost(TqvCostRun& run) {
  run.fifo = std::make_shared<TqvFifoBook>();
  TqvFifoBook& book = *run.fifo;
  CollectFifoReceipts(run, book);
  loadLineIssues(run, book);
  MatchFifoIssues(run, book, 0);
  writeMode(run, book, 0);
  loadBatchIssues(run, book);
  MatchFifoIssues(run, book, 1);
  writeMode(run, book, 1);
  writeReturnedSales(run, book);
  writeConsignmentCosts(run);
}

void SaveFifoLayers(TqvCostRun& run) {
  // No book means no first-in-first-out run, or one whose layers were saved already.
  if (!run.fifo) return;
  // These point into run.fifo, so the book may be released only after the last use of them.
  QVector<const TqvCostLayer*> left;
  for (auto it = run.fifo->layers.cbegin(); it != run.fifo->layers.cend(); ++it)
    for (const TqvCostLayer& l : it.value())
      if (!l.removed && l.remaining() > TqvDecimal()) left.append(&l);
  if (run.carryLayers) {
    // The next month of the run opens from these: the remaining quantity as an opening layer.
    run.carried = std::make_shared<TqvFifoBook>();
    for (const TqvCostLayer* l : left) {
      // A copy that starts afresh: a layer of 10 with 7 issued opens the next month as 3 with
      // nothing finished. Date and tag stay, so it keeps its age.
      TqvCostLayer k = *l;
      k.number = l->remaining();
      k.finished = TqvDecimal();
      // Without a family the layer is a plain opening next month, not again a returned sale to be
      // priced or a transfer receipt to be carried.
      k.family = nullptr;
      run.carried->layers[k.product].append(k);
    }
    run.fifo.reset();
    return;
  }
  // The layers are filed under the month just costed, which is where loadOpenings looks when that
  // month is its preDate.
  const QDate month = run.condition.startDate;
  constexpr int kRows = 200;
  for (int first = 0; first < left.size(); first += kRows) {
    QStringList values;
    TqvParams params;
    for (int i = first; i < std::min<int>(first + kRows, left.size()); ++i) {
      const TqvCostLayer& l = *left[i];
      // Numbering restarts in each statement: row 0 binds :b0, :k0 and :e0. Qt reads %10 as one
      // marker, so the single tenth argument completes the three names.
      const QString n = QString::number(i - first);
      // The texts are bound; the engine's own dates and exact decimals are written as literals.
      values << QStringLiteral("(%1,%2,%3,%4,%5,%6,%7,%8,%9,:b%10,:k%10,%11,:e%10,%12,%13)")
                    .arg(month.year())
                    .arg(month.month())
                    .arg(dateLiteral(l.date))
                    .arg(l.tag)
                    .arg(l.type)
                    .arg(l.formId)
                    .arg(l.listId)
                    .arg(l.storehouse)
                    .arg(l.product)
                    .arg(n)
                    .arg(l.kfPeriod)
                    .arg(l.remaining().toString(), l.price.toString());
      // Batch number, batch date and period date are bound under the names built above, three per
      // row. An empty batch date is sent as a null date.
      params << qMakePair(QStringLiteral("b") + n, QVariant(l.batchNo))
             << qMakePair(QStringLiteral("k") + n, l.kfDate.isEmpty() ? QVariant(QMetaType(QMetaType::QDate)) : QVariant(l.kfDate))
             << qMakePair(QStringLiteral("e") + n, nullableDate(l.periodDate));
    }
    run.Exec(QStringLiteral("insert into %1periodbatch(FYear,Fmonth,FBillDate,FSID,FType,FFormID,FListID,FStorehouseID,FProductID,"
                            "FBatchNo1,FKFDate,FKFPeriod,FPeriodDate,FNumber,FPrice) values ")
                     .arg(run.condition.tablePrefix) +
                 values.join(QLatin1Char(',')),
             params);
  }
  // Released at the end, so a second call does not insert the same layers again.
  run.fifo.reset();
}
