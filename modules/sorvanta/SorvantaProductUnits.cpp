/*
 * Checks, reads and stores the units of a product with their bar codes and prices, kept as rows of
 * t_comProductUnit where FSID 1 is the base unit and 2 the second. A store for an existing product
 * first reads the rows again under a lock and compares three states: what the window loaded, what
 * is stored now and what was typed. Refusals the user can act on come back as text, with an empty
 * text for success, while database failures are thrown. If the units and ratio are unchanged the
 * rows are updated in place, otherwise they are deleted and written anew, which is allowed only
 * while nothing refers to the product.
 */
#include "SorvantaProductUnits.h"

#include "SorvantaReferences.h"
#include "qvBillType.h"
#include "qvCodeRecords.h"
#include "qvDBHelpers.h"
#include "qvDMBase.h"
#include "upkeep/qvRecordDelete.h"

#include <QStringList>

namespace {
// Turns a failed statement into an exception, so a store cannot run on to its next step after one
// has failed.
void exec(TqvQuery* q, const QString& sql, const TqvParams& params) {
  if (!ExecQuery(q, sql, params)) throw EDatabaseError(QStringLiteral("the product's units could not be stored"));
}

// May add a row to t_comUnit when the name is new. Callers pass the name trimmed, or " 箱" and "箱"
// could be looked up as two units.
int unitID(const QString& name) {
  const int id = GetOrAddCodeID({.table = QStringLiteral("t_comUnit"), .keyColumn = QStringLiteral("FName"), .value = name});
  if (id <= 0) throw EDatabaseError(QStringLiteral("the unit could not be found or added"));
  return id;
}

// A bar code alone counts too, so that one typed without a second unit is reported instead of
// being lost.
bool hasPrices(const TSorvantaUnitPrices& p) {
  return !p.barCode.isEmpty() || !p.posPrice.isZero() || !p.prePrice1.isZero() || !p.prePrice2.isZero() ||
         !p.prePrice3.isZero() || !p.specialPrice.isZero();
}

bool anyPriceBelowZero(const TSorvantaUnitPrices& p) {
  return p.posPrice < TqvDecimal() || p.prePrice1 < TqvDecimal() || p.prePrice2 < TqvDecimal() || p.prePrice3 < TqvDecimal() ||
         p.specialPrice < TqvDecimal();
}

// Every value the window writes, in one order: what another workstation changed is compared one
// value at a time.
QStringList writtenValues(const TSorvantaProductUnits& u) {
  // Three values for the units, then six for each price set, 15 in all. The fixed order lets the
  // same index be compared across states; a value added to the window's writes belongs here too,
  // or changes to it go unnoticed.
  QStringList values{u.baseUnit, u.secondUnit, u.ratio.toString()};
  for (const TSorvantaUnitPrices* p : {&u.base, &u.second})
    values << p->barCode << p->posPrice.toString() << p->prePrice1.toString() << p->prePrice2.toString()
           << p->prePrice3.toString() << p->specialPrice.toString();
  return values;
}

// True when the save would write a value over another workstation's change of it: changed since
// the window loaded it, and the window's value is not what is stored now.
bool writesOverChange(const TSorvantaProductUnits& loaded, const TSorvantaProductUnits& stored,
                      const TSorvantaProductUnits& units) {
  const QStringList was = writtenValues(loaded), now = writtenValues(stored), typed = writtenValues(units);
  // With a price loaded as 10 and stored now as 12, typing 10 or 11 is refused, while typing 12
  // passes because it loses nothing. If 10 is still stored, any typed price passes.
  for (int i = 0; i < was.size(); ++i)
    if (now[i] != was[i] && typed[i] != now[i]) return true;
  return false;
}

// The parameters that insert and update have in common; each caller appends those only its own
// statement names.
TqvParams priceParams(int productID, const TSorvantaUnitPrices& p) {
  return {{QStringLiteral("p"), productID},
          {QStringLiteral("b"), p.barCode},
          {QStringLiteral("pos"), p.posPrice.toString()},
          {QStringLiteral("p1"), p.prePrice1.toString()},
          {QStringLiteral("p2"), p.prePrice2.toString()},
          {QStringLiteral("p3"), p.prePrice3.toString()},
          {QStringLiteral("sp"), p.specialPrice.toString()}};
}

// A new bar code that another product's unit (or a unit of this product the window does not
// show) holds, compared as bar-code entry looks it up; read under a lock so that a code committed
// meanwhile is seen. Answers the refusal naming the holder, empty when the codes are free.
QString barCodeTaken(int productID, const TSorvantaProductUnits& units, const TSorvantaProductUnits* stored) {
  TqvQuery q(qvDMBase->UniConnection1);
  for (const QString& code : {units.base.barCode, units.second.barCode}) {
    // Units without a bar code do not collide with each other.
    if (code.isEmpty()) continue;
    // Looks at both stored units, so swapping the two codes within the product also passes without
    // a query.
    if (stored && (stored->base.barCode == code || stored->second.barCode == code)) continue;  // its own already
    // The left joins keep the holder in the answer even when its product or unit record is
    // missing; its names are then blank. Rows of this product with FSID 1 or 2 are left out
    // because this save rewrites them.
    const int n = OpenQuery(&q,
                            QStringLiteral("select IfNull(P.FNo, '') as FNo, IfNull(P.FName, '') as FName,"
                                           " IfNull(U.FName, '') as FUnitName from t_comProductUnit PU"
                                           " left join t_comProducts P on P.FID = PU.FProductID"
                                           " left join t_comUnit U on U.FID = PU.FUnitID"
                                           " where PU.FBarCode = :code and (PU.FProductID <> :p or PU.FSID not in (1, 2))"
                                           " limit 1 lock in share mode"),
                            {{QStringLiteral("code"), code}, {QStringLiteral("p"), productID}});
    if (n < 0) throw EDatabaseError(QStringLiteral("the bar codes could not be read"));
    if (n > 0)
      return QStringLiteral("条形码“%1”已被商品[%2]%3(%4)使用,不能保存")
          .arg(code, q.FieldByName(QStringLiteral("FNo")).AsString(), q.FieldByName(QStringLiteral("FName")).AsString(),
               q.FieldByName(QStringLiteral("FUnitName")).AsString());
  }
  return QString();
}

// The last purchase and sale prices are not among the columns written, so a row made here starts
// without values carried over from an earlier one.
void insertUnit(TqvQuery* q, int productID, int unit, int sid, const TqvDecimal& ratio, const TSorvantaUnitPrices& p) {
  TqvParams params = priceParams(productID, p);
  params.append({QStringLiteral("u"), unit});
  params.append({QStringLiteral("s"), sid});
  params.append({QStringLiteral("r"), ratio.toString()});
  exec(q,
       QStringLiteral("insert into t_comProductUnit (FProductID, FUnitID, FSID, FRatio, FBarCode, FPosPrice, FPrePrice1,"
                      " FPrePrice2, FPrePrice3, FAtaSalePosPrice) values (:p, :u, :s, :r, :b, :pos, :p1, :p2, :p3, :sp)"),
       params);
}

// Finds the row by FSID, not by unit, so it fits only when the units themselves are unchanged.
void updatePrices(TqvQuery* q, int productID, int sid, const TSorvantaUnitPrices& p) {
  TqvParams params = priceParams(productID, p);
  params.append({QStringLiteral("s"), sid});
  exec(q,
       QStringLiteral("update t_comProductUnit set FBarCode = :b, FPosPrice = :pos, FPrePrice1 = :p1, FPrePrice2 = :p2,"
                      " FPrePrice3 = :p3, FAtaSalePosPrice = :sp where FProductID = :p and FSID = :s"),
       params);
}
}  // namespace

// Answers the first problem found, or an empty text. The order matters: once the second unit is
// known to be blank, its ratio and the comparison of names no longer apply.
QString ProductUnitsProblem(const TSorvantaProductUnits& units) {
  if (units.baseUnit.trimmed().isEmpty()) return QStringLiteral("基本单位不能为空");
  // Tested before the second unit's name, so a negative price is reported even when that unit is
  // blank.
  if (anyPriceBelowZero(units.base) || anyPriceBelowZero(units.second)) return QStringLiteral("售价不能小于0");
  // Without a second unit the ratio is not looked at, so a ratio of 0 is accepted here.
  if (units.secondUnit.trimmed().isEmpty())
    return hasPrices(units.second) ? QStringLiteral("没有辅助单位,不能录入辅助单位的条形码或售价") : QString();
  if (units.secondUnit.trimmed() == units.baseUnit.trimmed()) return QStringLiteral("辅助单位不能与基本单位相同");
  if (units.ratio <= TqvDecimal()) return QStringLiteral("换算率必须大于0");
  // "ab1" and "AB1" count as the same code. Two empty codes are allowed, hence the test that the
  // base code is filled.
  if (!units.base.barCode.isEmpty() && units.base.barCode.compare(units.second.barCode, Qt::CaseInsensitive) == 0)
    return QStringLiteral("基本单位与辅助单位的条形码不能相同");
  return QString();
}

TSorvantaProductUnits ReadProductUnits(int productID, bool lock) {
  TqvQuery q(qvDMBase->UniConnection1);
  // With the lock, the rows stay reserved until the transaction ends and are read as last
  // committed, not from the transaction's earlier snapshot. Without it this is a plain read, fit
  // for filling the window.
  const int n = OpenQuery(&q,
                          QStringLiteral("select PU.FSID, IfNull(U.FName, '') as FName, PU.FRatio, IfNull(PU.FBarCode, '') as FBarCode,"
                                         " IfNull(PU.FPosPrice, 0) as FPosPrice, IfNull(PU.FPrePrice1, 0) as FPrePrice1,"
                                         " IfNull(PU.FPrePrice2, 0) as FPrePrice2, IfNull(PU.FPrePrice3, 0) as FPrePrice3,"
                                         " IfNull(PU.FAtaSalePosPrice, 0) as FAtaSalePosPrice"
                                         " from t_comProductUnit PU left join t_comUnit U on U.FID = PU.FUnitID"
                                         " where PU.FProductID = :p and PU.FSID in (1, 2) order by PU.FSID") +
                              (lock ? QStringLiteral(" for update") : QString()),
                          {{QStringLiteral("p"), productID}});
  if (n < 0) throw EDatabaseError(QStringLiteral("the product's units could not be read"));
  // A product without unit rows is no error: the answer keeps its default values, and the same
  // holds for the second unit when only the base row exists.
  TSorvantaProductUnits units;
  for (q.First(); !q.Eof(); q.Next()) {
    const QString name = q.FieldByName(QStringLiteral("FName")).AsString();
    const TSorvantaUnitPrices prices{q.FieldByName(QStringLiteral("FBarCode")).AsString(),
                                     q.FieldByName(QStringLiteral("FPosPrice")).AsDecimal(),
                                     q.FieldByName(QStringLiteral("FPrePrice1")).AsDecimal(),
                                     q.FieldByName(QStringLiteral("FPrePrice2")).AsDecimal(),
                                     q.FieldByName(QStringLiteral("FPrePrice3")).AsDecimal(),
                                     q.FieldByName(QStringLiteral("FAtaSalePosPrice")).AsDecimal()};
    if (q.FieldByName(QStringLiteral("FSID")).AsInteger() == 1) {
      units.baseUnit = name;
      units.base = prices;
    } else {
      units.secondUnit = name;
      units.ratio = q.FieldByName(QStringLiteral("FRatio")).AsDecimal();
      units.second = prices;
    }
  }
  return units;
}

// A null `loaded` means a new product: there is nothing to compare or delete, and its rows are
// simply inserted. For an existing product it must hold the values the window read, as they are
// what tells another workstation's change from the user's own.
QString StoreProductUnits(int productID, const TSorvantaProductUnits& units, const TSorvantaProductUnits* loaded) {
  TqvQuery* q = ToolQuery();
  TSorvantaProductUnits stored;
  if (loaded) {
    // Locked before the comparison, so the rows cannot change between the checks and the writes.
    stored = ReadProductUnits(productID, true);
    // What was typed is already stored, so nothing is written, even if another workstation stored
    // it meanwhile.
    if (stored == units) return QString();
    if (writesOverChange(*loaded, stored, units)) return kRecordGoneText;
  }
  // Asked before the first write, so a refusal leaves the unit rows untouched.
  if (const QString taken = barCodeTaken(productID, units, loaded ? &stored : nullptr); !taken.isEmpty()) return taken;
  // Compared with the stored rows rather than the loaded ones, as those are what an update in
  // place would change.
  const bool sameUnits = loaded && stored.baseUnit == units.baseUnit && stored.secondUnit == units.secondUnit &&
                         stored.ratio == units.ratio;
  if (sameUnits) {
    // Codes and prices change in place: the rows keep what checked documents wrote (last prices).
    updatePrices(q, productID, 1, units.base);
    if (!units.secondUnit.isEmpty()) updatePrices(q, productID, 2, units.second);
    return QString();
  }
  if (loaded) {
    // Documents count in these units: with a ratio changed from 10 to 12, a recorded quantity of 2
    // would turn from 20 base units into 24. The search runs after the rows are locked and before
    // they are deleted.
    if (FindReference(SorvantaReferences(qvBillType::Product), productID, true))
      return QStringLiteral("商品已发生业务,不能修改单位或换算率");
    // The old rows go first because product and unit form the key; a unit that stays would
    // otherwise collide with its own new row.
    exec(q, QStringLiteral("delete from t_comProductUnit where FProductID = :p"), {{QStringLiteral("p"), productID}});
  }
  const int base = unitID(units.baseUnit.trimmed());
  // The base unit is the measure itself, so its ratio is 1 whatever the ratio field holds.
  insertUnit(q, productID, base, 1, TqvDecimal(1), units.base);
  if (!units.secondUnit.trimmed().isEmpty())
    insertUnit(q, productID, unitID(units.secondUnit.trimmed()), 2, units.ratio, units.second);
  // The product record repeats the base unit's id, and the list window joins the base unit's name,
  // bar code and prices through it. Left behind, it would point to a unit row that may no longer
  // exist.
  exec(q, QStringLiteral("update t_comProducts set FStdUnitID = :u where FID = :p"),
       {{QStringLiteral("p"), productID}, {QStringLiteral("u"), base}});
  return QString();
}
