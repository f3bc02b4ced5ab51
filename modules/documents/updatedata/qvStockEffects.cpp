#include "qvStockEffects.h"

#include "catalogue/qvBillKinds.h"
#include "qvDMBase.h"
#include "qvDecimal.h"
#include "qvEffectSql.h"

#include <QHash>
#include <QJsonArray>
#include <QJsonDocument>
#include <QMap>

using namespace qvEffectSql;

namespace {
// The document rows an operation reads, always as alias L (and the header as H when there is one),
// with the unit row U joined for the base quantity.
struct Rows {
  QString from;   // "FROM ... WHERE ... = :id"
  QString store;  // storehouse expression, empty as 0
};

Rows headerAndLines(const QString& header, const QString& lines, const QString& key, const QString& store,
                    const QString& product) {
  return {QStringLiteral("FROM `%1` H JOIN `%2` L ON L.FFormID = H.FID %3 WHERE H.`%4` = :id")
              .arg(header, lines, UnitJoin(QStringLiteral("L"), product, QStringLiteral("U")), key),
          QStringLiteral("IFNULL(H.`%1`,0)").arg(store)};
}

Rows oneTable(const QString& table, const QString& key, const QString& store, const QString& product) {
  return {QStringLiteral("FROM `%1` L %2 WHERE L.`%3` = :id")
              .arg(table, UnitJoin(QStringLiteral("L"), product, QStringLiteral("U")), key),
          store.isEmpty() ? QString() : QStringLiteral("IFNULL(L.`%1`,0)").arg(store)};
}

TqvParams idSign(int billId, int sign) { return {{QStringLiteral("id"), billId}, {QStringLiteral("sign"), sign}}; }

// The rows' base quantity per storehouse S and product P, as Q.
QString balancePairs(const Rows& rows, const QString& product, const QString& qty) {
  return QStringLiteral("SELECT %1 AS S, L.`%2` AS P, SUM(%3) AS Q %4 GROUP BY 1, 2")
      .arg(rows.store, product, BaseQuantity(QStringLiteral("L"), qty, QStringLiteral("U")), rows.from);
}

// Moves the t_Balance rows of the rows' storehouse and product pairs, adding the missing ones, in
// one statement (the table's key is the pair).
bool storeBalance(const Rows& rows, int billId, int sign, const QString& product, const QString& qty,
                  bool emptyBatchColumns) {
  const QString batchColumns = emptyBatchColumns ? QStringLiteral(", FBatchNo1, FBatchNo2, FBatchNo3") : QString();
  const QString batchValues = emptyBatchColumns ? QStringLiteral(", '', '', ''") : QString();
  return Exec(QStringLiteral("INSERT INTO t_Balance (FStorehouseID, FProductID, FNumber%2) "
                             "SELECT G.S, G.P, G.Q * :sign%3 FROM (%1) G WHERE G.P IS NOT NULL "
                             "ON DUPLICATE KEY UPDATE FNumber = IFNULL(t_Balance.FNumber,0) + G.Q * :sign")
                  .arg(balancePairs(rows, product, qty), batchColumns, batchValues),
              idSign(billId, sign));
}

// The batch lines a receipt or issue takes, and the size they move: lines above 0, or for a
// return (stored negative) every non-zero line by its size.
QString movingLine(const QString& qty, bool bySize) {
  return (bySize ? QStringLiteral("IFNULL(L.`%1`,0) <> 0") : QStringLiteral("IFNULL(L.`%1`,0) > 0")).arg(qty);
}
QString moved(const QString& expression, bool bySize) { return bySize ? QStringLiteral("ABS(%1)").arg(expression) : expression; }

// The receipt's batch keys with their summed quantity and amount.
QString batchGroups(const Rows& rows, const QString& product, const QString& qty, const QString& amount, bool bySize) {
  return QStringLiteral(
             "SELECT %1 AS S, L.`%2` AS P, IFNULL(L.FBatchNo1,'') AS B, %3 AS KD, %4 AS PD, "
             "MAX(L.FKFDate) AS KFDate, MAX(IFNULL(L.FKFPeriod,0)) AS KFPeriod, MAX(L.FPeriodDate) AS PeriodDate, "
             "SUM(%5) AS Q, SUM(%6) AS A, "
             "(SELECT MIN(X.FID) FROM t_comProductBatchNo X WHERE X.FStorehouseID = %1 AND X.FProductID = L.`%2` "
             "AND IFNULL(X.FBatchNo1,'') = IFNULL(L.FBatchNo1,'') AND %7 = %3 AND %8 = %4) AS BID "
             "%9 AND %10 AND L.`%2` IN (SELECT FID FROM t_comProducts WHERE FIsBatchNo = 1) "
             "GROUP BY S, P, B, KD, PD")
      .arg(rows.store, product, AsText(QStringLiteral("L.FKFDate")), AsText(QStringLiteral("L.FPeriodDate")),
           moved(BaseQuantity(QStringLiteral("L"), qty, QStringLiteral("U")), bySize),
           moved(QStringLiteral("IFNULL(L.`%1`,0)").arg(amount), bySize), AsText(QStringLiteral("X.FKFDate")),
           AsText(QStringLiteral("X.FPeriodDate")), rows.from)
      .arg(movingLine(qty, bySize));
}

bool addBatch(const Rows& rows, int billId, int sign, const QString& product, const QString& qty,
              const QString& amount, bool bySize) {
  const QString groups = batchGroups(rows, product, qty, amount, bySize);
  if (sign == 1 &&
      !Exec(QStringLiteral("INSERT INTO t_comProductBatchNo "
                           "(FStorehouseID, FProductID, FBatchNo1, FKFDate, FKFPeriod, FPeriodDate, FNumber, FAmount) "
                           "SELECT G.S, G.P, G.B, G.KFDate, G.KFPeriod, G.PeriodDate, 0, 0 FROM (%1) G WHERE G.BID IS NULL")
                .arg(groups),
            {{QStringLiteral("id"), billId}}))
    return false;
  return Exec(QStringLiteral("UPDATE t_comProductBatchNo T JOIN (%1) G ON T.FID = G.BID "
                             "SET T.FNumber = IFNULL(T.FNumber,0) + G.Q * :sign, T.FAmount = IFNULL(T.FAmount,0) + G.A * :sign")
                  .arg(groups),
              idSign(billId, sign));
}

// One issuing row of the batch issue.
struct IssueRow {
  int typeId, billId, listId, rowId, storehouse, product, shelfLife;
  QVariant billNo, billDate, kfDate, periodDate;
  QString batchNo;
  TqvDecimal need;
};

// A null QString binds as NULL, which equals nothing; empty batch texts must bind as ''.
QString text(const QString& s) { return s.isNull() ? QStringLiteral("") : s; }
QString dateText(const QVariant& v) { return text(v.isNull() ? QString() : v.toDate().toString(QStringLiteral("yyyy-MM-dd"))); }

// A quantity taken from a batch row, recorded in t_comProductOutBatchNo when the document's
// issue ends (nothing reads those rows meanwhile).
struct Taken {
  const IssueRow* row;
  int fromId;
  TqvDecimal quantity;
  QString batchNo;
  QVariant kfDate;
  int shelfLife;
  QVariant periodDate;
};

// The issue writes its rows as one JSON array bound as a single parameter and read back by
// JSON_TABLE, so that a document of any length costs one statement per table (one per
// kJsonRowsPerStatement rows, which keeps a statement well under the server's packet limit).
// Values go as text where the column converts them as it would a bound value: decimals exact.
constexpr int kJsonRowsPerStatement = 5000;

QJsonValue jsonValue(const QVariant& v) {
  if (v.isNull()) return QJsonValue(QJsonValue::Null);
  if (v.userType() == qMetaTypeId<TqvDecimal>()) return v.value<TqvDecimal>().toString();
  if (v.typeId() == QMetaType::QDate) return v.toDate().toString(Qt::ISODate);
  if (v.typeId() == QMetaType::Int) return v.toInt();
  return v.toString();
}

// Runs `sql` (with its one "?" for the JSON text) for the rows in slices; throws EDatabaseError
// when a statement fails or, with `mustWriteAll`, writes fewer rows than it was given.
void execJsonRows(const QString& sql, const QList<QVariantList>& rows, bool mustWriteAll) {
  for (int first = 0; first < rows.size(); first += kJsonRowsPerStatement) {
    const int count = std::min<int>(kJsonRowsPerStatement, int(rows.size()) - first);
    QJsonArray array;
    for (int i = first; i < first + count; ++i) {
      QJsonArray row;
      for (const QVariant& v : rows[i]) row.append(jsonValue(v));
      array.append(row);
    }
    TqvQuery query(qvDMBase->UniConnection1);
    query.ExecPositional(sql, {QString::fromUtf8(QJsonDocument(array).toJson(QJsonDocument::Compact))});
    if (mustWriteAll && query.RowsAffected() != count)
      throw EDatabaseError(QStringLiteral("t_comProductOutBatchNo: %1 of %2 rows written").arg(query.RowsAffected()).arg(count));
  }
}

// Throws EDatabaseError when a statement fails; the rows keep the order they were taken in.
void recordIssues(const QList<Taken>& taken) {
  QList<QVariantList> rows;
  rows.reserve(taken.size());
  for (const Taken& t : taken)
    rows << QVariantList{t.fromId, t.row->typeId, t.row->billId, t.row->listId, t.row->billNo, t.row->billDate, t.row->storehouse,
                         t.row->product, t.batchNo, t.kfDate, t.shelfLife, t.periodDate, QVariant::fromValue(t.quantity)};
  execJsonRows(QStringLiteral(
                   "INSERT INTO t_comProductOutBatchNo (FFromID, FTypeID, FBillID, FListID, FBillNo, FBillDate, FStorehouseID, "
                   "FProductID, FBatchNo1, FKFDate, FKFPeriod, FPeriodDate, FNumber, FPrice, FAmount) "
                   "SELECT J.FFromID, J.FTypeID, J.FBillID, J.FListID, J.FBillNo, J.FBillDate, J.FStorehouseID, J.FProductID, "
                   "J.FBatchNo1, J.FKFDate, J.FKFPeriod, J.FPeriodDate, J.FNumber, 0, 0 FROM JSON_TABLE(?, '$[*]' COLUMNS("
                   "N FOR ORDINALITY, FFromID INT PATH '$[0]', FTypeID INT PATH '$[1]', FBillID INT PATH '$[2]', "
                   "FListID INT PATH '$[3]', FBillNo VARCHAR(100) PATH '$[4]', FBillDate VARCHAR(40) PATH '$[5]', "
                   "FStorehouseID INT PATH '$[6]', FProductID INT PATH '$[7]', FBatchNo1 VARCHAR(100) PATH '$[8]', "
                   "FKFDate VARCHAR(40) PATH '$[9]', FKFPeriod INT PATH '$[10]', FPeriodDate VARCHAR(40) PATH '$[11]', "
                   "FNumber VARCHAR(80) PATH '$[12]')) J ORDER BY J.N"),
               rows, true);
}

// What the issue took from each batch row, written in one go when the document's issue ends: the
// rows are locked when read, and the issue itself reads them only through `held`, which counts
// what was taken before.
class TakenFromBatches {
public:
  void Take(int batchId, const TqvDecimal& quantity) { m_taken[batchId] += quantity; }
  TqvDecimal Held(int batchId, const TqvDecimal& stored) const { return stored - m_taken.value(batchId); }
  // Throws EDatabaseError when a statement fails.
  void Write() const {
    QList<QVariantList> rows;
    for (auto it = m_taken.cbegin(); it != m_taken.cend(); ++it) rows << QVariantList{it.key(), QVariant::fromValue(it.value())};
    execJsonRows(QStringLiteral("UPDATE t_comProductBatchNo T JOIN JSON_TABLE(?, '$[*]' COLUMNS(FID INT PATH '$[0]', "
                                "Q VARCHAR(80) PATH '$[1]')) G ON T.FID = G.FID "
                                "SET T.FNumber = IFNULL(T.FNumber,0) - CAST(G.Q AS DECIMAL(28,6))"),
                 rows, false);
  }

private:
  QHash<int, TqvDecimal> m_taken;
};

// A batch row above 0 an issue may draw on, as the issue's locking read found it.
struct StoredBatch {
  int fid;
  TqvDecimal number;
  QString batchNo;
  QVariant kfDate;
  int shelfLife;
  QVariant periodDate;
  QString kd;  // the production date as text, as the rows' own key compares it
};
using StorehouseProduct = QPair<int, int>;
using StoredBatches = QHash<StorehouseProduct, QList<StoredBatch>>;

// Every batch row above 0 of the issuing rows' storehouses and products, locked, each pair's rows
// in the order the issue draws on them (production date, batch number, FID): one statement for
// the whole document, read before any row is issued (the issue writes nothing to them meanwhile).
bool readStoredBatches(const QList<IssueRow>& issuing, TqvQuery& query, StoredBatches& stored) {
  QMap<int, QList<int>> productsOf;  // storehouse -> its distinct products
  for (const IssueRow& r : issuing)
    if (!productsOf[r.storehouse].contains(r.product)) productsOf[r.storehouse] << r.product;
  QStringList pairs;
  TqvParams params;
  for (auto it = productsOf.cbegin(); it != productsOf.cend(); ++it) {
    const QString s = QStringLiteral("s%1").arg(params.size());
    params << qMakePair(s, QVariant(it.key()));
    QStringList products;
    for (const int product : it.value()) {
      products << QStringLiteral(":p%1").arg(params.size());
      params << qMakePair(QStringLiteral("p%1").arg(params.size()), QVariant(product));
    }
    pairs << QStringLiteral("(FStorehouseID = :%1 AND FProductID IN (%2))").arg(s, products.join(QLatin1Char(',')));
  }
  if (OpenQuery(&query,
                QStringLiteral("SELECT FID, FStorehouseID, FProductID, FNumber, IFNULL(FBatchNo1,'') AS FBatch, FKFDate, "
                               "IFNULL(FKFPeriod,0) AS FShelf, FPeriodDate, %1 AS FKD FROM t_comProductBatchNo WHERE (%2) "
                               "AND FNumber > 0 ORDER BY FStorehouseID, FProductID, FKFDate, FBatchNo1, FID FOR UPDATE")
                    .arg(AsText(QStringLiteral("FKFDate")), pairs.join(QStringLiteral(" OR "))),
                params) < 0)
    return false;
  for (query.First(); !query.Eof(); query.Next())
    stored[{query.FieldByName(QStringLiteral("FStorehouseID")).AsInteger(), query.FieldByName(QStringLiteral("FProductID")).AsInteger()}]
        << StoredBatch{query.FieldByName(QStringLiteral("FID")).AsInteger(),
                       query.FieldByName(QStringLiteral("FNumber")).AsDecimal(),
                       text(query.FieldByName(QStringLiteral("FBatch")).AsString()),
                       query.FieldByName(QStringLiteral("FKFDate")).Value(),
                       query.FieldByName(QStringLiteral("FShelf")).AsInteger(),
                       query.FieldByName(QStringLiteral("FPeriodDate")).Value(),
                       query.FieldByName(QStringLiteral("FKD")).AsString()};
  query.Close();
  return true;
}

// The own batch row of each issuing row (same storehouse, product, batch number, shelf life,
// expiry and production date; the first by FID), whatever it holds, locked: read for every row of
// the document in one statement when the first shortfall needs it. A row whose key has no batch
// row yet is absent, and so is every other row of that key: the shortfall then looks the row up
// itself (an earlier row of the key may have created it).
class OwnBatches {
public:
  // `sql` reads the pairs (FRow: the issuing row's FID, FBatch: a batch row of its key) locking,
  // with the bill id bound as :id.
  OwnBatches(QString sql, int billId) : m_sql(std::move(sql)), m_billId(billId) {}
  // False when the read failed.
  bool Find(int rowId, TqvQuery& query, int& fid) {
    if (!m_read) {
      if (OpenQuery(&query, m_sql, {{QStringLiteral("id"), m_billId}}) < 0) return false;
      for (query.First(); !query.Eof(); query.Next()) {
        const int row = query.FieldByName(QStringLiteral("FRow")).AsInteger();
        const int batch = query.FieldByName(QStringLiteral("FBatch")).AsInteger();
        if (!m_own.contains(row) || batch < m_own.value(row)) m_own.insert(row, batch);
      }
      query.Close();
      m_read = true;
    }
    fid = m_own.value(rowId);
    return true;
  }

private:
  QString m_sql;
  int m_billId;
  bool m_read = false;
  QHash<int, int> m_own;  // issuing row -> its own batch row
};

// The shortfall's own batch row when no batch row of its key existed when the issue began: the
// one an earlier row of the key created, else a new one holding the shortfall (`created`).
bool ownBatchAdded(const IssueRow& r, const TqvDecimal& rest, int& fid, bool& created) {
  created = false;
  TqvQuery* tool = ToolQuery();
  const int found = OpenQuery(tool,
                              QStringLiteral("SELECT FID FROM t_comProductBatchNo WHERE FStorehouseID = :store AND "
                                             "FProductID = :product AND IFNULL(FBatchNo1,'') = :batch AND "
                                             "IFNULL(FKFPeriod,0) = :shelf AND %1 = :pd AND %2 = :kd ORDER BY FID LIMIT 1 FOR UPDATE")
                                  .arg(AsText(QStringLiteral("FPeriodDate")), AsText(QStringLiteral("FKFDate"))),
                              {{QStringLiteral("store"), r.storehouse},
                               {QStringLiteral("product"), r.product},
                               {QStringLiteral("batch"), r.batchNo},
                               {QStringLiteral("shelf"), r.shelfLife},
                               {QStringLiteral("pd"), dateText(r.periodDate)},
                               {QStringLiteral("kd"), dateText(r.kfDate)}});
  if (found < 0) return false;
  if (found > 0) {
    fid = tool->FieldByName(QStringLiteral("FID")).AsInteger();
    return true;
  }
  if (!Exec(QStringLiteral("INSERT INTO t_comProductBatchNo (FStorehouseID, FProductID, FBatchNo1, FKFDate, FKFPeriod, "
                           "FPeriodDate, FNumber, FAmount) VALUES (:store, :product, :batch, :kf, :shelf, :period, :qty, 0)"),
            {{QStringLiteral("store"), r.storehouse},
             {QStringLiteral("product"), r.product},
             {QStringLiteral("batch"), r.batchNo},
             {QStringLiteral("kf"), r.kfDate},
             {QStringLiteral("shelf"), r.shelfLife},
             {QStringLiteral("period"), r.periodDate},
             {QStringLiteral("qty"), QVariant::fromValue(-rest)}}))
    return false;
  if (OpenQuery(tool, QStringLiteral("SELECT LAST_INSERT_ID() AS FID")) != 1) return false;
  fid = tool->FieldByName(QStringLiteral("FID")).AsInteger();
  created = true;
  return fid > 0;
}

// Issues one row: its own batch first (same storehouse, product, batch number, production date and
// shelf life, the first by FID), then the other batches of the storehouse and product by
// production date and batch number, and what is still missing from its own batch (same key with
// the expiry date), which may go negative.
bool issueRow(const IssueRow& r, const StoredBatches& stored, OwnBatches& ownBatches, TqvQuery& query,
              TakenFromBatches& batches, QList<Taken>& taken) {
  struct Candidate {
    StoredBatch row;
    TqvDecimal held;
  };
  QList<Candidate> order;
  const QString kd = dateText(r.kfDate);
  int own = -1;
  for (const StoredBatch& b : stored.value({r.storehouse, r.product})) {
    const TqvDecimal held = batches.Held(b.fid, b.number);
    if (held <= TqvDecimal(0)) continue;  // emptied by an earlier line
    const bool isOwn = b.batchNo == r.batchNo && b.kd == kd && b.shelfLife == r.shelfLife;
    if (isOwn && (own < 0 || b.fid < order[own].row.fid)) own = int(order.size());
    order << Candidate{b, held};
  }
  if (own > 0) order.move(own, 0);

  TqvDecimal rest = r.need;
  for (int i = 0; i < order.size() && rest > TqvDecimal(0); ++i) {
    const StoredBatch& c = order[i].row;
    const TqvDecimal quantity = order[i].held <= rest ? order[i].held : rest;
    rest -= quantity;
    batches.Take(c.fid, quantity);
    // The own batch is recorded with the line's batch columns, another with its own.
    if (i == 0 && own >= 0)
      taken << Taken{&r, c.fid, quantity, r.batchNo, r.kfDate, r.shelfLife, r.periodDate};
    else
      taken << Taken{&r, c.fid, quantity, c.batchNo, c.kfDate, c.shelfLife, c.periodDate};
  }
  if (rest <= TqvDecimal(0)) return true;

  int fid = 0;
  if (!ownBatches.Find(r.rowId, query, fid)) return false;
  bool created = false;
  if (fid == 0 && !ownBatchAdded(r, rest, fid, created)) return false;
  if (!created) batches.Take(fid, rest);
  taken << Taken{&r, fid, rest, r.batchNo, r.kfDate, r.shelfLife, r.periodDate};
  return true;
}

// The type code the issue rows carry, by which the stock cost calculation finds their kind again:
// the t_BillType row of the document's kind (the one its header names, when it names one of them).
// 0 when the kind has no row or its batch issues are no stock family's issues (its record names none).
int issueTypeCode(int billType, const QString& header, const QString& key, int billId) {
  if (BillKind(billType).batchIssueFamily.isEmpty()) return 0;
  TqvQuery* tool = ToolQuery();
  if (OpenQuery(tool,
                QStringLiteral("SELECT B.FID FROM t_BillType B WHERE B.FBillTypeID = :type ORDER BY B.FID = "
                               "IFNULL((SELECT H.FTypeID FROM `%1` H WHERE H.`%2` = :id LIMIT 1),0) DESC, B.FID LIMIT 1")
                    .arg(header, key),
                {{QStringLiteral("type"), billType}, {QStringLiteral("id"), billId}}) <= 0)
    return 0;
  return tool->FieldByName(QStringLiteral("FID")).AsInteger();
}

bool issue(int typeCode, TqvIssueSource source, const QString& header, const QString& lines, int billId, const QString& store,
           const QString& product, const QString& key, const QString& qty, bool bySize) {
  const bool headerRow = source == TqvIssueSource::HeaderRow;
  const QString rowStore = source == TqvIssueSource::HeaderStorehouse ? QStringLiteral("H") : QStringLiteral("L");
  const QString from =
      headerRow ? QStringLiteral("FROM `%1` L %2 WHERE L.`%3` = :id").arg(header, UnitJoin(QStringLiteral("L"), product, QStringLiteral("U")), key)
                : QStringLiteral("FROM `%1` H JOIN `%2` L ON L.FFormID = H.FID %3 WHERE H.`%4` = :id")
                      .arg(header, lines, UnitJoin(QStringLiteral("L"), product, QStringLiteral("U")), key);
  const QString head = headerRow ? QStringLiteral("L") : QStringLiteral("H");
  TqvQuery rows(qvDMBase->UniConnection1);
  TqvQuery candidates(qvDMBase->UniConnection1);
  const QString sql =
      QStringLiteral("SELECT %1.FID AS FBillID, %2 AS FListID, L.FID AS FRowID, %1.FBillNo, %1.FBillDate, "
                     "IFNULL(%3.`%4`,0) AS FStore, L.`%5` AS FProduct, %6 AS FNeed, IFNULL(L.FBatchNo1,'') AS FBatch, "
                     "L.FKFDate, IFNULL(L.FKFPeriod,0) AS FShelf, L.FPeriodDate %7 AND %8 "
                     "AND L.`%5` IN (SELECT FID FROM t_comProducts WHERE FIsBatchNo = 1) ORDER BY %9")
          .arg(head, headerRow ? QStringLiteral("0") : QStringLiteral("L.FID"), rowStore, store, product,
               moved(BaseQuantity(QStringLiteral("L"), qty, QStringLiteral("U")), bySize), from,
               movingLine(qty, bySize), headerRow ? QStringLiteral("L.FID") : QStringLiteral("L.FSID, L.FID"));
  if (OpenQuery(&rows, sql, {{QStringLiteral("id"), billId}}) < 0) return false;
  QList<IssueRow> issuing;
  for (rows.First(); !rows.Eof(); rows.Next()) {
    IssueRow r;
    r.typeId = typeCode;
    r.billId = rows.FieldByName(QStringLiteral("FBillID")).AsInteger();
    r.listId = rows.FieldByName(QStringLiteral("FListID")).AsInteger();
    r.rowId = rows.FieldByName(QStringLiteral("FRowID")).AsInteger();
    r.billNo = rows.FieldByName(QStringLiteral("FBillNo")).Value();
    r.billDate = rows.FieldByName(QStringLiteral("FBillDate")).Value();
    r.storehouse = rows.FieldByName(QStringLiteral("FStore")).AsInteger();
    r.product = rows.FieldByName(QStringLiteral("FProduct")).AsInteger();
    r.need = rows.FieldByName(QStringLiteral("FNeed")).AsDecimal();
    r.batchNo = text(rows.FieldByName(QStringLiteral("FBatch")).AsString());
    r.kfDate = rows.FieldByName(QStringLiteral("FKFDate")).Value();
    r.shelfLife = rows.FieldByName(QStringLiteral("FShelf")).AsInteger();
    r.periodDate = rows.FieldByName(QStringLiteral("FPeriodDate")).Value();
    if (r.need > TqvDecimal(0)) issuing << r;  // a unit row with an empty ratio moves nothing
  }
  rows.Close();
  // Issue rows the cost calculation could not place are never written: the check is refused.
  if (!issuing.isEmpty() && typeCode == 0) return false;
  if (issuing.isEmpty()) return true;
  StoredBatches stored;
  if (!readStoredBatches(issuing, candidates, stored)) return false;
  const QString ownKey = QStringLiteral(
      "X.FStorehouseID = IFNULL(%1.`%2`,0) AND X.FProductID = L.`%3` AND IFNULL(X.FBatchNo1,'') = IFNULL(L.FBatchNo1,'') "
      "AND IFNULL(X.FKFPeriod,0) = IFNULL(L.FKFPeriod,0) AND %4 = %5 AND %6 = %7")
                             .arg(rowStore, store, product, AsText(QStringLiteral("X.FPeriodDate")),
                                  AsText(QStringLiteral("L.FPeriodDate")), AsText(QStringLiteral("X.FKFDate")),
                                  AsText(QStringLiteral("L.FKFDate")));
  OwnBatches own(headerRow ? QStringLiteral("SELECT L.FID AS FRow, X.FID AS FBatch FROM `%1` L JOIN t_comProductBatchNo X ON %2 "
                                            "WHERE L.`%3` = :id FOR UPDATE")
                                 .arg(header, ownKey, key)
                           : QStringLiteral("SELECT L.FID AS FRow, X.FID AS FBatch FROM `%1` H JOIN `%2` L ON L.FFormID = H.FID "
                                            "JOIN t_comProductBatchNo X ON %3 WHERE H.`%4` = :id FOR UPDATE")
                                 .arg(header, lines, ownKey, key),
                 billId);
  QList<Taken> taken;
  TakenFromBatches batches;
  for (const IssueRow& r : issuing)
    if (!issueRow(r, stored, own, candidates, batches, taken)) return false;
  batches.Write();
  recordIssues(taken);
  return true;
}

// Gives back to every batch what the document's issue rows took from it, then deletes them (rows
// of the header's type code or of the kind's own, should the header have named none).
bool giveBack(int billType, const QString& header, const QString& key, int billId) {
  TqvQuery* tool = ToolQuery();
  const int n = OpenQuery(tool, QStringLiteral("SELECT IFNULL(FTypeID,0) AS FTypeID FROM `%1` WHERE `%2` = :id").arg(header, key),
                          {{QStringLiteral("id"), billId}});
  if (n < 0) return false;
  if (n == 0) return true;
  const int typeId = tool->FieldByName(QStringLiteral("FTypeID")).AsInteger();
  const TqvParams p = {{QStringLiteral("id"), billId},
                       {QStringLiteral("type"), typeId},
                       {QStringLiteral("code"), issueTypeCode(billType, header, key, billId)}};
  if (!Exec(QStringLiteral("UPDATE t_comProductBatchNo T JOIN (SELECT FFromID, SUM(IFNULL(FNumber,0)) AS Q "
                           "FROM t_comProductOutBatchNo WHERE FBillID = :id AND FTypeID IN (:type, :code) GROUP BY FFromID) G "
                           "ON T.FID = G.FFromID SET T.FNumber = IFNULL(T.FNumber,0) + G.Q"),
            p))
    return false;
  return Exec(QStringLiteral("DELETE FROM t_comProductOutBatchNo WHERE FBillID = :id AND FTypeID IN (:type, :code)"), p);
}

// The lines of the document with a non-zero price, one per product and unit: the last by FSID.
// `select` names the columns taken from L (and H); `from` selects the rows as alias L.
QString lastPricedLines(const QString& select, const QString& from, const QString& lines, const QString& key,
                        const QString& product, const QString& price) {
  return QStringLiteral("SELECT %1 %2 AND IFNULL(L.`%6`,0) <> 0 AND NOT EXISTS (SELECT 1 FROM `%3` L2 "
                        "WHERE L2.`%4` = L.`%4` AND L2.`%5` = L.`%5` AND L2.FUnitID = L.FUnitID "
                        "AND IFNULL(L2.`%6`,0) <> 0 AND (IFNULL(L2.FSID,0) > IFNULL(L.FSID,0) "
                        "OR (IFNULL(L2.FSID,0) = IFNULL(L.FSID,0) AND L2.FID > L.FID)))")
      .arg(select, from, lines, key, product, price);
}
}  // namespace

bool UpdateProductStock(QString table, int billId, int sign, QString keyColumn, QString productColumn,
                        QString quantityColumn) {
  if (!Names({&table, &keyColumn, &productColumn, &quantityColumn})) return false;
  const Rows rows = oneTable(table, keyColumn, QString(), productColumn);
  return Exec(QStringLiteral("UPDATE t_comProducts P JOIN (SELECT L.`%1` AS FProductID, SUM(%2) AS Q %3 GROUP BY 1) G "
                             "ON P.FID = G.FProductID SET P.FCurStock = IFNULL(P.FCurStock,0) + G.Q * :sign")
                  .arg(productColumn, BaseQuantity(QStringLiteral("L"), quantityColumn, QStringLiteral("U")), rows.from),
              idSign(billId, sign));
}

bool UpdateStoreBalance(QString headerTable, QString lineTable, int billId, int sign, QString storehouseColumn,
                        QString productColumn, QString keyColumn, QString quantityColumn) {
  if (!Names({&headerTable, &lineTable, &storehouseColumn, &productColumn, &keyColumn, &quantityColumn})) return false;
  return storeBalance(headerAndLines(headerTable, lineTable, keyColumn, storehouseColumn, productColumn), billId, sign,
                      productColumn, quantityColumn, false);
}

bool UpdateStoreBalanceOfTable(QString table, int billId, int sign, QString storehouseColumn, QString productColumn,
                               QString keyColumn, QString quantityColumn) {
  if (!Names({&table, &storehouseColumn, &productColumn, &keyColumn, &quantityColumn})) return false;
  return storeBalance(oneTable(table, keyColumn, storehouseColumn, productColumn), billId, sign, productColumn,
                      quantityColumn, true);
}

namespace {
bool readMoves(const Rows& rows, int billId, int sign, const QString& product, const QString& qty, TqvStoreMoves& moves) {
  TqvQuery* tool = ToolQuery();
  if (OpenQuery(tool, QStringLiteral("SELECT G.S, G.P, G.Q FROM (%1) G WHERE G.P IS NOT NULL").arg(balancePairs(rows, product, qty)),
                {{QStringLiteral("id"), billId}}) < 0)
    return false;
  for (tool->First(); !tool->Eof(); tool->Next())
    moves[{tool->FieldByName(QStringLiteral("S")).AsInteger(), tool->FieldByName(QStringLiteral("P")).AsInteger()}] +=
        tool->FieldByName(QStringLiteral("Q")).AsDecimal() * TqvDecimal(sign);
  tool->Close();
  return true;
}
}  // namespace

bool ReadStoreBalanceMoves(QString headerTable, QString lineTable, int billId, int sign, QString storehouseColumn,
                           QString productColumn, QString keyColumn, QString quantityColumn, TqvStoreMoves& moves) {
  if (!Names({&headerTable, &lineTable, &storehouseColumn, &productColumn, &keyColumn, &quantityColumn})) return false;
  return readMoves(headerAndLines(headerTable, lineTable, keyColumn, storehouseColumn, productColumn), billId, sign,
                   productColumn, quantityColumn, moves);
}

bool ReadStoreBalanceMovesOfTable(QString table, int billId, int sign, QString storehouseColumn, QString productColumn,
                                  QString keyColumn, QString quantityColumn, TqvStoreMoves& moves) {
  if (!Names({&table, &storehouseColumn, &productColumn, &keyColumn, &quantityColumn})) return false;
  return readMoves(oneTable(table, keyColumn, storehouseColumn, productColumn), billId, sign, productColumn, quantityColumn,
                   moves);
}

bool AddBatchStock(QString headerTable, QString lineTable, int billId, int sign, QString storehouseColumn,
                   QString productColumn, QString keyColumn, QString quantityColumn, QString amountColumn,
                   bool bySize) {
  if (!Names({&headerTable, &lineTable, &storehouseColumn, &productColumn, &keyColumn, &quantityColumn, &amountColumn}))
    return false;
  return addBatch(headerAndLines(headerTable, lineTable, keyColumn, storehouseColumn, productColumn), billId, sign,
                  productColumn, quantityColumn, amountColumn, bySize);
}

bool AddBatchStockOfTable(QString table, int billId, int sign, QString storehouseColumn, QString productColumn,
                          QString keyColumn, QString quantityColumn, QString amountColumn) {
  if (!Names({&table, &storehouseColumn, &productColumn, &keyColumn, &quantityColumn, &amountColumn})) return false;
  return addBatch(oneTable(table, keyColumn, storehouseColumn, productColumn), billId, sign, productColumn,
                  quantityColumn, amountColumn, false);
}

bool IssueBatchStock(int billType, TqvIssueSource source, QString headerTable, QString lineTable, int billId, int sign,
                     QString storehouseColumn, QString productColumn, QString keyColumn, QString quantityColumn,
                     bool bySize) {
  if (sign != 1 && sign != -1) return true;
  if (source != TqvIssueSource::HeaderRow && !Names({&lineTable})) return false;
  if (!Names({&headerTable, &storehouseColumn, &productColumn, &keyColumn, &quantityColumn}) || !qvDMBase) return false;
  try {
    return sign == -1 ? issue(issueTypeCode(billType, headerTable, keyColumn, billId), source, headerTable, lineTable, billId,
                              storehouseColumn, productColumn, keyColumn, quantityColumn, bySize)
                      : giveBack(billType, headerTable, keyColumn, billId);
  } catch (...) {
    return false;
  }
}

bool UpdateLastPrice(QString lineTable, int billId, int sign, QString keyColumn) {
  if (sign != 1 && sign != -1) return false;
  if (!Names({&lineTable, &keyColumn})) return false;
  const QString rows = QStringLiteral("FROM `%1` L WHERE L.`%2` = :id").arg(lineTable, keyColumn);
  const QString set = sign == 1 ? QStringLiteral("U.FLastInPrice = G.FPrice, U.FLastInDate = now()")
                                : QStringLiteral("U.FLastOutPrice = G.FPrice, U.FLastOutDate = now()");
  return Exec(QStringLiteral("UPDATE t_comProductUnit U JOIN (%1) G ON U.FProductID = G.FProductID AND U.FUnitID = G.FUnitID SET %2")
                  .arg(lastPricedLines(QStringLiteral("L.FProductID, L.FUnitID, L.FPrice"), rows, lineTable, keyColumn,
                                       QStringLiteral("FProductID"), QStringLiteral("FPrice")),
                       set),
              {{QStringLiteral("id"), billId}});
}

bool UpdateClientPrice(QString headerTable, QString lineTable, int billId, QString clientColumn,
                       QString productColumn, QString keyColumn, QString quantityColumn, QString priceColumn,
                       QString amountColumn) {
  if (!Names({&headerTable, &lineTable, &clientColumn, &productColumn, &keyColumn, &quantityColumn, &priceColumn,
              &amountColumn}))
    return false;
  const QString from = QStringLiteral("FROM `%1` H JOIN `%2` L ON L.FFormID = H.FID WHERE H.`%3` = :id")
                           .arg(headerTable, lineTable, keyColumn);
  const TqvParams id = {{QStringLiteral("id"), billId}};
  if (!Exec(QStringLiteral("INSERT INTO t_comProductsPrice (FClientID, FProductID, FUnitID) "
                           "SELECT DISTINCT IFNULL(H.`%1`,0), L.`%2`, IFNULL(L.FUnitID,0) %3 AND L.`%2` IS NOT NULL "
                           "AND NOT EXISTS (SELECT 1 FROM t_comProductsPrice C WHERE C.FClientID = IFNULL(H.`%1`,0) "
                           "AND C.FProductID = L.`%2` AND C.FUnitID = IFNULL(L.FUnitID,0))")
                .arg(clientColumn, productColumn, from),
            id))
    return false;
  const QString last = lastPricedLines(
      QStringLiteral("IFNULL(H.`%1`,0) AS FClientID, L.`%2` AS FProductID, IFNULL(L.FUnitID,0) AS FUnitID, "
                     "L.`%3` AS Q, L.`%4` AS Pr, L.`%5` AS A")
          .arg(clientColumn, productColumn, quantityColumn, priceColumn, amountColumn),
      from, lineTable, QStringLiteral("FFormID"), productColumn, priceColumn);
  return Exec(QStringLiteral("UPDATE t_comProductsPrice C JOIN (%1) G ON C.FClientID = G.FClientID AND "
                             "C.FProductID = G.FProductID AND C.FUnitID = G.FUnitID "
                             "SET C.FNumber = G.Q, C.FPrice = G.Pr, C.FAmount = G.A, C.FDate = now()")
                  .arg(last),
              id);
}
