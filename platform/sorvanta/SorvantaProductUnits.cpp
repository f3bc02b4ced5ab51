#include "SorvantaProductUnits.h"

#include "SorvantaReferences.h"
#include "qvBillType.h"
#include "qvCodeRecords.h"
#include "qvDBHelpers.h"
#include "qvDMBase.h"
#include "qvRecordDelete.h"

namespace {
void exec(TqvQuery* q, const QString& sql, const TqvParams& params) {
  if (!ExecQuery(q, sql, params)) throw EDatabaseError(QStringLiteral("the product's units could not be stored"));
}

int unitID(const QString& name) {
  const int id = GetOrAddCodeID({.table = QStringLiteral("t_comUnit"), .keyColumn = QStringLiteral("FName"), .value = name});
  if (id <= 0) throw EDatabaseError(QStringLiteral("the unit could not be found or added"));
  return id;
}
}  // namespace

QString ProductUnitsProblem(const TSorvantaProductUnits& units) {
  if (units.baseUnit.trimmed().isEmpty()) return QStringLiteral("基本单位不能为空");
  if (units.secondUnit.trimmed().isEmpty()) return QString();
  if (units.secondUnit.trimmed() == units.baseUnit.trimmed()) return QStringLiteral("辅助单位不能与基本单位相同");
  if (units.ratio <= TqvDecimal()) return QStringLiteral("换算率必须大于0");
  return QString();
}

TSorvantaProductUnits ReadProductUnits(int productID, bool lock) {
  TqvQuery q(qvDMBase->UniConnection1);
  const int n = OpenQuery(&q,
                          QStringLiteral("select PU.FSID, IfNull(U.FName, '') as FName, PU.FRatio from t_comProductUnit PU"
                                         " left join t_comUnit U on U.FID = PU.FUnitID where PU.FProductID = :p"
                                         " and PU.FSID in (1, 2) order by PU.FSID") +
                              (lock ? QStringLiteral(" for update") : QString()),
                          {{QStringLiteral("p"), productID}});
  if (n < 0) throw EDatabaseError(QStringLiteral("the product's units could not be read"));
  TSorvantaProductUnits units;
  for (q.First(); !q.Eof(); q.Next()) {
    const QString name = q.FieldByName(QStringLiteral("FName")).AsString();
    if (q.FieldByName(QStringLiteral("FSID")).AsInteger() == 1) {
      units.baseUnit = name;
    } else {
      units.secondUnit = name;
      units.ratio = q.FieldByName(QStringLiteral("FRatio")).AsDecimal();
    }
  }
  return units;
}

QString StoreProductUnits(int productID, const TSorvantaProductUnits& units, const TSorvantaProductUnits* loaded) {
  TqvQuery* q = ToolQuery();
  const TqvParams product = {{QStringLiteral("p"), productID}};
  if (loaded) {
    const TSorvantaProductUnits stored = ReadProductUnits(productID, true);
    if (stored == units) return QString();
    if (stored != *loaded) return kRecordGoneText;
    if (FindReference(SorvantaReferences(qvBillType::Product), productID, true))
      return QStringLiteral("商品已发生业务,不能修改单位或换算率");
    exec(q, QStringLiteral("delete from t_comProductUnit where FProductID = :p"), product);
  }
  const int base = unitID(units.baseUnit.trimmed());
  exec(q, QStringLiteral("insert into t_comProductUnit (FProductID, FUnitID, FSID, FRatio) values (:p, :u, 1, 1)"),
       {{QStringLiteral("p"), productID}, {QStringLiteral("u"), base}});
  if (!units.secondUnit.trimmed().isEmpty())
    exec(q, QStringLiteral("insert into t_comProductUnit (FProductID, FUnitID, FSID, FRatio) values (:p, :u, 2, :r)"),
         {{QStringLiteral("p"), productID}, {QStringLiteral("u"), unitID(units.secondUnit.trimmed())},
          {QStringLiteral("r"), units.ratio.toString()}});
  exec(q, QStringLiteral("update t_comProducts set FStdUnitID = :u where FID = :p"),
       {{QStringLiteral("p"), productID}, {QStringLiteral("u"), base}});
  return QString();
}
