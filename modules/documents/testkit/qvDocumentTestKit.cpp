/*
 * Creates and reads test records with SQL on the connection qvDMBase currently points to, so the
 * same helper serves whichever workstation is current. StoreDocument finds its tables through
 * TablesOf, completes the header and line maps, and passes them to InsertRow, which keeps only
 * real columns before run binds and executes the statement. SQL errors surface as
 * std::runtime_error carrying the driver text and the statement. New ids mostly come from NextId,
 * so a row has to be inserted before the next id of its table is asked for.
 */
#include "qvDocumentTestKit.h"

#include "qvBillType.h"
#include "catalogue/qvBillKinds.h"
#include "qvBookBuilder.h"
#include "qvDBHelpers.h"
#include "qvDMBase.h"

#include <QHash>
#include <QSqlError>
#include <QSqlQuery>
#include <QSqlRecord>
#include <stdexcept>

namespace qvTestKit {

namespace {
// Parameter keys come without the colon, which is added when binding. The returned query stands
// before its first row, so callers need next() before reading a value.
QSqlQuery run(const QString& sql, const QVariantMap& params) {
  QSqlQuery q(qvDMBase->UniConnection1->database());
  if (!q.prepare(sql)) throw std::runtime_error(q.lastError().text().toStdString() + " in " + sql.toStdString());
  for (auto it = params.begin(); it != params.end(); ++it) {
    QVariant v = it.value();
    // A TqvDecimal is a custom variant type that SQL drivers don't know how to bind, so it travels
    // as text, which also avoids rounding through a double.
    if (v.userType() == qMetaTypeId<TqvDecimal>()) v = v.value<TqvDecimal>().toString();
    q.bindValue(QLatin1Char(':') + it.key(), v);
  }
  if (!q.exec()) throw std::runtime_error(q.lastError().text().toStdString() + " in " + sql.toStdString());
  return q;
}

// Columns of a table, by lower-case name; read once per table and connection.
QHash<QString, QString> columnsOf(const QString& table) {
  // Entries live as long as the process, so a column added to a table after its first use here is
  // not noticed. The key uses the database name, so connections to the same database share an
  // entry.
  static QHash<QString, QHash<QString, QString>> cache;
  const QString key = qvDMBase->UniConnection1->DatabaseName() + QLatin1Char('.') + table.toLower();
  if (!cache.contains(key)) {
    // LIMIT 0 fetches no rows but still delivers the result's column names, even for an empty
    // table.
    QSqlQuery q = run(QStringLiteral("SELECT * FROM `%1` LIMIT 0").arg(table), {});
    QHash<QString, QString> cols;
    const QSqlRecord rec = q.record();
    for (int i = 0; i < rec.count(); ++i) cols.insert(rec.fieldName(i).toLower(), rec.fieldName(i));
    cache.insert(key, cols);
  }
  return cache.value(key);
}

// For these kinds StoreDocument flips the signs, so a test passes positive quantities and amounts.
bool isReturn(int billType) { return billType == qvBillType::PurReturn || billType == qvBillType::SaleReturn; }

// Paired kinds share their tables and tell their rows apart by FBillTypeID 1 or 2.
int pairedRowType(int billType) {
  using namespace qvBillType;
  // 0 stands for an unpaired kind, for which StoreDocument adds no FBillTypeID of its own.
  switch (billType) {
    case InPurchase: case SaleOut: case OtherInStock: case InGain: case Assembly: case Receive: return 1;
    case PurReturn: case SaleReturn: case OtherOutStock: case OutLoss: case DisAssembly: case Pay: return 2;
    default: return 0;
  }
}

// Absent and null columns stay as they are. The sign is flipped, not forced: 8 becomes -8, and -8
// becomes 8.
void negate(QVariantMap& row, std::initializer_list<const char*> columns) {
  for (const char* c : columns) {
    const QString name = QString::fromLatin1(c);
    if (row.contains(name) && !row.value(name).isNull())
      row[name] = QVariant::fromValue(-TqvDecimal::fromVariant(row.value(name)));
  }
}
}  // namespace

// GetBillTableName has the first say, and the switch covers only kinds it doesn't know. An empty
// header name means no tables were found, which StoreDocument turns into an exception.
DocumentTables TablesOf(int billType) {
  const TqvBillTables t = GetBillTableName(billType);
  if (t.known()) {
    // The catalogue can name this header without a line table, so the line table is supplied here;
    // the comparison ignores case because the table name is spelled in more than one way.
    if (t.lineTable.isEmpty() && t.headerTable.compare(QStringLiteral("t_receivepayform"), Qt::CaseInsensitive) == 0)
      return {t.headerTable, QStringLiteral("t_receivepayList")};
    return {t.headerTable, t.lineTable};
  }
  namespace T = qvBillType;
  switch (billType) {
    case T::Income: case T::Expense: return {QStringLiteral("t_Account"), QString()};
    case T::OtherTobePay: case T::OtherPay: case T::OtherTobeReceive: case T::OtherReceive:
      return {QStringLiteral("t_ReceivePayForm"), QString()};
    case T::Receive: case T::Pay: return {QStringLiteral("t_ReceivePayForm"), QStringLiteral("t_receivepayList")};
    case T::Protask: return {QStringLiteral("t_ProTaskForm"), QStringLiteral("t_ProTasklist")};
    case T::Voucher: return {QStringLiteral("t_VoucherForm"), QString()};
    default: return {};
  }
}

void Exec(const QString& sql, const QVariantMap& params) { run(sql, params); }

// Gives the first column of the first row. No row yields an invalid QVariant, which toInt() reads
// as 0, so a missing row and a stored 0 look alike to such callers.
QVariant Value(const QString& sql, const QVariantMap& params) {
  QSqlQuery q = run(sql, params);
  return q.next() ? q.value(0) : QVariant();
}

TqvDecimal Number(const QString& sql, const QVariantMap& params) { return TqvDecimal::fromVariant(Value(sql, params)); }

// Each row becomes one string to compare: the cells 3, NULL and A give "3|~|A". The tilde keeps
// NULL distinct from empty text.
QStringList Rows(const QString& sql, const QVariantMap& params) {
  QSqlQuery q = run(sql, params);
  QStringList rows;
  while (q.next()) {
    QStringList cells;
    for (int i = 0; i < q.record().count(); ++i) {
      const QVariant v = q.value(i);
      if (v.isNull()) cells << QStringLiteral("~");
      else if (qvIsNumberVariant(v)) cells << TqvDecimal::fromVariant(v).toShortString();
      else cells << v.toString();
    }
    rows << cells.join(QLatin1Char('|'));
  }
  return rows;
}

int NextId(const QString& table) {
  // Table names can't be bound as parameters and are pasted into the statement, hence the
  // identifier test. An empty table gives id 1.
  if (!qvIsPlainIdentifier(table)) throw std::runtime_error("bad table name");
  return Value(QStringLiteral("SELECT IFNULL(MAX(FID),0) + 1 FROM `%1`").arg(table)).toInt();
}

// Keys match columns regardless of case, and keys without a column are skipped silently. One map
// can thus serve tables with different columns, but a misspelled key simply leaves its column at
// the default.
int InsertRow(const QString& table, const QVariantMap& values) {
  if (!qvIsPlainIdentifier(table)) throw std::runtime_error("bad table name");
  const QHash<QString, QString> columns = columnsOf(table);
  QStringList names, marks;
  QVariantMap params;
  for (auto it = values.begin(); it != values.end(); ++it) {
    const QString column = columns.value(it.key().toLower());
    if (column.isEmpty()) continue;
    names << QLatin1Char('`') + column + QLatin1Char('`');
    // The mark and the parameter key both use the size before the insert, so they agree: p0, p1
    // and so on, without gaps for skipped keys.
    marks << QStringLiteral(":p%1").arg(params.size());
    params.insert(QStringLiteral("p%1").arg(params.size()), it.value());
  }
  Exec(QStringLiteral("INSERT INTO `%1` (%2) VALUES (%3)").arg(table, names.join(QLatin1Char(',')), marks.join(QLatin1Char(','))),
       params);
  if (values.contains(QStringLiteral("FID"))) return values.value(QStringLiteral("FID")).toInt();
  // Without a given FID the id comes from auto-increment; LAST_INSERT_ID is kept per connection,
  // so inserts by another workstation can't disturb it.
  return Value(QStringLiteral("SELECT LAST_INSERT_ID()")).toInt();
}

int AddProduct(const QString& name, bool batchManaged, const QList<Unit>& units) {
  TqvBookBuilder book(*qvDMBase->UniConnection1);
  // The first unit goes in with the product itself, so the loop below starts at the second; an
  // empty list passes unit 0.
  const int id = book.Product(name, units.isEmpty() ? 0 : units.first().unitId);
  for (int i = 1; i < units.size(); ++i) {
    book.ProductUnit(id, units[i].unitId, units[i].ratio.isNull() ? QStringLiteral("0") : units[i].ratio.toString());
    // The builder takes the ratio as text, so a missing one is first stored as "0" and then set to
    // NULL here.
    if (units[i].ratio.isNull())
      Exec("UPDATE t_comProductUnit SET FRatio = NULL WHERE FProductID = :p AND FUnitID = :u", {{"p", id}, {"u", units[i].unitId}});
  }
  Exec("UPDATE t_comProducts SET FCurStock = 0, FIsBatchNo = :b WHERE FID = :p", {{"b", batchManaged ? 1 : 0}, {"p", id}});
  return id;
}

// The period date is stored as passed and not worked out from shelfLife, so a test that needs the
// two to agree must supply both.
int AddBatch(int storehouse, int product, const QString& batchNo, const QVariant& kfDate, const QVariant& number,
             int shelfLife, const QVariant& periodDate, const QVariant& amount) {
  return InsertRow(QStringLiteral("t_comProductBatchNo"), {{QStringLiteral("FStorehouseID"), storehouse},
                                                           {QStringLiteral("FProductID"), product},
                                                           {QStringLiteral("FBatchNo1"), batchNo},
                                                           {QStringLiteral("FKFDate"), kfDate},
                                                           {QStringLiteral("FKFPeriod"), shelfLife},
                                                           {QStringLiteral("FPeriodDate"), periodDate},
                                                           {QStringLiteral("FNumber"), number},
                                                           {QStringLiteral("FAmount"), amount}});
}

int AddClient(const QString& name, const QVariant& total, const QVariant& paid) {
  const int id = TqvBookBuilder(*qvDMBase->UniConnection1).Customer(name);
  // The unpaid amount is derived so that the three totals agree: a total of 100 with 30 paid
  // leaves 70.
  const TqvDecimal open = TqvDecimal::fromVariant(total) - TqvDecimal::fromVariant(paid);
  Exec("UPDATE t_comClient SET FTotalAmount = :t, FPayAmount = :p, FUnPayAmount = :o WHERE FID = :c",
       {{"t", total}, {"p", paid}, {"o", QVariant::fromValue(open)}, {"c", id}});
  return id;
}

int AddCash(const QString& name, const QVariant& balance) {
  const int id = TqvBookBuilder(*qvDMBase->UniConnection1).Cash(name);
  Exec("UPDATE t_comCash SET FBalance = :b WHERE FID = :c", {{"b", balance}, {"c", id}});
  return id;
}

// Quantity "8" at price "2" gives 16 in both amount columns, that is, no discount. Row id, line
// number and document id are left for StoreDocument to fill.
QVariantMap Line(int product, int unit, const QString& quantity, const QString& price) {
  const TqvDecimal amount = TqvDecimal::fromString(quantity) * TqvDecimal::fromString(price);
  return {{QStringLiteral("FProductID"), product},
          {QStringLiteral("FUnitID"), unit},
          {QStringLiteral("FNumber"), quantity},
          {QStringLiteral("FPrice"), price},
          {QStringLiteral("FAmount"), QVariant::fromValue(amount)},
          {QStringLiteral("FTobeDiscountAmount"), QVariant::fromValue(amount)}};
}

int TypeRowOf(int billType) {
  return Value(QStringLiteral("SELECT FID FROM t_BillType WHERE FBillTypeID = :t"), {{QStringLiteral("t"), billType}}).toInt();
}

// Writes only the header and line rows, unchecked unless the header says otherwise; stock and
// balances stay untouched. Header values given by the test win over the defaults, and the map is a
// copy, so the caller's stays unchanged.
int StoreDocument(int billType, QVariantMap header, const QList<QVariantMap>& lines) {
  const DocumentTables tables = TablesOf(billType);
  if (tables.header.isEmpty()) throw std::runtime_error("no tables for bill type " + std::to_string(billType));
  const int id = header.contains(QStringLiteral("FID")) ? header.value(QStringLiteral("FID")).toInt() : NextId(tables.header);
  header.insert(QStringLiteral("FID"), id);
  if (!header.contains(QStringLiteral("FTypeID"))) header.insert(QStringLiteral("FTypeID"), TypeRowOf(billType));
  if (!header.contains(QStringLiteral("FBillNo"))) header.insert(QStringLiteral("FBillNo"), QStringLiteral("T%1").arg(id));
  if (!header.contains(QStringLiteral("FBillDate"))) header.insert(QStringLiteral("FBillDate"), QDate::currentDate());
  if (!header.contains(QStringLiteral("FIsChecked"))) header.insert(QStringLiteral("FIsChecked"), 0);
  if (pairedRowType(billType) && !header.contains(QStringLiteral("FBillTypeID")))
    header.insert(QStringLiteral("FBillTypeID"), pairedRowType(billType));
  if (isReturn(billType)) negate(header, {"FAmount"});
  InsertRow(tables.header, header);
  int sid = 0;
  for (QVariantMap line : lines) {
    if (tables.lines.isEmpty()) throw std::runtime_error("bill type without lines");
    // Asking for an id per line works because the previous line is already inserted, which moves
    // the maximum on.
    if (!line.contains(QStringLiteral("FID"))) line.insert(QStringLiteral("FID"), NextId(tables.lines));
    line.insert(QStringLiteral("FFormID"), id);
    // The counter advances only for lines without their own FSID: none, 5, none are stored as 1,
    // 5, 2.
    if (!line.contains(QStringLiteral("FSID"))) line.insert(QStringLiteral("FSID"), ++sid);
    // A return line of 8 at price 1 is stored with FNumber -8 and FAmount -8, while FPrice stays
    // positive.
    if (isReturn(billType)) negate(line, {"FNumber", "FAmount", "FDiscountAmount", "FTobeDiscountAmount"});
    InsertRow(tables.lines, line);
  }
  return id;
}

OwnStock AddOwnStock(int number, const QList<Unit>& units) {
  OwnStock own;
  // The next storehouse id also goes into both names, so repeated calls give distinct names; the
  // product gets its own id from the builder.
  const QString n = QString::number(NextId(QStringLiteral("t_comStorehouse")));
  own.storeName = QStringLiteral("仓") + n;
  own.store = InsertRow(QStringLiteral("t_comStorehouse"),
                        {{"FID", n.toInt()}, {"FNo", QStringLiteral("C") + n}, {"FName", own.storeName}});
  own.productName = QStringLiteral("货") + n;
  own.product = AddProduct(own.productName, false, units);
  InsertRow(QStringLiteral("t_Balance"), {{"FStorehouseID", own.store}, {"FProductID", own.product}, {"FNumber", number},
                                          {"FBatchNo1", ""}, {"FBatchNo2", ""}, {"FBatchNo3", ""}});
  return own;
}

}  // namespace qvTestKit
