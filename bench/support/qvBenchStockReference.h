/*
 * Repeats a document's check or uncheck in one pass: the header is locked and tested, the lines
 * are converted to base quantities and summed per product, and from these follow cost flags,
 * stock, balances, batches, money, prices and finally the checked flag. All statements go through
 * detail::run, which throws on failure. Nothing is undone here, so after an exception the caller
 * must roll back. To compare two runs, take Figures after each from the same starting state and
 * hand both lists to CompareFigures.
 */
#pragma once
// The benchmarks' own check and uncheck of a stock document, written apart from the check chains:
// the header and lines are read once, every sum and every batch draw is worked out here in exact
// decimals, and the results go back in a few multi-row statements keyed by the rows' keys (ON
// DUPLICATE KEY for balances and cost flags, CASE by key for products, batches and prices).
// Figures() reads what a check leaves behind, so a benchmark shows that the module and this
// reference agree before it times them.
//
// It covers what the benchmarks store: lines in the header's storehouse, batch products only on
// issuing kinds, no order links, no shortfall beyond the line's own batch row; anything else
// throws. Runs on qvDMBase->UniConnection1 inside the caller's transaction.
#include "qvBillType.h"
#include "qvDMBase.h"
#include "qvDecimal.h"
#include "qvDocumentTestKit.h"

#include <QDate>
#include <QHash>
#include <QMap>
#include <QSqlError>
#include <QSqlQuery>
#include <QStringList>

#include <algorithm>
#include <stdexcept>

namespace qvBenchReference {

// What the reference knows of a kind: its tables, whether its check receives (+1) or issues (-1)
// stock, and whether it moves client and cash money and sets the last purchase price.
struct StockKind {
  int billType;
  QString header, lines;
  // Multiplied by the sign of the call: an issuing kind (-1) being unchecked (-1) gives +1, so the
  // goods come back.
  int stockSign;
  // Also decides whether the header query has columns 6 to 9, which the money part reads by index.
  bool purchase;
};
inline StockKind PurchaseKind() { return {qvBillType::InPurchase, "t_PurForm", "t_PurList", 1, true}; }
// Gain and loss share their tables and differ in bill type and stock sign.
inline StockKind GainKind() { return {qvBillType::InGain, "t_LossGainForm", "t_LossGainList", 1, false}; }
inline StockKind LossKind() { return {qvBillType::OutLoss, "t_LossGainForm", "t_LossGainList", -1, false}; }

namespace detail {
inline QSqlDatabase db() { return qvDMBase->UniConnection1->database(); }

// Without binds the text is executed directly, otherwise it is prepared and bound by position.
// High precision makes the driver hand decimals over as text, which keeps the sums exact. The
// result is forward only and stands before its first row, so callers must call next() and can walk
// it once.
inline QSqlQuery run(const QString& sql, const QVariantList& binds = {}) {
  QSqlQuery q(db());
  q.setForwardOnly(true);
  q.setNumericalPrecisionPolicy(QSql::HighPrecision);
  bool ok = binds.isEmpty() ? q.exec(sql) : q.prepare(sql);
  if (ok && !binds.isEmpty()) {
    for (int i = 0; i < binds.size(); ++i) q.bindValue(i, binds[i]);
    ok = q.exec();
  }
  if (!ok) throw std::runtime_error(("reference: " + q.lastError().text() + " in " + sql.left(200)).toStdString());
  return q;
}

inline TqvDecimal dec(const QVariant& v) { return TqvDecimal::fromVariant(v); }
// Decimals are bound as text, so they never pass through a double.
inline QString text(const TqvDecimal& d) { return d.toString(); }
// ISO text sorts by date; a null date becomes empty text, so two nulls count as equal and sort
// first.
inline QString dateText(const QVariant& v) { return v.isNull() ? QString() : v.toDate().toString(Qt::ISODate); }
inline QString marks(int n) { return QStringList(n, QStringLiteral("?")).join(QLatin1Char(',')); }

// The dates are kept twice: as text for comparing and as the original value for writing back, so
// that a NULL stays NULL. The base quantity is already multiplied by the unit's ratio.
struct Line {
  int id, sid, product, unit;
  TqvDecimal base, price;
  bool batched;
  QString batchNo, kfText, periodText;
  QVariant kfDate, periodDate;
  int shelf;
};

// The held quantity is a running figure: it falls in memory as lines draw, so a later line of the
// same product sees what is left.
struct Batch {
  int fid;
  QString batchNo, kfText, periodText;
  QVariant kfDate, periodDate;
  int shelf;
  TqvDecimal held;
};

// "SET column = CASE key WHEN ? THEN ? ... END WHERE key IN (...)", rows in slices of 250.
inline void setByKey(const QString& table, const QString& key, const QString& column, bool add,
                     const QList<QPair<int, TqvDecimal>>& values, const QString& extra = QString()) {
  constexpr int kSlice = 250;
  for (int first = 0; first < values.size(); first += kSlice) {
    const int n = std::min<int>(kSlice, int(values.size()) - first);
    QString cases;
    QVariantList binds, keys;
    for (int i = first; i < first + n; ++i) {
      cases += QStringLiteral(" WHEN ? THEN ?");
      binds << values[i].first << text(values[i].second);
      keys << values[i].first;
    }
    // Adding treats a NULL column as 0; without adding, the value replaces what is stored. The
    // WHERE must name the same keys as the CASE, since a row matching no WHEN would be set to
    // NULL.
    const QString value = add ? QStringLiteral("IFNULL(%1,0) + CASE %2%3 END").arg(column, key, cases)
                              : QStringLiteral("CASE %1%2 END").arg(key, cases);
    // The binds follow the order of the marks in the text: first the key and value pairs of the
    // CASE, then the keys of the IN list. A full slice has 750 of them.
    run(QStringLiteral("UPDATE %1 SET %2 = %3%4 WHERE %5 IN (%6)").arg(table, column, value, extra, key, marks(n)),
        binds + keys);
  }
}
}  // namespace detail

// Checks (sign +1) or unchecks (sign -1) the document as the reference does.
inline void CheckStockDocument(const StockKind& kind, int billId, int sign) {
  using namespace detail;
  const bool check = sign == 1;
  // FOR UPDATE holds the header row until the caller's transaction ends, so the state tested below
  // cannot change during the work.
  QSqlQuery h = run(QStringLiteral("SELECT IFNULL(FStorehouseID,0), FBillDate, FBillNo, IFNULL(FTypeID,0), IFNULL(FIsChecked,0), "
                                   "IFNULL(FIsCreateVoucher,0)%1 FROM %2 WHERE FID = ? FOR UPDATE")
                        .arg(kind.purchase ? QStringLiteral(", FClientID, FCashID, IFNULL(FAmount,0), IFNULL(FPayAmount,0)") : QString(),
                             kind.header),
                    {billId});
  if (!h.next()) throw std::runtime_error("reference: no document");
  // Refuses to check a checked document, to uncheck an unchecked one, and to touch one whose
  // voucher flag is set.
  if (h.value(4).toInt() == (check ? 1 : 0) || h.value(5).toInt() != 0) throw std::runtime_error("reference: refused");
  const int store = h.value(0).toInt();
  const QDate billDate = h.value(1).toDate();
  const QVariant billNo = h.value(2);
  const int headerType = h.value(3).toInt();

  QList<Line> lines;
  QSqlQuery l = run(QStringLiteral("SELECT L.FID, L.FSID, L.FProductID, L.FUnitID, IFNULL(L.FNumber,0), IFNULL(L.FPrice,0), "
                                   "U.FProductID IS NULL, IFNULL(U.FRatio,0), IFNULL(P.FIsBatchNo,0), IFNULL(L.FBatchNo1,''), "
                                   "L.FKFDate, IFNULL(L.FKFPeriod,0), L.FPeriodDate FROM %1 L "
                                   "LEFT JOIN t_comProductUnit U ON U.FProductID = L.FProductID AND U.FUnitID = L.FUnitID "
                                   "LEFT JOIN t_comProducts P ON P.FID = L.FProductID WHERE L.FFormID = ?")
                        .arg(kind.lines),
                    {billId});
  while (l.next()) {
    // Without a unit row the ratio is 1, while a unit row with a NULL ratio gives 0. A line of 3
    // in a unit with ratio 12 has the base quantity 36.
    const TqvDecimal ratio = l.value(6).toInt() ? TqvDecimal(1) : dec(l.value(7));
    lines << Line{l.value(0).toInt(),  l.value(1).toInt(),           l.value(2).toInt(),      l.value(3).toInt(),
                  dec(l.value(4)) * ratio, dec(l.value(5)),          l.value(8).toInt() == 1, l.value(9).toString(),
                  dateText(l.value(10)),  dateText(l.value(12)),     l.value(10),             l.value(12),
                  l.value(11).toInt()};
  }
  // The order matters twice: earlier lines draw from the batches first, and the last priced line
  // sets the purchase price. The row's own key breaks ties.
  std::sort(lines.begin(), lines.end(), [](const Line& a, const Line& b) { return a.sid != b.sid ? a.sid < b.sid : a.id < b.id; });

  // Cost flags of the document's products for its month.
  const int period = billDate.year() * 100 + billDate.month();
  // One sum per product, so lines of 36 and 4 become a single row of 40. The change count below
  // therefore rises by one per document and product, however many lines there are.
  QMap<int, TqvDecimal> perProduct;
  for (const Line& x : lines) perProduct[x.product] += x.base;
  if (!perProduct.isEmpty() && billDate.isValid()) {
    QStringList rows;
    QVariantList binds;
    for (auto it = perProduct.cbegin(); it != perProduct.cend(); ++it) {
      rows << QStringLiteral("(?, 0, ?, ?, 1)");
      binds << it.key() << period << billDate;
    }
    // Keeps the earliest date: with 10 March stored, a bill of 5 March moves it back and one of 12
    // March leaves it. The statement runs for an uncheck too, so the count rises again.
    run(QStringLiteral("INSERT INTO t_billcalflag (FProductID, FTypeID, FPeriod, FLastDate, FChangeCount) VALUES %1 "
                       "ON DUPLICATE KEY UPDATE FLastDate = IF(FLastDate IS NULL OR FLastDate > VALUES(FLastDate), "
                       "VALUES(FLastDate), FLastDate), FChangeCount = FChangeCount + 1")
            .arg(rows.join(QLatin1Char(','))),
        binds);
  }

  // Product stock and the storehouse balances.
  const TqvDecimal moves(kind.stockSign * sign);
  // Both tables get the same signed quantity: a loss of 40 gives -40 on check and +40 on uncheck.
  QList<QPair<int, TqvDecimal>> stock;
  QStringList balanceRows;
  QVariantList balanceBinds;
  for (auto it = perProduct.cbegin(); it != perProduct.cend(); ++it) {
    stock << qMakePair(it.key(), it.value() * moves);
    balanceRows << QStringLiteral("(?, ?, ?)");
    balanceBinds << store << it.key() << text(it.value() * moves);
  }
  setByKey("t_comProducts", "FID", "FCurStock", true, stock);
  // Unlike the product update, this creates a missing balance row. Adding to an existing row
  // depends on a unique key that the storehouse and product values hit.
  if (!balanceRows.isEmpty())
    run(QStringLiteral("INSERT INTO t_Balance (FStorehouseID, FProductID, FNumber) VALUES %1 "
                       "ON DUPLICATE KEY UPDATE FNumber = IFNULL(FNumber,0) + VALUES(FNumber)")
            .arg(balanceRows.join(QLatin1Char(','))),
        balanceBinds);

  // Batches: an issuing kind draws them line by line on check and gives back on uncheck.
  const bool anyBatch = std::any_of(lines.begin(), lines.end(), [](const Line& x) { return x.batched && x.base > TqvDecimal(0); });
  // Thrown after flags, stock and balances have been written, so the caller's rollback is needed
  // here as well.
  if (anyBatch && kind.stockSign == 1) throw std::runtime_error("reference: no batch receipts");
  // An uncheck of an issuing kind comes here even when no line is batched, because what to give
  // back is read from the stored draws and not from the lines.
  if (anyBatch || (kind.stockSign == -1 && !check)) {
    int typeCode = 0;
    // The first row is the fallback and a row equal to the header's type replaces it: with rows 5
    // and 7, header type 7 gives 7 and header type 9 gives 5.
    QSqlQuery t = run(QStringLiteral("SELECT FID FROM t_BillType WHERE FBillTypeID = ?"), {kind.billType});
    while (t.next())
      if (typeCode == 0 || t.value(0).toInt() == headerType) typeCode = t.value(0).toInt();
    if (check) {
      QHash<int, QList<Batch>> byProduct;
      // Locks the batch rows, because the new quantities are worked out in memory and later
      // written as absolute values.
      QSqlQuery b = run(QStringLiteral("SELECT B.FID, B.FProductID, IFNULL(B.FBatchNo1,''), B.FKFDate, IFNULL(B.FKFPeriod,0), "
                                       "B.FPeriodDate, IFNULL(B.FNumber,0) FROM t_comProductBatchNo B WHERE B.FStorehouseID = ? "
                                       "AND B.FProductID IN (SELECT L.FProductID FROM %1 L WHERE L.FFormID = ?) FOR UPDATE")
                            .arg(kind.lines),
                        {store, billId});
      while (b.next())
        byProduct[b.value(1).toInt()] << Batch{b.value(0).toInt(),   b.value(2).toString(), dateText(b.value(3)),
                                               dateText(b.value(5)), b.value(3),            b.value(5),
                                               b.value(4).toInt(),   dec(b.value(6))};
      for (QList<Batch>& list : byProduct)
        std::sort(list.begin(), list.end(), [](const Batch& x, const Batch& y) {
          // The drawing order: earliest date first, with missing dates in front, then batch number
          // regardless of case, then the row key, which makes the order definite.
          if (x.kfText != y.kfText) return x.kfText < y.kfText;
          if (const int c = x.batchNo.compare(y.batchNo, Qt::CaseInsensitive)) return c < 0;
          return x.fid < y.fid;
        });
      QMap<int, TqvDecimal> held;
      QStringList outRows;
      QVariantList outBinds;
      // Adds one draw: thirteen binds, with price and amount as literal zeros. A draw on the
      // line's own batch carries the batch fields of the line, any other those of the batch drawn
      // from.
      auto record = [&](const Line& x, const Batch& from, const TqvDecimal& q, bool asLine) {
        outRows << QStringLiteral("(?,?,?,?,?,?,?,?,?,?,?,?,?,0,0)");
        outBinds << from.fid << typeCode << billId << x.id << billNo << billDate << store << x.product
                 << (asLine ? x.batchNo : from.batchNo) << (asLine ? x.kfDate : from.kfDate) << (asLine ? x.shelf : from.shelf)
                 << (asLine ? x.periodDate : from.periodDate) << text(q);
      };
      for (const Line& x : lines) {
        if (!x.batched || x.base <= TqvDecimal(0)) continue;
        QList<Batch>& list = byProduct[x.product];
        QList<int> order;
        int own = -1;
        // Gathers the batches that still hold something. The first one matching the line's batch
        // number, date and shelf is its own and moves to the front; the others keep their sorted
        // order.
        for (int i = 0; i < list.size(); ++i) {
          if (list[i].held <= TqvDecimal(0)) continue;
          if (own < 0 && list[i].batchNo == x.batchNo && list[i].kfText == x.kfText && list[i].shelf == x.shelf) own = i;
          order << i;
        }
        if (own >= 0) order.move(order.indexOf(own), 0);
        TqvDecimal rest = x.base;
        // With 5 in the own batch and 3 and 10 in the next two, a line of 12 draws 5, 3 and 4 and
        // leaves 0, 0 and 6.
        for (int k = 0; k < order.size() && rest > TqvDecimal(0); ++k) {
          Batch& from = list[order[k]];
          const TqvDecimal q = std::min(from.held, rest);
          from.held -= q;
          rest -= q;
          held[from.fid] = from.held;
          record(x, from, q, k == 0 && own >= 0);
        }
        // What no batch could cover is charged to the line's own batch row, which goes negative: 4
        // held and a line of 10 record draws of 4 and 6 and leave -6. This search also compares
        // the period date and accepts empty batches.
        if (rest > TqvDecimal(0)) {
          auto mine = std::find_if(list.begin(), list.end(), [&](const Batch& c) {
            return c.batchNo == x.batchNo && c.kfText == x.kfText && c.shelf == x.shelf && c.periodText == x.periodText;
          });
          if (mine == list.end()) throw std::runtime_error("reference: no own batch for a shortfall");
          mine->held -= rest;
          held[mine->fid] = mine->held;
          record(x, *mine, rest, true);
        }
      }
      if (!outRows.isEmpty() && typeCode == 0) throw std::runtime_error("reference: no type code");
      QList<QPair<int, TqvDecimal>> updates;
      for (auto it = held.cbegin(); it != held.cend(); ++it) updates << qMakePair(it.key(), it.value());
      // Overwrites instead of adding, since the held figures already are the final quantities.
      setByKey("t_comProductBatchNo", "FID", "FNumber", false, updates);
      constexpr int kRows = 500;
      for (int first = 0; first < outRows.size(); first += kRows) {
        const int n = std::min<int>(kRows, int(outRows.size()) - first);
        // Rows and binds are cut in step: the second slice starts at row 500 and so at bind 6500.
        run(QStringLiteral("INSERT INTO t_comProductOutBatchNo (FFromID, FTypeID, FBillID, FListID, FBillNo, FBillDate, "
                           "FStorehouseID, FProductID, FBatchNo1, FKFDate, FKFPeriod, FPeriodDate, FNumber, FPrice, FAmount) "
                           "VALUES %1")
                .arg(outRows.mid(first, n).join(QLatin1Char(','))),
            outBinds.mid(first * 13, n * 13));
      }
    } else {
      // Sums the draws per source batch, so a batch used by several lines is updated once; the row
      // keys are collected for the delete.
      QMap<int, TqvDecimal> back;
      QVariantList rows;
      QSqlQuery o = run(QStringLiteral("SELECT FID, FFromID, IFNULL(FNumber,0) FROM t_comProductOutBatchNo "
                                       "WHERE FBillID = ? AND FTypeID IN (?, ?) FOR UPDATE"),
                        {billId, headerType, typeCode});
      while (o.next()) {
        rows << o.value(0);
        back[o.value(1).toInt()] += dec(o.value(2));
      }
      QList<QPair<int, TqvDecimal>> updates;
      for (auto it = back.cbegin(); it != back.cend(); ++it) updates << qMakePair(it.key(), it.value());
      // Adds to the current quantity, so what other documents drew or returned in between is kept.
      setByKey("t_comProductBatchNo", "FID", "FNumber", true, updates);
      // The last slice may be shorter; the number of marks and the part of the list taken shrink
      // alike.
      for (int first = 0; first < rows.size(); first += 1000)
        run(QStringLiteral("DELETE FROM t_comProductOutBatchNo WHERE FID IN (%1)").arg(marks(std::min<int>(1000, int(rows.size()) - first))),
            rows.mid(first, 1000));
    }
  }

  if (kind.purchase) {
    // The header query still stands on its single row, so it must not be advanced before this
    // point.
    const QVariant client = h.value(6), cash = h.value(7);
    const TqvDecimal amount = dec(h.value(8)) * TqvDecimal(sign), paid = dec(h.value(9)) * TqvDecimal(sign);
    if (!client.isNull()) {
      QSqlQuery c = run(QStringLiteral("SELECT IFNULL(FPayAmount,0), IFNULL(FTotalAmount,0) FROM t_comClient WHERE FID = ? FOR UPDATE"),
                        {client});
      if (c.next()) {
        // With 100 total and 40 paid, a document of 50 with 20 paid gives 150, 60 and 90 unpaid.
        // Unchecking it leads back to 100, 40 and 60.
        const TqvDecimal pay = dec(c.value(0)) + paid, total = dec(c.value(1)) + amount;
        run(QStringLiteral("UPDATE t_comClient SET FPayAmount = ?, FTotalAmount = ?, FUnPayAmount = ?, "
                           "FLastInOuDateTime = now() WHERE FID = ?"),
            {text(pay), text(total), text(total - pay), client});
      }
    }
    // On uncheck the paid sum is negative, so subtracting it puts the money back.
    if (!cash.isNull())
      run(QStringLiteral("UPDATE t_comCash SET FBalance = IFNULL(FBalance,0) - ? WHERE FID = ?"), {text(paid), cash});
    // An uncheck leaves the last purchase price as it stands.
    if (check) {
      // The last purchase price per product and unit: the last priced line by row number.
      QMap<QPair<int, int>, TqvDecimal> last;
      // Later lines overwrite earlier ones, and a zero price is passed over so that it cannot
      // replace a real one. The price stays per unit, not converted by the ratio.
      for (const Line& x : lines)
        if (!x.price.isZero()) last[qMakePair(x.product, x.unit)] = x.price;
      QString cases, keys;
      QVariantList binds, keyBinds;
      for (auto it = last.cbegin(); it != last.cend(); ++it) {
        cases += QStringLiteral(" WHEN FProductID = ? AND FUnitID = ? THEN ?");
        binds << it.key().first << it.key().second << text(it.value());
        keys += (keys.isEmpty() ? QString() : QStringLiteral(",")) + QStringLiteral("(?,?)");
        keyBinds << it.key().first << it.key().second;
      }
      // Without a priced line the CASE would have no WHEN, which is not valid SQL.
      if (!last.isEmpty())
        run(QStringLiteral("UPDATE t_comProductUnit SET FLastInPrice = CASE%1 END, FLastInDate = now() "
                           "WHERE (FProductID, FUnitID) IN (%2)")
                .arg(cases, keys),
            binds + keyBinds);
    }
  }

  // This flag is what the test at the top reads, so a second call with the same sign is refused.
  if (check)
    run(QStringLiteral("UPDATE %1 SET FIsChecked = 1, FCheckerID = ?, FCheckerDate = now() WHERE FID = ?").arg(kind.header),
        {qvDMBase->FUserID, billId});
  else
    run(QStringLiteral("UPDATE %1 SET FIsChecked = 0, FCheckerID = NULL, FCheckerDate = NULL WHERE FID = ?").arg(kind.header),
        {billId});
}

// Throws naming the first figure in which two runs differ.
inline void CompareFigures(const QString& what, const QStringList& expected, const QStringList& got) {
  // value() gives empty text past the end of a list, so a surplus row with text in it shows up as
  // a difference.
  for (int i = 0; i < std::max(expected.size(), got.size()); ++i)
    if (expected.value(i) != got.value(i))
      throw std::runtime_error(QStringLiteral("%1: the reference has \"%2\", the module \"%3\"")
                                   .arg(what, expected.value(i), got.value(i))
                                   .toStdString());
}

// What a check or uncheck leaves behind (times left out), for comparing two runs.
inline QStringList Figures(const StockKind& kind) {
  // Reads whole tables, so changes to rows outside the document show as well. The fixed sort order
  // lets the lists be compared by position. The check times appear merely as null or not, and the
  // draws' own keys are left out because the server assigns them on insert.
  QStringList out;
  for (const char* sql :
       {"SELECT FID, IFNULL(FCurStock,0) FROM t_comProducts ORDER BY FID",
        "SELECT FStorehouseID, FProductID, FNumber, FBatchNo1 FROM t_Balance ORDER BY 1, 2",
        "SELECT FID, FStorehouseID, FProductID, FBatchNo1, FNumber, FAmount FROM t_comProductBatchNo ORDER BY FID",
        "SELECT FFromID, FTypeID, FBillID, FListID, FBillNo, FBillDate, FStorehouseID, FProductID, FBatchNo1, FKFDate, "
        "FKFPeriod, FPeriodDate, FNumber, FPrice, FAmount FROM t_comProductOutBatchNo ORDER BY FBillID, FListID, FFromID",
        "SELECT FProductID, FTypeID, FPeriod, FLastDate, FChangeCount FROM t_billcalflag ORDER BY 1, 2, 3",
        "SELECT FID, FPayAmount, FTotalAmount, FUnPayAmount, FLastInOuDateTime IS NULL FROM t_comClient ORDER BY FID",
        "SELECT FID, FBalance FROM t_comCash ORDER BY FID",
        "SELECT FProductID, FUnitID, FLastInPrice, FLastInDate IS NULL FROM t_comProductUnit ORDER BY 1, 2"})
    out << qvTestKit::Rows(QString::fromLatin1(sql));
  out << qvTestKit::Rows(QStringLiteral("SELECT FID, FIsChecked, FCheckerID, FCheckerDate IS NULL FROM %1 ORDER BY FID").arg(kind.header));
  return out;
}

}  // namespace qvBenchReference
