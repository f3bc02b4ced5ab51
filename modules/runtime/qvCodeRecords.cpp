#include "qvCodeRecords.h"

#include "qvDBHelpers.h"
#include "qvDMBase.h"
#include "qvInputCodeLink.h"

#include <memory>

namespace {
// A colliding insert (another workstation took the key) is tried again with a fresh key.
constexpr int kAttempts = 3;

QString variantText(const QVariant& v) {
  if (!v.isValid() || v.isNull()) return QString();
  const QString s = v.toString();
  return s.trimmed().isEmpty() ? QString() : s;
}
}  // namespace

int GetOrAddCodeID(const TqvCodeLookup& lookup) {
  if (!qvDMBase || lookup.table.trimmed().isEmpty() || lookup.keyColumn.trimmed().isEmpty() ||
      lookup.value.trimmed().isEmpty())
    return 0;
  if (!IsPlainIdentifier(lookup.table) || !IsPlainIdentifier(lookup.keyColumn) || !IsPlainIdentifier(lookup.idColumn))
    return 0;
  TqvQuery* q = ToolQuery();
  const QString select = QStringLiteral("select `%1`, FName from `%2` where `%3` = :value")
                             .arg(lookup.idColumn, lookup.table, lookup.keyColumn) +
                         lookup.extraCondition;
  const QString insert =
      QStringLiteral("insert into `%1` (FID, FNo, FName, FCode%2) values (:id, '', :name, :code%3)")
          .arg(lookup.table, lookup.extraColumns, lookup.extraValues);
  for (int attempt = 0; attempt < kAttempts; ++attempt) {
    const int n = OpenQuery(q, select, {{QStringLiteral("value"), lookup.value}});
    if (n < 0) return 0;
    if (n > 0) return q->FieldByName(lookup.idColumn).AsInteger();
    const int id = GetNextID(lookup.table, QStringLiteral("FID"));
    if (id <= 0) return 0;
    if (ExecQuery(q, insert,
                  {{QStringLiteral("id"), id},
                   {QStringLiteral("name"), lookup.value},
                   {QStringLiteral("code"), InputCodeOf(lookup.value)}}))
      return id;
  }
  return 0;
}

int GetOrAddProduct(const QVariant& code, const QVariant& name, const QVariant& unitName, int& unitId) {
  const QString productCode = variantText(code);
  const QString productName = variantText(name);
  const QString unit = variantText(unitName).trimmed();
  if (productName.trimmed().isEmpty() || !qvDMBase) return 0;
  TqvQuery* q = ToolQuery();

  const int found = OpenQuery(q,
                              QStringLiteral("select P.FID, IfNull(PU.FUnitID, 0) as FUnitID, IfNull(U.FName, '') as FUnitName "
                                             "from t_comProducts P "
                                             "left join t_comProductUnit PU on PU.FProductID = P.FID and PU.FSID = 1 "
                                             "left join t_comUnit U on U.FID = PU.FUnitID "
                                             "where P.FName = :name order by P.FID"),
                              {{QStringLiteral("name"), productName}});
  if (found < 0) return 0;
  if (found > 0) {
    const int productId = q->FieldByName(QStringLiteral("FID")).AsInteger();
    const int baseUnitId = q->FieldByName(QStringLiteral("FUnitID")).AsInteger();
    const QString baseUnitName = q->FieldByName(QStringLiteral("FUnitName")).AsString();
    unitId = baseUnitId;
    if (!unit.isEmpty() && unit != baseUnitName) {
      const int n = OpenQuery(q,
                              QStringLiteral("select PU.FUnitID from t_comProductUnit PU "
                                             "inner join t_comUnit U on U.FID = PU.FUnitID "
                                             "where PU.FProductID = :product and U.FName = :unit order by PU.FSID"),
                              {{QStringLiteral("product"), productId}, {QStringLiteral("unit"), unit}});
      if (n > 0) unitId = q->FieldByName(QStringLiteral("FUnitID")).AsInteger();
    }
    return productId;
  }

  // A new product and its base-unit row are written together: in the caller's transaction when
  // there is one (the caller rolls back on 0), else in one of their own.
  TqvConnection* connection = qvDMBase->UniConnection1;
  std::unique_ptr<TqvTransaction> own;
  try {
    if (connection && !connection->InTransaction()) own = std::make_unique<TqvTransaction>(*connection);
  } catch (...) {
    return 0;
  }
  const int newUnitId = unit.isEmpty() ? 0 : GetOrAddCodeID({.table = QStringLiteral("t_comUnit"),
                                                               .keyColumn = QStringLiteral("FName"),
                                                               .value = unit});
  if (!unit.isEmpty() && newUnitId == 0) return 0;
  for (int attempt = 0; attempt < kAttempts; ++attempt) {
    const int id = GetNextID(QStringLiteral("t_comProducts"), QStringLiteral("FID"));
    if (id <= 0) return 0;
    if (!ExecQuery(q,
                   QStringLiteral("insert into t_comProducts (FID, FgroupID, FNo, FName, FStdUnitID, FCode) "
                                  "values (:id, 2, :no, :name, :unit, :code)"),
                   {{QStringLiteral("id"), id},
                    {QStringLiteral("no"), productCode},
                    {QStringLiteral("name"), productName},
                    {QStringLiteral("unit"), newUnitId},
                    {QStringLiteral("code"), InputCodeOf(productName)}}))
      continue;
    if (!ExecQuery(q,
                   QStringLiteral("insert into t_comProductUnit (FSID, FProductID, FUnitID, FRatio) "
                                  "values (1, :id, :unit, 1)"),
                   {{QStringLiteral("id"), id}, {QStringLiteral("unit"), newUnitId}}))
      return 0;
    if (own) {
      try {
        own->commit();
      } catch (...) {
        return 0;
      }
    }
    unitId = newUnitId;
    return id;
  }
  return 0;
}

bool ProductHasUnits(const QString& productName, const QString& unitName1, const QString& unitName2) {
  if (!qvDMBase) return false;
  TqvQuery* q = ToolQuery();
  const int n = OpenQuery(q,
                          QStringLiteral("select count(*) as FCount from t_comProductUnit PU "
                                         "inner join t_comUnit U on U.FID = PU.FUnitID "
                                         "inner join t_comProducts P on P.FID = PU.FProductID "
                                         "where U.FName in (:unit1, :unit2) and P.FName = :name"),
                          {{QStringLiteral("unit1"), unitName1},
                           {QStringLiteral("unit2"), unitName2},
                           {QStringLiteral("name"), productName.trimmed()}});
  return n > 0 && q->FieldByName(QStringLiteral("FCount")).AsInteger() == 2;
}
