/*
 * Builds stock books in dependency order: storehouses and products first, then openings, then a
 * loop that draws a kind of document, writes its header and adds up to ten lines. The kinds table
 * steers that loop, deciding the tables, the sign of quantities and whether a line is an issue
 * that may leave batch rows. Rows collect in a Writer, which sends them in blocks and needs a
 * final flush before the function returns. The draws come from one seeded generator, some of them
 * only under a condition, so a changed condition shifts what follows just as a changed draw does.
 */
#include "qvBenchStockGen.h"
#include "qvBenchSql.h"
#include "qvBillType.h"

#include <QDate>
#include <QHash>
#include <QVector>

#include <memory>
#include <random>

using namespace qvBenchSql;

namespace {
// What the openings and lines need to know of a product without reading it back. The price is for
// one of unit 1; with twoUnits the product also has unit 2, worth 12 of unit 1.
struct Product {
  int id = 0;
  bool fifo = false, batches = false, twoUnits = false;
  int price = 500;  // cents
};

// One kind of document: its tables, FBillTypeID, and how its lines move stock.
struct Kind {
  int billType;
  const char* header;
  const char* lines;  // null: no lines of its own (never here)
  int rowType;        // FBillTypeID, 0: none
  // Direction of the lines, not of the header: disassembly counts as a receipt although its header
  // product is issued. Corrections and the batch rows of lines are limited to kinds where this is
  // false.
  bool receipt;
  bool negative = false;  // returns: stored negative
  int share;              // documents out of 100
};

// Kinds may share a pair of tables. The bill type looked up for FTypeID goes into the header
// together with rowType, which alone is not enough: SaleOut and SalePos both write 1 to the same
// table.
const Kind kinds[] = {
    {qvBillType::InPurchase, "t_PurForm", "t_PurList", 1, true, false, 24},        {qvBillType::PurReturn, "t_PurForm", "t_PurList", 2, false, true, 3},
    {qvBillType::SaleOut, "t_SaleOutForm", "t_SaleOutList", 1, false, false, 24}, {qvBillType::SaleReturn, "t_SaleOutForm", "t_SaleOutList", 2, true, true, 4},
    {qvBillType::SalePos, "t_SaleOutForm", "t_SaleOutList", 1, false, false, 5}, {qvBillType::SaleFor, "t_SaleForForm", "t_SaleForList", 0, false, false, 3},
    {qvBillType::Inventory, "t_InventoryForm", "t_InventoryList", 0, true, false, 3}, {qvBillType::OtherInStock, "t_OtherOutInForm", "t_OtherOutInList", 1, true, false, 4},
    {qvBillType::OtherOutStock, "t_OtherOutInForm", "t_OtherOutInList", 2, false, false, 4}, {qvBillType::Transfer, "t_TransferForm", "t_TransferList", 0, false, false, 6},
    {qvBillType::InGain, "t_LossGainForm", "t_LossGainList", 1, true, false, 3},   {qvBillType::OutLoss, "t_LossGainForm", "t_LossGainList", 2, false, false, 3},
    {qvBillType::Assembly, "t_AssemblyForm", "t_AssemblyList", 1, false, false, 2},  {qvBillType::DisAssembly, "t_AssemblyForm", "t_AssemblyList", 2, true, false, 2},
    {qvBillType::Infinish, "t_infinishForm", "t_infinishList", 0, true, false, 3},   {qvBillType::Outpicking, "t_outpickingForm", "t_outpickingList", 0, false, false, 5},
    {qvBillType::ADCost, "t_CostAdjustForm", "t_CostAdjustList", 0, true, false, 2},
};

// Multi-row inserts into many tables; nothing is written on the way out of a failure.
class Writer {
public:
  explicit Writer(QSqlDatabase& db) : m_db(db) {}
  struct Table {
    QString head;
    QStringList rows;
  };
  class Rows {
  public:
    Rows(Writer& w, Table& t) : m_w(w), m_t(t) {}
    void add(const QString& row) {
      m_t.rows << row;
      if (m_t.rows.size() >= 1000) m_w.flush(m_t);
    }

  private:
    Writer& m_w;
    Table& m_t;
  };
  Rows into(const QString& table, const QString& columns) {
    // Rows of different column lists go into statements of their own.
    const QString head = QStringLiteral("INSERT INTO %1 (%2) VALUES ").arg(table, columns);
    // Rows keeps a reference to this entry. A std::map does not move its elements when others are
    // inserted, so the reference stays valid; a container that relocates its elements would break
    // that.
    Table& t = m_tables[head];
    t.head = head;
    return Rows(*this, t);
  }
  void flush(Table& t) {
    if (t.rows.isEmpty()) return;
    const QString sql = t.head + t.rows.join(QLatin1Char(','));
    // Emptied before the statement runs, so if it throws, the same rows are not sent again by a
    // later flush.
    t.rows.clear();
    run(m_db, sql);
  }
  // Goes through the statements in the order of their text, and full blocks have left earlier on
  // their own. Lines can therefore reach the database before their header, and nothing here may
  // rely on the order.
  void flush() {
    for (auto& t : m_tables) flush(t.second);
  }

private:
  QSqlDatabase& m_db;
  std::map<QString, Table> m_tables;
};

// Adds the quotes and escapes nothing, so it suits the dates and batch names built here. kf
// already carries its quotes and must not pass through it.
QString q(const QString& text) { return QLatin1Char('\'') + text + QLatin1Char('\''); }
}  // namespace

TqvStockGenSummary GenerateStockBooks(TqvConnection& connection, const TqvStockGenOptions& options) {
  QSqlDatabase db = connection.database();
  std::mt19937 rng(options.seed);
  const auto pick = [&rng](int lo, int hi) { return std::uniform_int_distribution<int>(lo, hi)(rng); };
  TqvStockGenSummary summary;

  QHash<int, int> typeRow;  // bill type -> t_BillType.FID, the headers' FTypeID
  {
    QSqlQuery r(db);
    if (!r.exec(QStringLiteral("SELECT FBillTypeID, FID FROM t_BillType"))) throw std::runtime_error("t_BillType");
    while (r.next()) typeRow.insert(r.value(0).toInt(), r.value(1).toInt());
  }
  // Storehouse 1 is not inserted, yet openings and documents use numbers 1 to 4, so the account
  // set must already hold it and have 2 to 4 free.
  run(db, QStringLiteral("INSERT INTO t_comStorehouse (FID,FNo,FName,FCode) VALUES (2,'02','二号仓','EHC'),(3,'03','三号仓','SHC'),(4,'04','四号仓','SIHC')"));
  const int stores = 4;

  QVector<Product> products;
  {
    BulkInsert p(db, QStringLiteral("INSERT INTO t_comProducts (FID,FNo,FName,FCode,FStdUnitID,FUnitID,FIsBatchNo,FcountMethodID) VALUES "));
    BulkInsert u(db, QStringLiteral("INSERT INTO t_comProductUnit (FProductID,FUnitID,FSID,FRatio) VALUES "));
    QSqlQuery r(db);
    r.exec(QStringLiteral("SELECT IFNULL(MAX(FID),0) FROM t_comProducts"));
    r.next();
    int next = r.value(0).toInt() + 1;
    for (int i = 0; i < options.products; ++i) {
      Product x;
      x.id = next++;
      // The properties follow from the index, not from draws, so each mix occurs at a fixed rate.
      // Index 0 is first-in-first-out with batches and one unit, 1 has two units only, 3 is
      // first-in-first-out without batches but with two units, and 9 has all three.
      x.fifo = i % 3 == 0;
      x.batches = x.fifo && i % 9 == 0;
      x.twoUnits = i % 2 == 1;
      x.price = pick(100, 5000);
      products << x;
      p.add(QStringLiteral("(%1,'P%1','商品%1','SP%1',1,1,%2,%3)").arg(x.id).arg(x.batches ? 1 : 0).arg(x.fifo ? 2 : 1));
      u.add(QStringLiteral("(%1,1,1,1)").arg(x.id));
      if (x.twoUnits) u.add(QStringLiteral("(%1,2,2,12)").arg(x.id));
    }
  }
  summary.products = products.size();

  Writer w(db);
  const QString batchNames[] = {QStringLiteral("B1"), QStringLiteral("B2"), QStringLiteral("B3")};
  const QString kf = QStringLiteral("'2025-12-01'");
  // Openings: every product in the first two storehouses.
  int initId = 1, initNoId = 1;
  for (const Product& p : products)
    for (int s = 1; s <= 2; ++s) {
      // A product with batches gets its opening only in t_initbalanceno, as B1 in storehouse 1 and
      // B2 in storehouse 2. B3 has no opening, though documents draw it as well.
      const int n = pick(20, 200);
      if (p.batches)
        w.into(QStringLiteral("t_initbalanceno"), QStringLiteral("FID,FStorehouseID,FProductID,FNumber,FPrice,FAmount,FBatchNo1,FKFDate"))
            .add(QStringLiteral("(%1,%2,%3,%4,%5,%6,%7,%8)").arg(initNoId++).arg(s).arg(p.id).arg(n).arg(cents(p.price)).arg(cents(qint64(p.price) * n))
                     .arg(q(batchNames[s - 1]), kf));
      else
        w.into(QStringLiteral("t_initbalance"), QStringLiteral("FID,FStorehouseID,FProductID,FNumber,FPrice,FAmount"))
            .add(QStringLiteral("(%1,%2,%3,%4,%5,%6)").arg(initId++).arg(s).arg(p.id).arg(n).arg(cents(p.price)).arg(cents(qint64(p.price) * n)));
    }

  int shareTotal = 0;
  for (const Kind& k : kinds) shareTotal += k.share;
  QHash<QString, int> nextId;
  // One counter for each table, not for each kind: purchases and purchase returns share t_PurForm
  // and would otherwise both start at key 1. Counting starts at 1 whatever the table holds, so
  // these tables must have no rows with such keys.
  const auto id = [&nextId](const QString& table) { return ++nextId[table]; };
  int batchRowId = 0;
  const int linesPerDoc = 10;
  // Whole documents only: 105 lines give 10 documents, and fewer than 10 give none, in which case
  // the loop with its division by documents is not entered.
  const int documents = options.lines / linesPerDoc;
  for (int d = 0; d < documents; ++d) {
    // Each share is taken off the roll until it reaches zero or less. A roll of 26 leaves 2 after
    // purchases (24) and -1 after purchase returns (3), so it picks a return. Because the roll
    // never exceeds the sum of the shares, a kind is always found, even if they stop adding up to
    // 100.
    int roll = pick(1, shareTotal);
    const Kind* kind = nullptr;
    for (const Kind& k : kinds)
      if ((roll -= k.share) <= 0) {
        kind = &k;
        break;
      }
    // Months rise with d and are filled evenly: of 10000 documents, number 833 is still in January
    // and 834 opens February. Days stop at 28 so that the date is valid in every month.
    const QDate date = QDate(2026, 1 + d * 12 / documents, pick(1, 28));
    const QString day = q(date.toString(QStringLiteral("yyyy-MM-dd")));
    const int form = id(QString::fromLatin1(kind->header));
    const int checked = pick(1, 20) == 1 ? 0 : 1;
    const int store = pick(1, stores);
    // The next storehouse, with 4 wrapping to 1, so a transfer never has the same source and
    // target.
    int inStore = store % stores + 1;
    const QString header = QString::fromLatin1(kind->header);
    const QString common = QStringLiteral("%1,%2,'G%1',%3,%4").arg(form).arg(typeRow.value(kind->billType)).arg(day).arg(checked);
    QString hcols = QStringLiteral("FID,FTypeID,FBillNo,FBillDate,FIsChecked");
    QString hvals = common;
    if (kind->rowType) {
      hcols += QStringLiteral(",FBillTypeID");
      hvals += QStringLiteral(",%1").arg(kind->rowType);
    }
    if (kind->billType == qvBillType::Transfer) {
      hcols += QStringLiteral(",FOutStorehouseID,FInStorehouseID");
      hvals += QStringLiteral(",%1,%2").arg(store).arg(inStore);
    } else if (kind->billType != qvBillType::SaleFor && kind->billType != qvBillType::ADCost) {
      hcols += QStringLiteral(",FStorehouseID");
      hvals += QStringLiteral(",%1").arg(store);
    }
    // The draw below repeats until it finds a product that fits. For an assembly that takes a
    // product without batches, which exists from two products on; with a single one, which has
    // batches, it would not end.
    if (kind->billType == qvBillType::Assembly || kind->billType == qvBillType::DisAssembly) {
      // The assembled product: batch-managed only when it is taken apart, which issues its header
      // row from its batch (line id 0).
      const Product* p = nullptr;
      while (!p || (p->batches && kind->billType == qvBillType::Assembly)) p = &products[pick(0, products.size() - 1)];
      hcols += QStringLiteral(",FProductID,FUnitID,FNumber,FAmount,FFeeAmount");
      const int n = pick(1, 5);
      hvals += QStringLiteral(",%1,1,%2,%3,%4").arg(p->id).arg(n).arg(cents(qint64(p->price) * n)).arg(cents(pick(0, 500)));
      if (p->batches) {
        const QString batch = batchNames[pick(0, 2)];
        hcols += QStringLiteral(",FBatchNo1,FKFDate");
        hvals += QStringLiteral(",%1,%2").arg(q(batch), kf);
        if (checked) {
          w.into(QStringLiteral("t_comProductOutBatchNo"),
                 QStringLiteral("FID,FTypeID,FBillID,FListID,FBillDate,FStorehouseID,FProductID,FBatchNo1,FKFDate,FNumber"))
              .add(QStringLiteral("(%1,%2,%3,0,%4,%5,%6,%7,%8,%9)").arg(++batchRowId).arg(typeRow.value(kind->billType)).arg(form)
                       .arg(day).arg(store).arg(p->id).arg(q(batch), kf).arg(n));
          ++summary.batchRows;
        }
      }
    }
    w.into(header, hcols).add(QLatin1Char('(') + hvals + QLatin1Char(')'));
    ++summary.documents;

    const QString lineTable = QString::fromLatin1(kind->lines);
    for (int l = 0; l < linesPerDoc; ++l) {
      const Product& p = products[pick(0, products.size() - 1)];
      // A skipped product is not replaced, so these documents can have fewer than ten lines and
      // the total can stay below options.lines. The line number comes from l, so it keeps a gap,
      // such as 1, 2, 4.
      if (p.batches && (kind->billType == qvBillType::SaleFor || kind->billType == qvBillType::ADCost)) continue;
      const int line = id(lineTable);
      const int unit = p.twoUnits && pick(0, 4) == 0 ? 2 : 1;
      const int n = pick(1, 12);
      // Now and then an issue line below zero (a correction): it issues nothing from the layers.
      const bool correction = !kind->receipt && !kind->negative && kind->billType != qvBillType::SaleFor &&
                              kind->billType != qvBillType::Inventory && pick(1, 40) == 1;
      const int sign = kind->negative || correction ? -1 : 1;
      // Between 90 and 115 percent of the list value, in cents and cut off rather than rounded: 3
      // pieces at 505 and 97 percent give 146955 / 100 = 1469. FAmount thus need not equal FNumber
      // times FPrice.
      const qint64 amount = qint64(p.price) * n * (unit == 2 ? 12 : 1) * pick(90, 115) / 100;
      QString cols = QStringLiteral("FID,FSID,FFormID,FProductID,FUnitID");
      QString vals = QStringLiteral("%1,%2,%3,%4,%5").arg(line).arg(l + 1).arg(form).arg(p.id).arg(unit);
      const QString batch = p.batches ? batchNames[pick(0, 2)] : QString();
      if (p.batches) {
        cols += QStringLiteral(",FBatchNo1,FKFDate");
        vals += QStringLiteral(",%1,%2").arg(q(batch), kf);
      }
      switch (kind->billType) {
        case qvBillType::Inventory: {
          // A stocktake line is either a gain or a loss, with zero in the other column. About half
          // of the gains carry an amount; the rest, and the losses, store 0 and leave only
          // FCostPrice.
          const bool gain = kind->receipt && pick(0, 1);
          cols += QStringLiteral(",FInGainNumber,FOutLossNumber,FAmount,FCostPrice");
          vals += QStringLiteral(",%1,%2,%3,%4").arg(gain ? n : 0).arg(gain ? 0 : n).arg(gain && pick(0, 1) ? cents(amount) : QStringLiteral("0"))
                      .arg(cents(p.price));
          break;
        }
        case qvBillType::SaleFor:
          cols += QStringLiteral(",FNumber,FPrice,FAmount,FInAmount");
          vals += QStringLiteral(",%1,%2,%3,%4").arg(n).arg(cents(p.price * 2)).arg(cents(qint64(p.price) * 2 * n)).arg(cents(amount));
          break;
        case qvBillType::Infinish:
          cols += QStringLiteral(",FNumber,FCostAmount");
          vals += QStringLiteral(",%1,%2").arg(n).arg(cents(amount));
          break;
        case qvBillType::ADCost:
          // Changes value, not quantity, so no FNumber is written. The storehouse stands on the
          // line because this kind's header has none.
          cols += QStringLiteral(",FStorehouseID,FAdjustAmount,FPrice");
          vals += QStringLiteral(",%1,%2,%3").arg(store).arg(cents(pick(-500, 2000))).arg(cents(p.price + pick(0, 100)));
          break;
        case qvBillType::Outpicking:
          cols += QStringLiteral(",FNumber,FPrice");
          vals += QStringLiteral(",%1,0").arg(sign * n);
          break;
        case qvBillType::InGain:
          cols += QStringLiteral(",FNumber,FAmount,FCostPrice");
          vals += QStringLiteral(",%1,%2,%3").arg(n).arg(pick(0, 1) ? cents(amount) : QStringLiteral("0")).arg(cents(p.price));
          break;
        default: {
          // Short-circuiting means only purchases draw for a gift, about one line in 20; the other
          // kinds with FIsPresent always store 0.
          const bool gift = kind->billType == qvBillType::InPurchase && pick(1, 20) == 1;
          cols += QStringLiteral(",FNumber,FPrice,FAmount,FTobeDiscountAmount");
          vals += QStringLiteral(",%1,%2,%3,%4").arg(sign * n).arg(cents(p.price)).arg(cents(sign * amount))
                      .arg(kind->billType == qvBillType::Transfer ? QStringLiteral("0") : cents(sign * amount));
          if (kind->billType == qvBillType::InPurchase || kind->billType == qvBillType::SaleOut || kind->billType == qvBillType::SalePos || kind->billType == qvBillType::OtherInStock) {
            cols += QStringLiteral(",FIsPresent");
            vals += gift ? QStringLiteral(",1") : QStringLiteral(",0");
          }
        }
      }
      w.into(lineTable, cols).add(QLatin1Char('(') + vals + QLatin1Char(')'));
      ++summary.lines;
      // A checked issue of a batch product leaves its batch rows.
      const bool issue = !kind->receipt && kind->billType != qvBillType::PurReturn && kind->billType != qvBillType::SaleFor;
      if (p.batches && issue && checked && !correction) {
        // Batch rows count in unit 1, so 2 of unit 2 become 24. The quantity is split over two
        // batches, and the parts add up to the line; a quantity of 1 cannot be split and goes
        // whole into the first.
        const int base = n * (unit == 2 ? 12 : 1);
        const int first = base > 1 ? pick(1, base - 1) : base;
        const int issueStore = store;
        // The second batch is the one after the line's own: the digit of B1 is index 1, which is
        // B2, and B3 wraps to index 0, B1. With 24 from B3 and a first part of 10, B3 gets 10 and
        // B1 gets 14.
        for (const auto& [b, qty] : {std::pair{batch, first}, std::pair{batchNames[(batch.right(1).toInt()) % 3], base - first}}) {
          if (qty <= 0) continue;
          w.into(QStringLiteral("t_comProductOutBatchNo"),
                 QStringLiteral("FID,FTypeID,FBillID,FListID,FBillDate,FStorehouseID,FProductID,FBatchNo1,FKFDate,FNumber"))
              .add(QStringLiteral("(%1,%2,%3,%4,%5,%6,%7,%8,%9,%10)").arg(++batchRowId).arg(typeRow.value(kind->billType)).arg(form).arg(line)
                       .arg(day).arg(issueStore).arg(p.id).arg(q(b), kf).arg(qty));
          ++summary.batchRows;
        }
      }
    }
  }
  // Writer has no destructor that writes, so without this call up to 999 rows of each statement
  // would be lost.
  w.flush();
  // Comes after the flush, so the request for a recalculation is made only once the books are
  // complete. It changes an existing parameter row and adds none.
  run(db, QStringLiteral("UPDATE t_comParameters SET FDatetimeValue='1899-12-30' WHERE FName='FAccFirstDate'"));
  return summary;
}
