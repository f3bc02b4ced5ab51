#include "qvCodeRecords.h"

#include "qvDBHelpers.h"
#include "qvDMBase.h"
#include "qvInputCodeLink.h"

#include <QHash>
#include <QMutex>
#include <QSet>

#include <algorithm>
#include <tuple>

namespace {
// How long a find-or-add waits for another workstation adding to the same table.
constexpr int kAddLockSeconds = 10;

QString variantText(const QVariant& v) {
  if (!v.isValid() || v.isNull()) return QString();
  const QString s = v.toString();
  return s.trimmed().isEmpty() ? QString() : s;
}

// Points a query at the newest committed rows (another workstation's add that committed after
// this transaction began reading).
bool readCommitted(TqvConnection& connection, TqvQuery& committed) {
  try {
    committed.SetConnection(&connection.AutocommitConnection());
    return true;
  } catch (const EDatabaseError&) {
    return false;
  }
}
}  // namespace

// Adding by name is serialised per table with a named lock held until the transaction ends, so
// a second workstation adding the same name waits and then finds the first one's row instead of
// storing it twice.
bool LockAddingTo(TqvConnection& connection, const QString& table) {
  const QString name = (QStringLiteral("add.") + table.toLower()).left(64);
  return connection.HoldNamedLock(name, kAddLockSeconds);
}

int TextColumnLength(const QString& table, const QString& column) {
  TqvQuery* q = ToolQuery();
  if (!q || !q->Connection()) return 0;
  // A set's tables keep their columns while the program runs: each length is read once per set
  // and server (a save checks the same few columns every time).
  static QMutex mutex;
  static QHash<QString, int> known;
  const TqvConnectionParams& server = q->Connection()->Params();
  const QString key = QStringLiteral("%1:%2/%3/%4.%5")
                          .arg(server.host)
                          .arg(server.port)
                          .arg(server.database, table.toLower(), column.toLower());
  {
    const QMutexLocker lock(&mutex);
    if (auto found = known.constFind(key); found != known.constEnd()) return *found;
  }
  try {
    const int length =
        OpenQuery(q,
                  QStringLiteral("select CHARACTER_MAXIMUM_LENGTH as FLength from information_schema.columns where "
                                 "table_schema = database() and lower(table_name) = lower(:t) and lower(column_name) = lower(:c)"),
                  {{QStringLiteral("t"), table}, {QStringLiteral("c"), column}}) <= 0
            ? 0
            : q->FieldByName(QStringLiteral("FLength")).AsInteger();
    const QMutexLocker lock(&mutex);
    known.insert(key, length);
    return length;
  } catch (const EDatabaseError&) {
    return 0;  // not kept: the next call asks again
  }
}

bool FitsColumn(const QString& text, const QString& table, const QString& column) {
  const int length = TextColumnLength(table, column);
  // The column counts characters, not UTF-16 units.
  return length <= 0 || text.toUcs4().size() <= length;
}

int GetOrAddCodeID(const TqvCodeLookup& lookup, TqvQuery* query) {
  if (!query) query = ToolQuery();
  if (!query || !query->Connection() || lookup.table.trimmed().isEmpty() || lookup.keyColumn.trimmed().isEmpty() ||
      lookup.value.trimmed().isEmpty())
    return 0;
  if (!qvIsPlainIdentifier(lookup.table) || !qvIsPlainIdentifier(lookup.keyColumn) || !qvIsPlainIdentifier(lookup.idColumn))
    return 0;
  TqvConnection& connection = *query->Connection();
  const QString select = QStringLiteral("select `%1`, FName from `%2` where `%3` = :value")
                             .arg(lookup.idColumn, lookup.table, lookup.keyColumn) +
                         lookup.extraCondition;
  const TqvParams byValue{{QStringLiteral("value"), lookup.value}};
  try {
    // Found at once: nothing to write. A failed read fails the caller's transaction.
    int n = OpenQuery(query, select, byValue);
    if (n < 0) return 0;
    if (n > 0) return query->FieldByName(lookup.idColumn).AsInteger();
    // Added in the caller's transaction when there is one (a savepoint), else in one of its own;
    // a failure fails the caller's transaction too.
    TqvTransaction guard(connection);
    if (!LockAddingTo(connection, lookup.table)) return 0;
    TqvQuery committed;
    if (!readCommitted(connection, committed)) return 0;
    n = OpenQuery(&committed, select, byValue);
    if (n < 0) return 0;
    if (n > 0) {
      const int id = committed.FieldByName(lookup.idColumn).AsInteger();
      guard.commit();
      return id;
    }
    if (!FitsColumn(lookup.value, lookup.table, QStringLiteral("FName"))) return 0;
    const int id = GetNextID(lookup.table, QStringLiteral("FID"), query);
    if (id <= 0) return 0;
    const QString insert =
        QStringLiteral("insert into `%1` (FID, FNo, FName, FCode%2) values (:id, '', :name, :code%3)")
            .arg(lookup.table, lookup.extraColumns, lookup.extraValues);
    if (!ExecQuery(query, insert,
                   {{QStringLiteral("id"), id},
                    {QStringLiteral("name"), lookup.value},
                    {QStringLiteral("code"), InputCodeOf(lookup.value)}}))
      return 0;
    guard.commit();
    return id;
  } catch (const EDatabaseError&) {
    return 0;
  }
}

namespace {
// The product of that name as one query reads it: its id (0 when there is none, -1 on failure)
// and the unit to answer, -1 when a unit is named that the product does not have. The rows read
// are share-locked: inside a save's transaction no other workstation replaces the product's unit
// before the line naming it is written.
int readProduct(TqvQuery* q, const QString& productName, const QString& unit, int& unitId) {
  const int found = OpenQuery(q,
                              QStringLiteral("select P.FID, IfNull(PU.FUnitID, 0) as FUnitID, IfNull(U.FName, '') as FUnitName "
                                             "from t_comProducts P "
                                             "left join t_comProductUnit PU on PU.FProductID = P.FID and PU.FSID = 1 "
                                             "left join t_comUnit U on U.FID = PU.FUnitID "
                                             "where P.FName = :name order by P.FID lock in share mode"),
                              {{QStringLiteral("name"), productName}});
  if (found <= 0) return found;
  const int productId = q->FieldByName(QStringLiteral("FID")).AsInteger();
  const int baseUnitId = q->FieldByName(QStringLiteral("FUnitID")).AsInteger();
  const QString baseUnitName = q->FieldByName(QStringLiteral("FUnitName")).AsString();
  unitId = baseUnitId;
  if (!unit.isEmpty() && unit != baseUnitName) {
    const int n = OpenQuery(q,
                            QStringLiteral("select PU.FUnitID from t_comProductUnit PU "
                                           "inner join t_comUnit U on U.FID = PU.FUnitID "
                                           "where PU.FProductID = :product and U.FName = :unit order by PU.FSID "
                                           "lock in share mode"),
                            {{QStringLiteral("product"), productId}, {QStringLiteral("unit"), unit}});
    if (n < 0) return -1;
    unitId = n > 0 ? q->FieldByName(QStringLiteral("FUnitID")).AsInteger() : -1;
  }
  return productId;
}
}  // namespace

int GetOrAddProduct(const QVariant& code, const QVariant& name, const QVariant& unitName, int& unitId) {
  const QString productCode = variantText(code);
  const QString productName = variantText(name);
  const QString unit = variantText(unitName).trimmed();
  TqvQuery* q = ToolQuery();
  if (productName.trimmed().isEmpty() || !q || !q->Connection()) return 0;
  TqvConnection& connection = *q->Connection();
  try {
    // Found at once: nothing to write (every line of a document asks). A failed read fails the
    // caller's transaction.
    int foundUnit = 0;
    int found = readProduct(q, productName, unit, foundUnit);
    if (found < 0) return 0;
    if (found > 0 && foundUnit < 0) return kNotTheProductsUnit;
    if (found > 0) {
      unitId = foundUnit;
      return found;
    }
    // The product and its base-unit row are written together: in the caller's transaction when
    // there is one (the caller rolls back on 0), else in one of their own.
    TqvTransaction guard(connection);
    if (!LockAddingTo(connection, QStringLiteral("t_comProducts"))) return 0;
    TqvQuery committed;
    if (!readCommitted(connection, committed)) return 0;
    found = readProduct(&committed, productName, unit, foundUnit);
    if (found < 0) return 0;
    if (found > 0 && foundUnit < 0) return kNotTheProductsUnit;
    if (found > 0) {
      guard.commit();
      unitId = foundUnit;
      return found;
    }

    // Stored cut, the product would not be found by its name again: another one on every save.
    if (!FitsColumn(productName, QStringLiteral("t_comProducts"), QStringLiteral("FName")) ||
        !FitsColumn(productCode, QStringLiteral("t_comProducts"), QStringLiteral("FNo")))
      return 0;
    const int newUnitId = unit.isEmpty() ? 0 : GetOrAddCodeID({.table = QStringLiteral("t_comUnit"),
                                                                 .keyColumn = QStringLiteral("FName"),
                                                                 .value = unit}, q);
    if (!unit.isEmpty() && newUnitId == 0) return 0;
    const int id = GetNextID(QStringLiteral("t_comProducts"), QStringLiteral("FID"), q);
    if (id <= 0) return 0;
    if (!ExecQuery(q,
                   QStringLiteral("insert into t_comProducts (FID, FgroupID, FNo, FName, FStdUnitID, FCode) "
                                  "values (:id, 2, :no, :name, :unit, :code)"),
                   {{QStringLiteral("id"), id},
                    {QStringLiteral("no"), productCode},
                    {QStringLiteral("name"), productName},
                    {QStringLiteral("unit"), newUnitId},
                    {QStringLiteral("code"), InputCodeOf(productName)}}) ||
        !ExecQuery(q,
                   QStringLiteral("insert into t_comProductUnit (FSID, FProductID, FUnitID, FRatio) "
                                  "values (1, :id, :unit, 1)"),
                   {{QStringLiteral("id"), id}, {QStringLiteral("unit"), newUnitId}}))
      return 0;
    guard.commit();
    unitId = newUnitId;
    return id;
  } catch (const EDatabaseError&) {
    return 0;
  }
}

TqvProductLookup::TqvProductLookup(const QVariantList& names) {
  QStringList asked;
  QSet<QString> seen;
  for (const QVariant& name : names) {
    const QString text = variantText(name);
    if (text.trimmed().isEmpty() || seen.contains(text)) continue;
    seen.insert(text);
    asked << text;
  }
  if (asked.isEmpty()) return;
  // The names go as one bound JSON array, read back as a table numbering them in order: the
  // server then finds each by the product name's index and compares as readProduct's
  // "P.FName = :name" does (a list of that many marks in IN and FIELD costs the server several
  // times more). The column is text, so a name longer than any product's is never cut to match.
  // For each product, the first of the names it equals tells which typed name it answers (a later
  // equal one is left to GetOrAddProduct); the first product by FID answers with its base unit.
  // The rows are put in that order here (the server's sort cost more than the read).
  TqvQuery* q = ToolQuery();
  if (!q) throw EDatabaseError(QStringLiteral("no connection"));
  const QString sql = QStringLiteral(
      "select T.FTyped, P.FID, IfNull(PU.FUnitID, 0) as FUnitID, IfNull(U.FName, '') as FUnitName "
      "from json_table(:names, '$[*]' columns (FTyped for ordinality, FName longtext path '$')) T "
      "join t_comProducts P on P.FName = T.FName "
      "left join t_comProductUnit PU on PU.FProductID = P.FID and PU.FSID = 1 "
      "left join t_comUnit U on U.FID = PU.FUnitID lock in share mode");
  if (OpenQuery(q, sql, {{QStringLiteral("names"), qvJsonTexts(asked)}}) < 0)
    throw EDatabaseError(QStringLiteral("the products could not be read"));
  const int typedField = q->FieldIndex(QStringLiteral("FTyped")), idField = q->FieldIndex(QStringLiteral("FID")),
            unitField = q->FieldIndex(QStringLiteral("FUnitID")), unitNameField = q->FieldIndex(QStringLiteral("FUnitName"));
  struct Row {
    int product, typed, row;
  };
  QList<Row> rows;
  rows.reserve(q->RecordCount());
  for (int r = 0; r < q->RecordCount(); ++r) rows.append({q->FieldValue(r, idField).toInt(), q->FieldValue(r, typedField).toInt(), r});
  std::sort(rows.begin(), rows.end(), [](const Row& a, const Row& b) { return std::tie(a.product, a.typed) < std::tie(b.product, b.typed); });
  int previous = 0;
  for (const Row& row : std::as_const(rows)) {
    if (row.product == previous) continue;  // a later name equal to one this product answers already
    previous = row.product;
    if (row.typed < 1 || row.typed > asked.size()) continue;
    const QString& name = asked[row.typed - 1];
    if (m_found.contains(name)) continue;  // the first product by FID
    m_found.insert(name, {row.product, q->FieldValue(row.row, unitField).toInt(), q->FieldValue(row.row, unitNameField).toString()});
  }
  q->Close();
}

int TqvProductLookup::Find(const QVariant& name, const QVariant& unitName, int& unitId) const {
  const auto it = m_found.constFind(variantText(name));
  if (it == m_found.cend()) return 0;
  // Another unit than the base unit is looked up by GetOrAddProduct.
  const QString unit = variantText(unitName).trimmed();
  if (!unit.isEmpty() && unit != it->baseUnitName) return 0;
  unitId = it->baseUnit;
  return it->product;
}

bool ProductHasUnits(const QString& productName, const QString& unitName1, const QString& unitName2) {
  if (!qvDMBase) return false;
  return QueryCount(*qvDMBase->UniConnection1,
                    QStringLiteral("select count(*) from t_comProductUnit PU "
                                   "inner join t_comUnit U on U.FID = PU.FUnitID "
                                   "inner join t_comProducts P on P.FID = PU.FProductID "
                                   "where U.FName in (:unit1, :unit2) and P.FName = :name"),
                    {{QStringLiteral("unit1"), unitName1},
                     {QStringLiteral("unit2"), unitName2},
                     {QStringLiteral("name"), productName.trimmed()}}) == 2;
}

int GetOrAddNamedRecord(TqvNamedRecord kind, const QString& name) {
  const QString value = name.trimmed();
  if (value.isEmpty()) return 0;
  const auto client = [&](int type) {
    const QString t = QString::number(type);
    return GetOrAddCodeID({.table = QStringLiteral("t_comClient"), .keyColumn = QStringLiteral("FName"), .value = value,
                           .extraColumns = QStringLiteral(",Ftype"), .extraValues = QStringLiteral(",") + t,
                           .extraCondition = QStringLiteral(" and FType = ") + t});
  };
  const auto plain = [&](const char* table) {
    return GetOrAddCodeID({.table = QString::fromLatin1(table), .keyColumn = QStringLiteral("FName"), .value = value});
  };
  switch (kind) {
    case TqvNamedRecord::None: return 0;
    case TqvNamedRecord::Customer: return client(1);
    case TqvNamedRecord::Supplier: return client(2);
    case TqvNamedRecord::Storehouse: return plain("t_comStorehouse");
    case TqvNamedRecord::Department: return plain("t_comDepartment");
    case TqvNamedRecord::Employee: return plain("t_comEmployee");
    case TqvNamedRecord::CashAccount: return plain("t_comCash");
    case TqvNamedRecord::Product: {
      int unit = 0;
      return GetOrAddProduct(QString(), value, QString(), unit);
    }
  }
  return 0;
}
