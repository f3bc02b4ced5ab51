/*
 * Writes its own suppliers, storehouses and products, then the purchases that refer to them, as
 * multi-row SQL text. Those keys run without gaps from kBase + 1, so a document picks a partner or
 * product by drawing a number instead of querying for one. A document's lines are built before its
 * header because the header stores their total. One seeded generator supplies the draws, so adding
 * or reordering one changes what is generated after it.
 */
#include "qvBenchPurchases.h"

#include "qvBenchSql.h"

#include <random>

using namespace qvBenchSql;

namespace {
// Keys above the template's and the book generator's rows.
constexpr int kBase = 500000;
constexpr int kSuppliers = 300, kStorehouses = 5, kProducts = 1000;
}  // namespace

int GeneratePurchases(TqvConnection& connection, const TqvPurchaseGenOptions& options) {
  QSqlDatabase db = connection.database();
  std::mt19937 rng(options.seed);
  const auto pick = [&rng](int lo, int hi) { return std::uniform_int_distribution<int>(lo, hi)(rng); };
  {
    BulkInsert suppliers(db, QStringLiteral("insert into t_comClient (FID, FNo, FName, FCode, FType) values "));
    // Padding to four digits turns 42 into 供应商0042, the name bench_document_list searches for;
    // another width would leave that search without a match.
    for (int i = 1; i <= kSuppliers; ++i)
      suppliers.add(QStringLiteral("(%1,'G%2','供应商%2','GYS%2',2)").arg(kBase + i).arg(i, 4, 10, QLatin1Char('0')));
    BulkInsert stores(db, QStringLiteral("insert into t_comStorehouse (FID, FNo, FName, FCode) values "));
    for (int i = 1; i <= kStorehouses; ++i) stores.add(QStringLiteral("(%1,'K%2','仓库%2','CK%2')").arg(kBase + i).arg(i));
    BulkInsert products(db, QStringLiteral("insert into t_comProducts (FID, FNo, FName, FCode, FUnitID) values "));
    for (int i = 1; i <= kProducts; ++i)
      products.add(QStringLiteral("(%1,'P%2','商品%2','SP%2',1)").arg(kBase + i).arg(i, 5, 10, QLatin1Char('0')));
  }
  BulkInsert headers(db, QStringLiteral("insert into t_PurForm (FID, FTypeID, FBillTypeID, FBillNo, FBillDate, FBillerID, "
                                        "FCheckerID, FIsChecked, FClientID, FStorehouseID, FAmount, FNote) values "));
  BulkInsert lines(db, QStringLiteral("insert into t_PurList (FID, FSID, FFormID, FProductID, FUnitID, FNumber, FPrice, "
                                      "FAmount, FListDefined1) values "));
  for (int d = 1; d <= options.purchases; ++d) {
    const int id = kBase + d;
    // Zero or less turns returns off, and the test keeps the modulo from dividing by zero.
    const bool back = options.returnEvery > 0 && d % options.returnEvery == 0;
    const QDate date = options.firstDay.addDays(pick(0, 364));
    qint64 total = 0;
    for (int l = 1; l <= options.lines; ++l) {
      const int number = pick(1, 20) * (back ? -1 : 1);
      const qint64 price = pick(100, 99999);
      total += number * price;
      lines.add(QStringLiteral("(%1,%2,%3,%4,1,%5,%6,%7,'批注%8')")
                    .arg(qint64(id) * 10 + l)
                    .arg(l)
                    .arg(id)
                    .arg(kBase + pick(1, kProducts))
                    .arg(number)
                    .arg(cents(price))
                    .arg(cents(number * price))
                    .arg(pick(1, 500)));
    }
    const bool checked = pick(0, 9) < 8;
    headers.add(QStringLiteral("(%1,3,%2,'%3%4','%5',1,%6,%7,%8,%9,%10,'')")
                    .arg(id)
                    .arg(back ? 2 : 1)
                    .arg(back ? QStringLiteral("TH") : QStringLiteral("JH"))
                    .arg(d, 7, 10, QLatin1Char('0'))
                    .arg(date.toString(Qt::ISODate))
                    .arg(checked ? 1 : 0)
                    .arg(checked ? 1 : 0)
                    .arg(kBase + pick(1, kSuppliers))
                    .arg(kBase + pick(1, kStorehouses))
                    .arg(cents(total)));
  }
  headers.flush();
  lines.flush();
  return options.purchases;
}
