/*
 * Compares the stock a document takes with the balances in t_Balance, for lines as typed (by name)
 * and for a stored document (by id). Both tests return false when a read failed or something
 * raised, and true when the test ran, so a shortage shows in the output arguments and not in the
 * return value. Both can also give the missing quantity by product name and storehouse id, and the
 * last function compares such a map with one agreed to earlier. Nothing here writes stock.
 */
#include "qvStockTests.h"

#include "catalogue/qvBillKinds.h"
#include "qvDBHelpers.h"
#include "qvEffectInterpreter.h"
#include "qvEffectSql.h"
#include "qvUpdateData.h"

#include <QHash>
#include <QMap>
#include <QPair>
#include <QSet>

#include <algorithm>
#include <tuple>

using namespace qvEffectSql;

namespace {
// The names travel as one bound JSON array and come back as rows, so the statement text stays the
// same for one name or a hundred, and quotes in a name need no escaping.
const char* const kNamesTable = "json_table(:names, '$[*]' columns (FName longtext path '$')) T";

using TqvStoreProduct = QPair<int, int>;  // (storehouse, product)
}  // namespace

// Works in base units: names become ids and ratios, lines are summed per product name and
// storehouse, and each sum is held against balance plus what the document itself already took.
// Lines without a product are skipped; a product name that is not found is reported short.
bool FindShortTypedStock(const QList<TqvStockLine>& lines, int billType, int billId, const QString& headerTable,
                         TqvStockShortage& shortage) {
  shortage = {};
  QStringList productNames, storeNames;
  QSet<QString> namedProducts, namedStores;
  for (const TqvStockLine& line : lines) {
    if (!line.product.isEmpty() && !namedProducts.contains(line.product)) {
      namedProducts.insert(line.product);
      productNames << line.product;
    }
    if (!line.storehouse.isEmpty() && !namedStores.contains(line.storehouse)) {
      namedStores.insert(line.storehouse);
      storeNames << line.storehouse;
    }
  }
  if (productNames.isEmpty()) return true;
  try {
    TqvQuery* q = ToolQuery();
    if (!q) return false;
    // Every product of a typed name with its unit rows; a name may stand for several products, a
    // typed unit takes the ratio of the first product (by FID) that has it. The rows are put in
    // that order here (the server's sort cost more than the read).
    if (OpenQuery(q,
                  QStringLiteral("select T.FName as FTyped, P.FID, UN.FName as FUnitName, PU.FProductID as FUnitRow, PU.FRatio, "
                                 "PU.FSID, PU.FUnitID from %1 "
                                 "join t_comProducts P on P.FName = T.FName left join t_comProductUnit PU on PU.FProductID = P.FID "
                                 "left join t_comUnit UN on UN.FID = PU.FUnitID")
                      .arg(QLatin1String(kNamesTable)),
                  {{QStringLiteral("names"), qvJsonTexts(productNames)}}) < 0)
      return false;
    // row is the index in the open result, which the sort carries along so the other fields can
    // still be read; as the last sort key it also settles ties, since std::sort does not keep
    // equal elements in order.
    struct ProductRow {
      int product, unitOrder, unitId, row;
    };
    const int typedField = q->FieldIndex(QStringLiteral("FTyped")), idField = q->FieldIndex(QStringLiteral("FID")),
              unitNameField = q->FieldIndex(QStringLiteral("FUnitName")), unitRowField = q->FieldIndex(QStringLiteral("FUnitRow")),
              ratioField = q->FieldIndex(QStringLiteral("FRatio")), sidField = q->FieldIndex(QStringLiteral("FSID")),
              unitIdField = q->FieldIndex(QStringLiteral("FUnitID"));
    QList<ProductRow> order;
    order.reserve(q->RecordCount());
    for (int r = 0; r < q->RecordCount(); ++r)
      order.append({q->FieldValue(r, idField).toInt(), q->FieldValue(r, sidField).toInt(), q->FieldValue(r, unitIdField).toInt(), r});
    std::sort(order.begin(), order.end(), [](const ProductRow& a, const ProductRow& b) {
      return std::tie(a.product, a.unitOrder, a.unitId, a.row) < std::tie(b.product, b.unitOrder, b.unitId, b.row);
    });
    // The same query object is opened again below, so all that is needed of these rows is copied
    // into containers first.
    QHash<QString, QList<int>> productIds;
    QHash<QPair<QString, QString>, TqvDecimal> ratios;
    QList<int> allIds;
    QSet<int> seen;
    for (const ProductRow& o : std::as_const(order)) {
      // Results are keyed by the text as typed, so the lookups by line.product further down match
      // even if the database compares names more loosely.
      const QString typed = q->FieldValue(o.row, typedField).toString();
      const int id = o.product;
      QList<int>& ids = productIds[typed];
      if (!ids.contains(id)) ids << id;
      if (!seen.contains(id)) {
        seen.insert(id);
        allIds << id;
      }
      // No unit row came from the left join: the product still counts for stock but gives no
      // ratio.
      if (q->FieldValue(o.row, unitRowField).isNull()) continue;
      const QPair<QString, QString> unit{typed, q->FieldValue(o.row, unitNameField).toString()};
      // The first one stays: if products 4 and 9 share the name and both have the unit, with
      // ratios 12 and 10, 12 is used.
      if (!ratios.contains(unit)) ratios.insert(unit, TqvDecimal::fromVariant(q->FieldValue(o.row, ratioField)));
    }
    QHash<QString, int> storeIds;
    if (!storeNames.isEmpty()) {
      if (OpenQuery(q,
                    QStringLiteral("select T.FName as FTyped, S.FID from %1 join t_comStorehouse S on S.FName = T.FName "
                                   "order by S.FID")
                        .arg(QLatin1String(kNamesTable)),
                    {{QStringLiteral("names"), qvJsonTexts(storeNames)}}) < 0)
        return false;
      for (q->First(); !q->Eof(); q->Next()) {
        const QString typed = q->FieldByName(QStringLiteral("FTyped")).AsString();
        // Of several storehouses with one name, the lowest FID is taken.
        if (!storeIds.contains(typed)) storeIds.insert(typed, q->FieldByName(QStringLiteral("FID")).AsInteger());
      }
    }
    // Every balance of those products at once, by product: (storehouse, number).
    QHash<int, QList<QPair<int, TqvDecimal>>> balances;
    if (!allIds.isEmpty()) {
      if (OpenQuery(q, QStringLiteral("select FStorehouseID, FProductID, sum(FNumber) as FNumber from t_Balance where "
                                      "%1 group by FStorehouseID, FProductID")
                           .arg(qvIdsIn(QStringLiteral("FProductID"), allIds))) < 0)
        return false;
      for (q->First(); !q->Eof(); q->Next())
        balances[q->FieldByName(QStringLiteral("FProductID")).AsInteger()].append(
            {q->FieldByName(QStringLiteral("FStorehouseID")).AsInteger(), q->FieldByName(QStringLiteral("FNumber")).AsDecimal()});
      q->Close();
    }
    // A stored document whose effects were applied gives them back before it is applied again.
    TqvStoreMoves held;
    // Id 0 has no stored document behind it, so nothing is given back.
    if (billId != 0 && !AppliedStoreMoves(billType, billId, headerTable, held)) return false;

    struct Need {
      QString product;
      int storehouse;  // 0: every storehouse
      TqvDecimal quantity;
      QList<int> rows;
    };
    QList<Need> needs;
    // Holds an index and not a pointer, because appending to needs may move its elements.
    QHash<QPair<QString, int>, qsizetype> needOf;  // (product, storehouse) -> index in needs
    for (const TqvStockLine& line : lines) {
      if (line.product.isEmpty()) continue;
      const QPair<QString, QString> unit{line.product, line.unit};
      // 3 of a unit with ratio 12 need 36; a unit without a known ratio counts 1 to 1.
      const TqvDecimal need = line.quantity * (ratios.contains(unit) ? ratios.value(unit) : TqvDecimal(1));
      // An empty storehouse name and one that was not found both give 0, which tests against the
      // sum of all storehouses.
      const int store = storeIds.value(line.storehouse, 0);
      const auto found = needOf.constFind({line.product, store});
      if (found == needOf.cend()) {
        needOf.insert({line.product, store}, needs.size());
        needs.append({line.product, store, need, {line.row}});
      } else {
        needs[*found].quantity += need;
        needs[*found].rows << line.row;
      }
    }
    QHash<int, QList<QPair<int, TqvDecimal>>> heldOf;  // by product: (storehouse, move)
    for (auto it = held.cbegin(); it != held.cend(); ++it) heldOf[it.key().second].append({it.key().first, it.value()});
    for (const Need& need : std::as_const(needs)) {
      const auto inScope = [&](int storehouse) { return need.storehouse == 0 || storehouse == need.storehouse; };
      bool any = false;
      TqvDecimal stock, back;
      // Products sharing the typed name pool their stock.
      for (int id : productIds.value(need.product)) {
        for (const auto& [storehouse, number] : balances.value(id)) {
          if (!inScope(storehouse)) continue;
          any = true;
          stock += number;
        }
        // An issue was applied as a negative move, so subtracting it adds to what is available:
        // balance 2 and a held move of -5 leave 7 for the new need.
        for (const auto& [storehouse, move] : heldOf.value(id))
          if (inScope(storehouse)) back -= move;
      }
      // With neither a balance row nor a held move the product is short even for a need of 0,
      // while a balance row of 0 satisfies that need.
      if ((!any && back.isZero()) || stock + back < need.quantity) {
        shortage.rows << need.rows;
        shortage.products << need.product;
        shortage.shortfalls[{need.product, need.storehouse}] += need.quantity - (stock + back);
      }
    }
    // Rows were collected need by need, so they are put back in ascending order here.
    std::sort(shortage.rows.begin(), shortage.rows.end());
    return true;
  } catch (...) {
    return false;
  }
}

// Asks the kind's check effects what they would move and tests the net outgoing quantities per
// storehouse and product. A non-empty products list means a shortage. The balance rows stay locked
// until the transaction ends, so the caller needs one open for the result to still hold when the
// effects run.
bool FindShortStoredStock(int billType, int billId, const QString& headerTable, QStringList& products,
                          TqvStockShortfalls* shortfalls) {
  products.clear();
  if (shortfalls) shortfalls->clear();
  try {
    TqvStoreMoves moves;
    if (!ReadChainStoreMoves(BillKind(billType).effects.check, TqvEffectRun{billType, billId, headerTable.trimmed(), 0}, moves))
      return false;
    QHash<TqvStoreProduct, TqvDecimal> needs;
    QMap<int, QList<int>> productsOf;  // storehouse -> products it gives
    for (auto it = moves.cbegin(); it != moves.cend(); ++it) {
      // Moves are already summed per key, so -8 and +3 on one key need 5; a net receipt or zero
      // needs nothing.
      if (!it.value().isNegative()) continue;
      needs.insert(it.key(), -it.value());
      productsOf[it.key().first] << it.key().second;
    }
    if (needs.isEmpty()) return true;
    // All the balances the chain takes from, exactly those keys, in one locking read of the
    // newest rows.
    QStringList keys;
    for (auto it = productsOf.cbegin(); it != productsOf.cend(); ++it)
      keys << QStringLiteral("(FStorehouseID = %1 and %2)").arg(it.key()).arg(qvIdsIn(QStringLiteral("FProductID"), it.value()));
    TqvQuery* q = ToolQuery();
    if (!q || OpenQuery(q, QStringLiteral("select FStorehouseID, FProductID, FNumber from t_Balance where %1 "
                                          "order by FStorehouseID, FProductID for update")
                               .arg(keys.join(QStringLiteral(" or ")))) < 0)
      return false;
    QHash<TqvStoreProduct, TqvDecimal> stock;
    for (q->First(); !q->Eof(); q->Next())
      stock[{q->FieldByName(QStringLiteral("FStorehouseID")).AsInteger(), q->FieldByName(QStringLiteral("FProductID")).AsInteger()}] +=
          q->FieldByName(QStringLiteral("FNumber")).AsDecimal();
    q->Close();
    QList<int> shortIds;
    QHash<TqvStoreProduct, TqvDecimal> shortBy;
    // A missing balance row counts as 0, making the whole need the shortfall.
    for (auto it = needs.cbegin(); it != needs.cend(); ++it)
      if (!stock.contains(it.key()) || stock.value(it.key()) < it.value()) {
        // A product short in two storehouses is named once, though shortBy keeps both entries.
        if (!shortIds.contains(it.key().second)) shortIds << it.key().second;
        shortBy.insert(it.key(), it.value() - stock.value(it.key()));
      }
    if (shortIds.isEmpty()) return true;
    if (OpenQuery(q, QStringLiteral("select FID, FName from t_comProducts where %1 order by FName, FID")
                         .arg(qvIdsIn(QStringLiteral("FID"), shortIds))) < 0)
      return false;
    QHash<int, QString> names;
    for (q->First(); !q->Eof(); q->Next()) {
      products << q->FieldByName(QStringLiteral("FName")).AsString();
      names.insert(q->FieldByName(QStringLiteral("FID")).AsInteger(), products.last());
    }
    q->Close();
    // Shortfalls are keyed by name, so products with the same name in one storehouse add up; a
    // product whose row is gone goes under an empty name.
    if (shortfalls)
      for (auto it = shortBy.cbegin(); it != shortBy.cend(); ++it) (*shortfalls)[{names.value(it.key().second), it.key().first}] += it.value();
    // A product row gone meanwhile still refuses.
    if (products.isEmpty()) products << QString();
    return true;
  } catch (...) {
    return false;
  }
}

// True when no found shortfall exceeds the agreed one; an empty found passes, and agreed entries
// that no longer occur are ignored.
bool ShortfallsAgreed(const TqvStockShortfalls& found, const TqvStockShortfalls& agreed) {
  for (auto it = found.cbegin(); it != found.cend(); ++it) {
    const QPair<QString, int> everywhere{it.key().first, 0};
    // The entry for the exact storehouse wins over the one for storehouse 0, even if smaller:
    // found 3 in storehouse 2 fails with 2 agreed there and 5 under 0. With neither entry the
    // allowance is 0.
    const TqvDecimal allowed = agreed.contains(it.key()) ? agreed.value(it.key()) : agreed.value(everywhere);
    if (it.value() > allowed) return false;
  }
  return true;
}
