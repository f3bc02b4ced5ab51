/*
 * Prices the stock issues in memory, month after month from the first dated line to the last. load
 * reads all lines; month gives average-cost products their price, leaves the others to fifoMonth
 * and then books the balance from the prices both have put into the rows. fifoMonth builds receipt
 * layers and issues and lets match pair them, first for products without batches, then for those
 * with them. Each month opens from the closing balances and leftover layers of the one before, so
 * the order of months is fixed. The database is written only after the last month.
 */
#include "qvCostReference.h"

#include "qvBillType.h"
#include "qvDecimal.h"

#include <QDate>
#include <QHash>
#include <QMap>
#include <QSqlError>
#include <QSqlQuery>
#include <QSqlRecord>
#include <QStringList>
#include <QVector>

#include <algorithm>
#include <map>
#include <stdexcept>
#include <tuple>

namespace {
using D = TqvDecimal;

// ASMH stands for the header of an assembly document and ASML for its lines, because header and
// lines move stock in opposite directions. Layers and issues keep the family as an int.
enum Fam { PUR, SALE, SALEFOR, OTHER, ASMH, ASML, TRANSFER, INFINISH, INVENTORY, LOSSGAIN, PICK, ADJ, FAMS };

// One line of any family. What a family does not have is read as a literal 0, so the code can add
// the fields without asking where the line came from.
struct Row {
  Fam fam;
  // form and list are the ids of document and line. rowType is the document's FBillTypeID and
  // decides in most families whether the line is a receipt or an issue.
  int form = 0, list = 0, type = 0, rowType = 0;
  QDate date;
  bool checked = false;
  int store = 0, storeIn = 0;
  int product = 0;
  D ratio;
  D num, inGain, outLoss, tobe, amount, inAmount, costAmount, fee, adjust, adjPrice;
  bool present = false;
  QString batch, kf;
  D cost;  // the line's cost price (material picking: its price)
  // Converts a quantity of the line's unit to the base unit: 3 with ratio 12 gives 36. A ratio of
  // 0, which load delivers when the unit has no row, leaves the quantity as it is.
  D base(const D& q) const { return ratio != D(1) && ratio > D() ? q * ratio : q; }
};

// Throws on failure, with the first 200 characters of the statement, so no caller has to check the
// returned query.
QSqlQuery exec(QSqlDatabase& db, const QString& sql) {
  QSqlQuery q(db);
  q.setForwardOnly(true);
  if (!q.exec(sql)) throw std::runtime_error((q.lastError().text() + " in " + sql.left(200)).toStdString());
  return q;
}
// Null counts as 0; other values are converted from their text.
D dec(const QVariant& v) { return v.isNull() ? D() : D::fromString(v.toString()); }

// A received quantity that issues draw from. number stays as received while used grows, and a
// layer with nothing left remains in the vector but is passed over.
struct Layer {
  QDate date;
  // tag ranks the kinds of receipt within one day. The order of use is date, tag, form, list and
  // then seq, so the negative tags of openings put them ahead of other layers of the same date.
  int tag = 0, type = 0, form = 0, list = 0, seq = 0, store = 0;
  QString batch, kf;
  D number, used, price;
  int fam = -1;  // -1 opening
  // Takes the layer out of use without erasing it, which would shift the vector while it is being
  // walked.
  bool gone = false;
  D left() const { return number - used; }
};
// A quantity to be priced. In mode 0 the price goes back through line, in mode 1 through the id in
// batchRow.
struct Issue {
  QDate date;
  int tag = 0, form = 0, list = 0, seq = 0, store = 0;
  QString batch, kf;
  D number, price;
  // Stays false when no price could be found; the line then keeps the cost it had.
  bool priced = false;
  int fam = 0;
  Row* line = nullptr;  // mode 0
  int batchRow = 0;     // mode 1
};
// A price change for the layers of one storehouse and batch. done makes sure that it is applied
// once.
struct Adjust {
  QDate date;
  int form = 0, list = 0, store = 0;
  QString batch, kf;
  D price;
  bool done = false;
};
// Opening, receipts and issues of one storehouse and product, each as a number and an amount.
struct Bal {
  D bn, ba, in, ia, on, oa;
};
// The closed month: the fields of Bal with the closing number en and closing amount ea, from which
// the next month opens.
struct PeriodRow {
  int year, month, store, product;
  D bn, ba, in, ia, on, oa, en, ea;
};
struct BatchRow {
  int id, code, bill, list, store, product;
  QDate date;
  QString batch, kf;
  D number, cost;
};

class Reference {
public:
  explicit Reference(QSqlDatabase db) : m_db(db) {}
  void run();

private:
  void load();
  void month(const QDate& first);
  // A product with method 2 is costed by layers; one that is missing from the table counts as 0
  // and so as average cost.
  bool fifo(int p) const { return m_method.value(p, 0) == 2; }
  bool batched(int p) const { return m_batch.value(p, 0) == 1; }
  void fifoMonth(const QDate& first, const QDate& last, bool initial);
  void match(int mode, const QList<int>& products, QHash<int, QVector<Layer>>& layers, QHash<int, QVector<Issue>>& issues,
             QHash<int, QVector<Adjust>>& adjusts);
  D fallback(int product) const;
  void write();

  QSqlDatabase m_db;
  QHash<int, int> m_method, m_batch, m_kindOfCode;
  // Filled by load alone. fifoMonth keeps pointers to its elements in the issues, so nothing may
  // be added while a month is being worked out.
  QVector<Row> m_rows;
  QVector<BatchRow> m_batchRows;
  QMap<QPair<int, int>, QPair<D, D>> m_initial;  // (store, product) -> number, amount
  QVector<std::tuple<int, int, QString, QString, D, D>> m_initialNo;  // product, store, batch, kf, number, price
  QHash<int, D> m_initialPrice;  // first t_initbalance price by FID
  // Grows by one row for each storehouse and product a month. Later months stand behind earlier
  // ones, which fallback relies on when it searches from the end.
  QVector<PeriodRow> m_period;
  QHash<int, QVector<Layer>> m_carried;  // layers left by the month before
  // Rises through all months and never starts again, so it settles ties between layers by the
  // order in which they were made.
  int m_seq = 0;
};

void Reference::load() {
  QSqlQuery q = exec(m_db, "select FID,ifnull(FcountMethodID,0),ifnull(FIsBatchNo,0) from t_comProducts");
  while (q.next()) {
    m_method.insert(q.value(0).toInt(), q.value(1).toInt());
    m_batch.insert(q.value(0).toInt(), q.value(2).toInt());
  }
  q = exec(m_db, "select FID,ifnull(FBillTypeID,0) from t_BillType");
  while (q.next()) m_kindOfCode.insert(q.value(0).toInt(), q.value(1).toInt());
  // Openings without a quantity are left out together with their amount.
  q = exec(m_db, "select ifnull(FStorehouseID,0),ifnull(FProductID,0),FNumber,FAmount,FPrice from t_initbalance where FNumber<>0 order by FID");
  while (q.next()) {
    auto& v = m_initial[{q.value(0).toInt(), q.value(1).toInt()}];
    v.first += dec(q.value(2));
    v.second += dec(q.value(3));
    // The rows come in FID order, so the check keeps the first price of a product and ignores
    // later ones.
    if (!m_initialPrice.contains(q.value(1).toInt())) m_initialPrice.insert(q.value(1).toInt(), dec(q.value(4)));
  }
  // The date is read as text, with an empty string for null, because batches are compared by equal
  // text and the document lines deliver it in the same form.
  q = exec(m_db, "select FProductID,ifnull(FStorehouseID,0),ifnull(FBatchNo1,''),ifnull(date_format(FKFDate,'%Y-%m-%d'),''),FNumber,"
                 "ifnull(FPrice,0) from t_initbalanceno where FNumber<>0 order by FID");
  while (q.next())
    m_initialNo.append({q.value(0).toInt(), q.value(1).toInt(), q.value(2).toString(), q.value(3).toString(), dec(q.value(4)), dec(q.value(5))});

  struct Source {
    Fam fam;
    QString sql;
  };
  // A left join, so a line whose unit is not listed for the product is kept and merely has no
  // ratio.
  const QString unit = " left join t_comProductUnit u on u.FProductID=%1.FProductID and u.FUnitID=%1.FUnitID";
  // The ten leading columns. The reading loop takes columns by position, so this list, the twelve
  // values of each source and the batch pair must stay in the order of the assignments below.
  const QString head = "f.FID,%1,f.FBillDate,ifnull(f.FIsChecked,0),ifnull(f.FTypeID,0),%2,%3,%4,%5.FProductID,ifnull(u.FRatio,0),";
  const QString lineText = "ifnull(%1.FBatchNo1,''),ifnull(date_format(%1.FKFDate,'%Y-%m-%d'),'')";
  // Builds the select for a header and line table pair from the common prefix: t_Pur becomes
  // t_PurForm and t_PurList.
  const auto lines = [&](const char* table, const char* rowType, const char* store, const char* storeIn, const QString& values) {
    return QString("select ") + head.arg("l.FID", rowType, store, storeIn, "l") + values + "," + lineText.arg("l") +
           QString(" from %1Form f join %1List l on f.FID=l.FFormID").arg(table) + unit.arg("l");
  };
  // The twelve values are number, gain, loss, discounted amount, amount, in-amount, cost amount,
  // fee, adjustment, adjustment price, present flag and cost. SALEFOR has storehouse 0 for lack of
  // one, and ASMH uses the document id as its line id, which write later joins on.
  const QList<Source> sources{
      {PUR, lines("t_Pur", "ifnull(f.FBillTypeID,0)", "ifnull(f.FStorehouseID,0)", "0",
                  "ifnull(l.FNumber,0),0,0,ifnull(l.FTobeDiscountAmount,0),0,0,0,0,0,0,ifnull(l.FIsPresent,0),0")},
      {SALE, lines("t_SaleOut", "ifnull(f.FBillTypeID,0)", "ifnull(f.FStorehouseID,0)", "0",
                   "ifnull(l.FNumber,0),0,0,ifnull(l.FTobeDiscountAmount,0),0,0,0,0,0,0,0,ifnull(l.FCostPrice,0)")},
      {SALEFOR, QString("select ") + head.arg("l.FID", "0", "0", "0", "l") +
                    "ifnull(l.FNumber,0),0,0,0,0,ifnull(l.FInAmount,0),0,0,0,0,0,ifnull(l.FCostPrice,0),ifnull(l.FBatchNo1,''),''"
                    " from t_SaleForForm f join t_SaleForList l on f.FID=l.FFormID" + unit.arg("l")},
      {OTHER, lines("t_OtherOutIn", "ifnull(f.FBillTypeID,0)", "ifnull(f.FStorehouseID,0)", "0",
                    "ifnull(l.FNumber,0),0,0,ifnull(l.FTobeDiscountAmount,0),0,0,0,0,0,0,ifnull(l.FIsPresent,0),ifnull(l.FCostPrice,0)")},
      {ASMH, QString("select ") + head.arg("f.FID", "ifnull(f.FBillTypeID,0)", "ifnull(f.FStorehouseID,0)", "0", "f") +
                 "ifnull(f.FNumber,0),0,0,0,ifnull(f.FAmount,0),0,0,ifnull(f.FFeeAmount,0),0,0,0,ifnull(f.FCostPrice,0)," + lineText.arg("f") +
                 " from t_AssemblyForm f" + unit.arg("f")},
      {ASML, lines("t_Assembly", "ifnull(f.FBillTypeID,0)", "ifnull(f.FStorehouseID,0)", "0",
                   "ifnull(l.FNumber,0),0,0,ifnull(l.FTobeDiscountAmount,0),0,0,0,0,0,0,0,ifnull(l.FCostPrice,0)")},
      {TRANSFER, lines("t_Transfer", "0", "ifnull(f.FOutStorehouseID,0)", "ifnull(f.FInStorehouseID,0)",
                       "ifnull(l.FNumber,0),0,0,ifnull(l.FTobeDiscountAmount,0),0,0,0,0,0,0,0,ifnull(l.FCostPrice,0)")},
      {INFINISH, lines("t_infinish", "0", "ifnull(f.FStorehouseID,0)", "0",
                       "ifnull(l.FNumber,0),0,0,0,0,0,ifnull(l.FCostAmount,0),0,0,0,0,ifnull(l.FCostPrice,0)")},
      {INVENTORY, lines("t_Inventory", "0", "ifnull(f.FStorehouseID,0)", "0",
                        "0,ifnull(l.FInGainNumber,0),ifnull(l.FOutLossNumber,0),0,ifnull(l.FAmount,0),0,0,0,0,0,0,ifnull(l.FCostPrice,0)")},
      {LOSSGAIN, lines("t_LossGain", "ifnull(f.FBillTypeID,0)", "ifnull(f.FStorehouseID,0)", "0",
                       "ifnull(l.FNumber,0),0,0,0,ifnull(l.FAmount,0),0,0,0,0,0,0,ifnull(l.FCostPrice,0)")},
      {PICK, lines("t_outpicking", "0", "ifnull(f.FStorehouseID,0)", "0", "ifnull(l.FNumber,0),0,0,0,0,0,0,0,0,0,0,ifnull(l.FPrice,0)")},
      {ADJ, lines("t_CostAdjust", "0", "ifnull(l.FStorehouseID,0)", "0",
                  "0,0,0,0,0,0,0,0,ifnull(l.FAdjustAmount,0),ifnull(l.FPrice,0),0,0")},
  };
  for (const Source& s : sources) {
    q = exec(m_db, s.sql + " order by f.FID");
    while (q.next()) {
      Row r;
      r.fam = s.fam;
      // Counts through the columns; leaving out or swapping one assignment would shift every field
      // after it.
      int i = 0;
      r.form = q.value(i++).toInt();
      r.list = q.value(i++).toInt();
      r.date = q.value(i++).toDate();
      r.checked = q.value(i++).toInt() == 1;
      r.type = q.value(i++).toInt();
      r.rowType = q.value(i++).toInt();
      r.store = q.value(i++).toInt();
      r.storeIn = q.value(i++).toInt();
      r.product = q.value(i++).toInt();
      r.ratio = dec(q.value(i++));
      r.num = dec(q.value(i++));
      r.inGain = dec(q.value(i++));
      r.outLoss = dec(q.value(i++));
      r.tobe = dec(q.value(i++));
      r.amount = dec(q.value(i++));
      r.inAmount = dec(q.value(i++));
      r.costAmount = dec(q.value(i++));
      r.fee = dec(q.value(i++));
      r.adjust = dec(q.value(i++));
      r.adjPrice = dec(q.value(i++));
      r.present = q.value(i++).toInt() == 1;
      r.cost = dec(q.value(i++));
      r.batch = q.value(i++).toString();
      r.kf = q.value(i++).toString();
      m_rows.append(r);
    }
  }
  // The rows that say which batch an issue took. Their type is a code that m_kindOfCode translates
  // into the bill type.
  q = exec(m_db, "select FID,ifnull(FTypeID,0),ifnull(FBillID,0),ifnull(FListID,0),ifnull(FStorehouseID,0),FProductID,FBillDate,"
                 "ifnull(FBatchNo1,''),ifnull(date_format(FKFDate,'%Y-%m-%d'),''),ifnull(FNumber,0),ifnull(FCostPrice,0) "
                 "from t_comProductOutBatchNo where FProductID>0 order by FID");
  while (q.next())
    m_batchRows.append({q.value(0).toInt(), q.value(1).toInt(), q.value(2).toInt(), q.value(3).toInt(), q.value(4).toInt(),
                        q.value(5).toInt(), q.value(6).toDate(), q.value(7).toString(), q.value(8).toString(), dec(q.value(9)),
                        dec(q.value(10))});
}

// The price for a product that has none this month: from the newest balance row with a positive
// opening or receipt, (opening + receipt amount) / (opening + receipt number). 10 for 50 and 10
// for 70 give 120 / 20 = 6. A row belongs to one storehouse, so it is that storehouse's price. The
// current month has no rows yet while this is called, so only earlier months are seen. Without
// such a row the result is 0.
D Reference::fallback(int product) const {
  for (int i = m_period.size() - 1; i >= 0; --i) {
    const PeriodRow& r = m_period[i];
    if (r.product != product || !(r.bn > D() || r.in > D())) continue;
    const D n = r.bn + r.in;
    return n.isZero() ? D() : (r.ba + r.ia) / n;
  }
  return D();
}

void Reference::run() {
  load();
  // Unchecked lines count for the range too, because they can also receive a price.
  QDate first, last;
  for (const Row& r : m_rows)
    if (r.date.isValid()) {
      if (!first.isValid() || r.date < first) first = r.date;
      if (!last.isValid() || r.date > last) last = r.date;
    }
  // Months without any line are run as well: each looks for its opening in the month directly
  // before it, and a gap would lose the balances.
  for (QDate m(first.year(), first.month(), 1); m <= last; m = m.addMonths(1)) month(m);
  write();
}

void Reference::month(const QDate& first) {
  const QDate last(first.year(), first.month(), first.daysInMonth());
  const auto inMonth = [&](const Row& r) { return r.date >= first && r.date <= last; };
  // True until some month has left a balance row; only then do the initial balances give way to
  // closing balances.
  const bool initial = m_period.isEmpty();

  // Opening per storehouse and product, and per product for the average.
  QMap<QPair<int, int>, Bal> bal;
  QMap<int, QPair<D, D>> avg;  // product -> number, amount
  if (initial) {
    for (auto it = m_initial.cbegin(); it != m_initial.cend(); ++it) {
      bal[it.key()].bn += it.value().first;
      bal[it.key()].ba += it.value().second;
      // Layer products go into the balance but not into avg. Having no average, they get no price
      // below and are left to fifoMonth.
      if (!fifo(it.key().second)) {
        avg[it.key().second].first += it.value().first;
        avg[it.key().second].second += it.value().second;
      }
    }
  } else {
    // The last day of the month before, which gives its year and month across a turn of the year
    // as well.
    const QDate prev = first.addDays(-1);
    for (const PeriodRow& r : m_period)
      if (r.year == prev.year() && r.month == prev.month()) {
        bal[{r.store, r.product}].bn += r.en;
        bal[{r.store, r.product}].ba += r.ea;
        if (!fifo(r.product)) {
          avg[r.product].first += r.en;
          avg[r.product].second += r.ea;
        }
      }
  }
  // The month's receipts that bring their value, and the adjustments.
  for (const Row& r : m_rows) {
    // Only checked receipts form the average, although unchecked issues are priced with it later.
    if (!inMonth(r) || !r.checked || fifo(r.product)) continue;
    D n, a;
    // Receipts without a value of their own (transfer, INFINISH, gain) are skipped, as they take
    // the average and must not dilute it. A present does count, with quantity and no value: 20
    // pieces for 240 plus 4 free ones give 240 / 24 = 10. Purchase returns are stored negative and
    // so lower both sums.
    switch (r.fam) {
      case PUR: n = r.base(r.num), a = r.present ? D() : r.tobe; break;
      case SALEFOR: n = r.base(r.num), a = r.inAmount; break;
      case OTHER: if (r.rowType != 1) continue; n = r.base(r.num), a = r.present ? D() : r.tobe; break;
      case ASMH: if (r.rowType != 1) continue; n = r.base(r.num), a = r.amount + r.fee; break;
      case ASML: if (r.rowType != 2) continue; n = r.base(r.num), a = r.tobe; break;
      case TRANSFER: if (r.tobe.isZero()) continue; n = r.base(r.num), a = r.tobe; break;
      case INFINISH: if (r.costAmount.isZero()) continue; n = r.base(r.num), a = r.costAmount; break;
      case INVENTORY: if (r.inGain.isZero() || r.amount.isZero()) continue; n = r.base(r.inGain), a = r.amount; break;
      case LOSSGAIN: if (r.rowType != 1 || r.amount.isZero()) continue; n = r.base(r.num), a = r.amount; break;
      default: continue;
    }
    avg[r.product].first += n;
    avg[r.product].second += a;
  }
  // Has to follow the receipts, because it changes only products that have an opening or a receipt
  // by then. An adjustment moves the value and leaves the quantity alone.
  for (const Row& r : m_rows)
    if (r.fam == ADJ && inMonth(r) && r.checked && avg.contains(r.product)) avg[r.product].second += r.adjust;
  QHash<int, D> price;
  for (auto it = avg.cbegin(); it != avg.cend(); ++it) {
    // No quantity means no division; a price of 0, from whatever reason, is then replaced by the
    // last known one.
    D p = it.value().first.isZero() ? D() : it.value().second / it.value().first;
    if (p.isZero()) p = fallback(it.key());
    price.insert(it.key(), p);
  }
  // Every issue line of the month, checked or not, takes the month's price.
  for (Row& r : m_rows) {
    // A product without an opening or a receipt is not in price, and its lines keep the cost that
    // was read.
    if (!inMonth(r) || !price.contains(r.product)) continue;
    // PUR and INFINISH are absent: they bring their own value and do not take the average. For the
    // families with both directions rowType picks the issuing side, which is 2 for the assembly
    // header but 1 for its lines.
    const bool issue = r.fam == SALE || r.fam == SALEFOR || r.fam == INVENTORY || r.fam == TRANSFER || r.fam == LOSSGAIN || r.fam == PICK ||
                       (r.fam == OTHER && r.rowType == 2) || (r.fam == ASML && r.rowType == 1) || (r.fam == ASMH && r.rowType == 2);
    if (issue) r.cost = price.value(r.product);
  }
  // Must stand between the averages and the balance: the balance multiplies by the cost in each
  // row, and for layer products that is set here.
  fifoMonth(first, last, initial);
  // Balance of the month.
  for (const Row& r : m_rows) {
    if (!inMonth(r) || !r.checked) continue;
    const bool f = fifo(r.product);
    const auto in = [&](int store, const D& n, const D& a) {
      bal[{store, r.product}].in += n;
      bal[{store, r.product}].ia += a;
    };
    // Unlike the average, the balance takes in every checked receipt. One without a value enters
    // at the line's cost: a transfer of 5 at 8 adds 40 to the receiving storehouse, the same 40
    // that leave the other one below.
    switch (r.fam) {
      case PUR: in(r.store, r.base(r.num), r.present ? D() : r.tobe); break;
      case SALEFOR: in(0, r.base(r.num), r.inAmount); break;
      case OTHER: if (r.rowType == 1) in(r.store, r.base(r.num), r.present ? D() : r.tobe); break;
      case ASMH: if (r.rowType == 1) in(r.store, r.base(r.num), r.amount + r.fee); break;
      case ASML: if (r.rowType == 2) in(r.store, r.base(r.num), r.tobe); break;
      case TRANSFER: in(r.storeIn, r.base(r.num), r.tobe.isZero() ? r.base(r.num) * r.cost : r.tobe); break;
      case INFINISH: in(r.store, r.base(r.num), r.costAmount); break;
      case INVENTORY:
        // For a layer product a gain enters with its own amount even if that is 0; only average
        // products fall back on the cost.
        if (!r.inGain.isZero()) in(r.store, r.base(r.inGain), f || !r.amount.isZero() ? r.amount : r.base(r.inGain) * r.cost);
        break;
      case LOSSGAIN:
        if (r.rowType == 1) in(r.store, r.base(r.num), f || !r.amount.isZero() ? r.amount : r.base(r.num) * r.cost);
        break;
      default: break;
    }
  }
  // Summed for each storehouse and product, and added only where a balance already exists. As this
  // runs before the issues are booked, a pair that has nothing but issues gets no adjustment.
  QMap<QPair<int, int>, D> adjusted;
  for (const Row& r : m_rows)
    if (r.fam == ADJ && inMonth(r) && r.checked) adjusted[{r.store, r.product}] += r.adjust;
  for (auto it = adjusted.cbegin(); it != adjusted.cend(); ++it)
    if (bal.contains(it.key())) bal[it.key()].ia += it.value();
  for (const Row& r : m_rows) {
    if (!inMonth(r) || !r.checked) continue;
    // Issues are valued at the row's cost, so every price of the month must be final by now.
    const auto out = [&](int store, const D& n) {
      bal[{store, r.product}].on += n;
      bal[{store, r.product}].oa += n * r.cost;
    };
    switch (r.fam) {
      case SALE: out(r.store, r.base(r.num)); break;
      // Booked at storehouse 0, where the receipt loop has entered the same quantity.
      case SALEFOR: out(0, r.base(r.num)); break;
      case INVENTORY: if (!r.outLoss.isZero()) out(r.store, r.base(r.outLoss)); break;
      case OTHER: if (r.rowType == 2) out(r.store, r.base(r.num)); break;
      case TRANSFER: out(r.store, r.base(r.num)); break;
      case LOSSGAIN: if (r.rowType == 2) out(r.store, r.base(r.num)); break;
      case PICK: out(r.store, r.base(r.num)); break;
      case ASMH: if (r.rowType == 2) out(r.store, r.base(r.num)); break;
      case ASML: if (r.rowType == 1) out(r.store, r.base(r.num)); break;
      default: break;
    }
  }
  for (auto it = bal.cbegin(); it != bal.cend(); ++it) {
    const Bal& b = it.value();
    // Amounts are rounded to two places as they are stored; numbers are not rounded.
    PeriodRow p{first.year(), first.month(), it.key().first, it.key().second, b.bn, b.ba.rounded(2), b.in, b.ia.rounded(2), b.on,
                b.oa.rounded(2), b.bn + b.in - b.on, D()};
    // Worked out from the rounded parts, so that opening plus receipts minus issues gives the
    // closing amount to the cent.
    p.ea = p.ba + p.ia - p.oa;
    m_period.append(p);
  }
}

void Reference::fifoMonth(const QDate& first, const QDate& last, bool initial) {
  const auto inMonth = [&](const Row& r) { return r.date >= first && r.date <= last; };
  // Starts with what the month before left over; in the first month there is nothing and the
  // openings are added below.
  QHash<int, QVector<Layer>> layers = m_carried;
  if (initial) {
    // The first month opens from the initial balances.
    QSqlQuery q = exec(m_db, "select FID,ifnull(FStorehouseID,0),FProductID,FNumber,ifnull(FPrice,0) from t_initbalance where FNumber<>0 order by FID");
    while (q.next()) {
      const int p = q.value(2).toInt();
      // Batch products open from the batch openings further down; taking them here too would count
      // their stock twice.
      if (!fifo(p) || batched(p)) continue;
      // Read row by row and not from the sums in m_initial, because each opening row has a price
      // of its own.
      layers[p].append({first, -1, -1, 0, q.value(0).toInt(), ++m_seq, q.value(1).toInt(), {}, {}, dec(q.value(3)), {}, dec(q.value(4))});
    }
    for (const auto& [p, store, batch, kf, n, price] : m_initialNo)
      if (fifo(p) && batched(p)) layers[p].append({first, -2, -2, 0, 0, ++m_seq, store, batch, kf, n, {}, price});
  }
  // Receipts in the order the families are read; transfers last.
  const Fam order[] = {PUR, SALE, OTHER, ASMH, ASML, INFINISH, INVENTORY, LOSSGAIN, TRANSFER};
  // The family order decides only seq; match sorts by date and tag first.
  for (Fam fam : order)
    for (const Row& r : m_rows) {
      if (r.fam != fam || !inMonth(r) || !r.checked || !fifo(r.product)) continue;
      Layer l{r.date, 0, r.type, r.form, r.list, 0, r.store, r.batch, r.kf};
      D n, a;
      // Sets the rank within the day, the base quantity and the value. Only a sale of rowType 2, a
      // return, is a receipt; its quantity is turned positive. A transfer's layer lies in the
      // receiving storehouse.
      switch (fam) {
        case PUR: if (r.rowType != 1) continue; l.tag = 1, n = r.base(r.num), a = r.present ? D() : r.tobe; break;
        case SALE: if (r.rowType != 2) continue; l.tag = 2, n = r.base(r.num).abs(); break;
        case OTHER: if (r.rowType != 1) continue; l.tag = 4, n = r.base(r.num), a = r.present ? D() : r.tobe; break;
        case ASMH: if (r.rowType != 1) continue; l.tag = 6, n = r.base(r.num), a = r.amount + r.fee; break;
        case ASML: if (r.rowType != 2) continue; l.tag = 7, n = r.base(r.num), a = r.tobe; break;
        case INFINISH: l.tag = 8, n = r.base(r.num), a = r.costAmount; break;
        case INVENTORY: if (r.inGain.isZero()) continue; l.tag = 3, n = r.base(r.inGain), a = r.amount; break;
        case LOSSGAIN: if (r.rowType != 1) continue; l.tag = 5, n = r.base(r.num), a = r.amount; break;
        case TRANSFER: l.tag = 8, l.store = r.storeIn, n = r.base(r.num), a = r.tobe; break;
        default: continue;
      }
      // Lines at or below zero form no layer, which also keeps the division below from meeting a
      // zero.
      if (n <= D()) continue;
      l.number = n;
      // Not rounded here; rounding comes when a quantity is taken. A returned sale and a transfer
      // without an amount stand at 0 until match finds their price.
      l.price = fam == SALE ? D() : a / n;
      l.fam = fam;
      l.seq = ++m_seq;
      layers[r.product].append(l);
    }
  QHash<int, QVector<Adjust>> adjusts;
  for (const Row& r : m_rows)
    if (r.fam == ADJ && inMonth(r) && r.checked && fifo(r.product))
      adjusts[r.product].append({r.date, r.form, r.list, r.store, r.batch, r.kf, r.adjPrice});
  // Sorted by date, then document and line, so that of two adjustments to one layer the later one
  // has the last word.
  for (auto& v : adjusts)
    std::stable_sort(v.begin(), v.end(), [](const Adjust& a, const Adjust& b) { return std::tie(a.date, a.form, a.list) < std::tie(b.date, b.form, b.list); });

  // Issues of products without batches, from their lines.
  QHash<int, QVector<Issue>> issues;
  int seq = 0;
  const Fam outOrder[] = {PUR, SALE, OTHER, ASMH, ASML, TRANSFER, INVENTORY, LOSSGAIN, PICK};
  for (Fam fam : outOrder)
    for (Row& r : m_rows) {
      // Batch products are left out, because their issues come from the batch rows below.
      if (r.fam != fam || !inMonth(r) || !r.checked || !fifo(r.product) || batched(r.product)) continue;
      Issue i{r.date, 0, r.form, r.list, 0, r.store};
      D n;
      switch (fam) {
        // Only a purchase return is stored negative; another line below zero issues nothing.
        case PUR: if (r.rowType != 2) continue; i.tag = 3, n = r.base(r.num).abs(); break;
        case SALE: if (r.rowType == 2) continue; i.tag = 2, n = r.base(r.num); break;
        case OTHER: if (r.rowType != 2) continue; i.tag = 5, n = r.base(r.num); break;
        case ASMH: if (r.rowType != 2) continue; i.tag = 7, n = r.base(r.num); break;
        case ASML: if (r.rowType != 1) continue; i.tag = 8, n = r.base(r.num); break;
        case TRANSFER: i.tag = 1, n = r.base(r.num); break;
        case INVENTORY: if (r.outLoss.isZero()) continue; i.tag = 4, n = r.base(r.outLoss); break;
        case LOSSGAIN: if (r.rowType != 2) continue; i.tag = 6, n = r.base(r.num); break;
        case PICK: i.tag = 9, n = r.base(r.num); break;
        default: continue;
      }
      if (n <= D()) continue;
      i.number = n;
      i.seq = ++seq;
      i.fam = fam;
      // Points into m_rows, so the price found by match can be written straight to the line.
      i.line = &r;
      issues[r.product].append(i);
    }
  QList<int> plain, withBatches;
  for (auto it = m_method.cbegin(); it != m_method.cend(); ++it)
    if (it.value() == 2) (batched(it.key()) ? withBatches : plain) << it.key();
  // The hash gives the products in no fixed order; sorting makes each run handle them in the same
  // one.
  std::sort(plain.begin(), plain.end());
  std::sort(withBatches.begin(), withBatches.end());
  match(0, plain, layers, issues, adjusts);
  // Purchase returns use up layers like other issues, but their line does not take over the price.
  for (const auto& v : issues)
    for (const Issue& i : v)
      if (i.priced && i.fam != PUR) i.line->cost = i.price;

  // Issues of batch products, from their batch rows.
  QHash<int, QVector<Issue>> batchIssues;
  for (BatchRow& b : m_batchRows) {
    // The date, method and batch flag alone select the rows; the checked flag of the document is
    // not looked at.
    if (b.date < first || b.date > last || !fifo(b.product) || !batched(b.product)) continue;
    // The row's id serves as seq and so settles the order within a line. The number is used as it
    // stands, without a unit ratio.
    Issue i{b.date, 0, b.bill, b.list, b.id, b.store, b.batch, b.kf, b.number};
    // The tags are the ranks used for plain issues, so both kinds are worked through in the same
    // order within a day. A code without a known bill type stops the run.
    switch (m_kindOfCode.value(b.code)) {
      case qvBillType::PurReturn: i.tag = 3, i.fam = PUR; break;
      case qvBillType::Transfer: i.tag = 1, i.fam = TRANSFER; break;
      case qvBillType::SaleOut: case qvBillType::SalePos: i.tag = 2, i.fam = SALE; break;
      case qvBillType::SaleFor: i.tag = 3, i.fam = SALEFOR; break;
      case qvBillType::Inventory: i.tag = 4, i.fam = INVENTORY; break;
      case qvBillType::OtherOutStock: i.tag = 5, i.fam = OTHER; break;
      case qvBillType::OutLoss: i.tag = 6, i.fam = LOSSGAIN; break;
      case qvBillType::DisAssembly: i.tag = 7, i.fam = ASMH, i.list = b.bill; break;  // the header: by its document
      case qvBillType::Assembly: i.tag = 8, i.fam = ASML; break;
      case qvBillType::Outpicking: i.tag = 9, i.fam = PICK; break;
      default: throw std::runtime_error("a batch issue row of an unknown type code");
    }
    i.batchRow = b.id;
    if (i.number > D()) batchIssues[b.product].append(i);
  }
  match(1, withBatches, layers, batchIssues, adjusts);
  QHash<int, BatchRow*> rowById;
  for (BatchRow& b : m_batchRows) rowById.insert(b.id, &b);
  // Collects number and amount for family, line and product, because one line can draw on several
  // batches.
  QMap<std::tuple<int, int, int>, QPair<D, D>> perLine;
  for (const auto& v : batchIssues)
    for (const Issue& i : v)
      if (i.priced) {
        rowById.value(i.batchRow)->cost = i.price;
        // Two batch rows of 2 at 5 and 3 at 10 make 5 pieces for 40, so the line's cost becomes 8
        // while each row keeps its own price.
        auto& s = perLine[{i.fam, i.list, rowById.value(i.batchRow)->product}];
        s.first += i.number;
        s.second += i.number * i.price;
      }
  // Returned sales: the price of the layers they became.
  for (auto it = layers.cbegin(); it != layers.cend(); ++it)
    for (const Layer& l : it.value())
      if (l.fam == SALE && l.list) {
        // Returned sales have no issue to take a cost from. Layers carried over from earlier
        // months no longer bear the family SALE and are not counted again.
        auto& s = perLine[{SALE, l.list, it.key()}];
        s.first += l.number;
        s.second += l.number * l.price;
      }
  for (Row& r : m_rows) {
    if (!inMonth(r)) continue;
    auto it = perLine.find({r.fam, r.list, r.product});
    // The weighted price of all parts, not rounded. Lines without priced parts are not in the map
    // and stay as they are.
    if (it != perLine.end() && fifo(r.product)) r.cost = it->first.isZero() ? D() : it->second / it->first;
    // Such a line both enters and leaves the stock, so it is costed at its own amount: 4 pieces
    // for 50 give 12.5, and the issue takes out the same 50 that came in.
    if (r.fam == SALEFOR && fifo(r.product)) r.cost = r.base(r.num).isZero() ? D() : r.inAmount / r.base(r.num);
  }
  // The month's remaining layers open the next.
  QHash<int, QVector<Layer>> next;
  for (auto it = layers.cbegin(); it != layers.cend(); ++it)
    for (const Layer& l : it.value())
      if (!l.gone && l.left() > D()) {
        // Carried over it is an opening: no longer a returned sale or a transfer's receipt.
        Layer k = l;
        // Only the remainder goes on, with used back at 0. Date, tag and price are kept, so the
        // layer holds its place in the order of use.
        k.number = l.left();
        k.used = D();
        k.seq = ++m_seq;
        k.fam = -1;
        next[it.key()].append(k);
      }
  m_carried = next;
}

// Prices the issues of the given products from their layers and uses these up. Mode 0 ignores
// batches; mode 1 demands the same batch number and date text. Layers, issues and adjustments are
// changed in place, and the caller reads the prices from the issues.
void Reference::match(int mode, const QList<int>& products, QHash<int, QVector<Layer>>& layers, QHash<int, QVector<Issue>>& issues,
                      QHash<int, QVector<Adjust>>& adjusts) {
  const auto sameBatch = [mode](const QString& a, const QString& ak, const QString& b, const QString& bk) {
    return mode == 0 || (a == b && ak == bk);
  };
  // Returned sales of the mode's products: the latest purchase before them, else an opening price.
  for (int p : products)
    for (Layer& l : layers[p]) {
      // Returned goods can be issued again in the same month, so they need a price before the
      // first issue is handled.
      if (l.fam != SALE) continue;
      // The search covers the purchases of all months up to the date of the return. Date, document
      // and line decide which is the latest; in mode 1 the batch number must agree as well.
      const Row* best = nullptr;
      for (const Row& r : m_rows)
        if (r.fam == PUR && r.rowType == 1 && r.checked && r.product == p && r.date <= l.date && (mode == 0 || r.batch == l.batch) &&
            (!best || std::tie(r.date, r.form, r.list) > std::tie(best->date, best->form, best->list)))
          best = &r;
      if (best) {
        l.price = best->base(best->num).isZero() ? D() : best->tobe / best->base(best->num);
      } else if (mode == 0 && m_initialPrice.contains(p)) {
        l.price = m_initialPrice.value(p);
      } else if (mode == 1) {
        // The first opening of the same batch, in whichever storehouse it lies. If there is none,
        // the return stays at 0.
        for (const auto& [ip, store, batch, kf, n, price] : m_initialNo)
          if (ip == p && batch == l.batch) {
            l.price = price;
            break;
          }
      }
    }
  const auto layerLess = [](const Layer& a, const Layer& b) { return std::tie(a.date, a.tag, a.form, a.list, a.seq) < std::tie(b.date, b.tag, b.form, b.list, b.seq); };
  for (int p : products) {
    // Remember the transfer line whose receipt layer was last replaced, with its storehouse and
    // price, for the further batch rows of that line.
    int carryList = 0, carryStore = 0;
    D carryPrice;
    QVector<Layer>& ls = layers[p];
    // Without any layer the product is passed over: its issues stay unpriced and its lines keep
    // their cost.
    if (ls.isEmpty()) continue;
    QVector<Adjust>& as = adjusts[p];
    // Applies open adjustments: with all set every one of them, otherwise those dated up to upTo
    // for the given storehouse and batch.
    const auto apply = [&](bool all, const QDate& upTo, int store, const QString& batch, const QString& kf) {
      for (Adjust& a : as) {
        if (a.done) continue;
        if (!all && (a.date > upTo || a.store != store || !sameBatch(a.batch, a.kf, batch, kf))) continue;
        // Only layers dated before the adjustment, in its storehouse and with something left, get
        // the new price; quantities already taken keep theirs.
        for (Layer& l : ls)
          if (!l.gone && l.store == a.store && l.date < a.date && l.left() > D() && sameBatch(l.batch, l.kf, a.batch, a.kf)) l.price = a.price;
        // Set even when no layer matched, so the adjustment cannot catch a layer that appears
        // later.
        a.done = true;
      }
    };
    QVector<Issue>& is = issues[p];
    // Transfers have tag 1 and are priced before other issues of the same day. Batch rows of one
    // line end up next to each other, which the carry variables above need.
    std::stable_sort(is.begin(), is.end(), [](const Issue& a, const Issue& b) { return std::tie(a.date, a.tag, a.form, a.list, a.seq) < std::tie(b.date, b.tag, b.form, b.list, b.seq); });
    // Holds for the product and not for one issue: once something was taken, lastPrice serves
    // every later shortage in this month.
    bool used = false;
    D lastPrice;
    for (Issue& i : is) {
      apply(false, i.date, i.store, i.batch, i.kf);
      // Sorted again for each issue, because a batch transfer may have appended layers.
      std::stable_sort(ls.begin(), ls.end(), layerLess);
      D need = i.number, cost;
      bool took = false;
      for (Layer& l : ls) {
        if (need <= D()) break;
        // The layer's date is not held against the issue's: a receipt later in the month is used
        // once the earlier layers are empty.
        if (l.gone || l.store != i.store || !sameBatch(l.batch, l.kf, i.batch, i.kf) || l.left() <= D()) continue;
        const D take = std::min(l.left(), need);
        // Each part is rounded to cents before it is added. With layers of 5 at 2.00 and 10 at
        // 3.00 an issue of 9 costs 10.00 + 12.00 = 22.00.
        cost += (take * l.price).rounded(2);
        need -= take;
        l.used += take;
        took = used = true;
        lastPrice = l.price;
      }
      bool priced = true;
      // The stock did not suffice. The rest is valued at the last price taken, or at the fallback
      // if nothing was taken yet: an issue of 18 from those 15 pieces costs 40.00 + 3 x 3.00 =
      // 49.00, or 2.72 each.
      if (need > D()) {
        const D price = used ? lastPrice : fallback(p);
        // No layer gave anything and no price is known, so the issue is left unpriced and is not
        // set to 0.
        if (!took && price.isZero()) priced = false;
        else cost += (need * price).rounded(2);
      }
      if (priced) {
        // The number is above 0, since both lists of issues admit no other.
        i.price = (cost / i.number).rounded(2);
        i.priced = true;
      }
      if (i.fam == TRANSFER) {
        if (mode == 0) {
          // The receiving layer exists already and is found by the line id. It takes the issue's
          // price only if the transfer brought no value of its own.
          for (Layer& l : ls)
            if (!l.gone && l.fam == TRANSFER && l.list == i.list && l.price.isZero()) l.price = i.price;
        } else {
          // On the line's first batch row its single receiving layer is retired. For the following
          // rows it can no longer be found, so they go by the remembered values.
          if (i.list != carryList)
            for (Layer& l : ls)
              if (!l.gone && l.fam == TRANSFER && l.list == i.list) {
                carryList = i.list, carryStore = l.store, carryPrice = l.price, l.gone = true;
                break;
              }
          if (i.list == carryList) {
            // One new layer for each batch row, with that row's batch and quantity. The transfer's
            // own price goes before the price of the issue.
            Layer n{i.date, 8, 0, i.form, i.list, ++m_seq, carryStore, i.batch, i.kf, i.number, {}, carryPrice.isZero() ? i.price : carryPrice};
            n.fam = TRANSFER;
            ls.append(n);
          }
        }
      }
      // After the first issue every adjustment still open is applied, whatever its date or
      // storehouse, so later issues of the month already meet those prices.
      apply(true, {}, 0, {}, {});
    }
    // With no issue in the month the loop never ran, yet the leftover layers must carry the
    // adjusted price into the next month.
    if (is.isEmpty()) apply(true, {}, 0, {}, {});
  }
}

void Reference::write() {
  struct Target {
    Fam fam;
    const char* table;
    const char* column;
  };
  // Families whose lines keep a cost. PUR, INFINISH and ADJ are missing because no price is stored
  // for them.
  const Target targets[] = {{SALE, "t_SaleOutList", "FCostPrice"},   {SALEFOR, "t_SaleForList", "FCostPrice"},
                            {OTHER, "t_OtherOutInList", "FCostPrice"}, {ASMH, "t_AssemblyForm", "FCostPrice"},
                            {ASML, "t_AssemblyList", "FCostPrice"},    {TRANSFER, "t_TransferList", "FCostPrice"},
                            {INVENTORY, "t_InventoryList", "FCostPrice"}, {LOSSGAIN, "t_LossGainList", "FCostPrice"},
                            {PICK, "t_outpickingList", "FPrice"}};
  // Updates up to 1000 rows with one statement by joining the table to a list of ids and values
  // built from selects. An empty list sends nothing.
  const auto batched = [&](const QString& table, const QString& set, const QStringList& rows) {
    for (int at = 0; at < rows.size(); at += 1000) {
      exec(m_db, QString("update %1 x join (%2) v on v.id=x.FID set %3").arg(table, rows.mid(at, 1000).join(" union all "), set));
    }
  };
  for (const Target& t : targets) {
    QStringList rows;
    // All lines of the family are written, also those that found no price; these get back the
    // value they were read with, or 0 for a null.
    for (const Row& r : m_rows)
      if (r.fam == t.fam) rows << QString("select %1 as id,%2 as p").arg(r.list).arg(r.cost.toString());
    batched(t.table, QString("x.%1=v.p").arg(t.column), rows);
  }
  QStringList amounts, batchRows;
  // The picking amount follows from the final price and the quantity in base units, so it needs a
  // second pass after the price.
  for (const Row& r : m_rows)
    if (r.fam == PICK) amounts << QString("select %1 as id,%2 as p").arg(r.list).arg((r.base(r.num) * r.cost).toString());
  batched("t_outpickingList", "x.FAmount=v.p", amounts);
  // Rows that got no price are written back with the cost they had.
  for (const BatchRow& b : m_batchRows) batchRows << QString("select %1 as id,%2 as p").arg(b.id).arg(b.cost.toString());
  batched("t_comProductOutBatchNo", "x.FCostPrice=v.p", batchRows);
  exec(m_db, "update t_comParameters set FDatetimeValue=null where FName='FAccFirstDate' and cast(FDatetimeValue as date)='1899-12-30'");
  exec(m_db, "delete from t_billcalflag");
}
}  // namespace

// The database handle is passed by value, but copies of a QSqlDatabase share one connection, so
// the work is done on the caller's.
void RunReferenceCost(QSqlDatabase db) { Reference(db).run(); }
