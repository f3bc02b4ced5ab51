#include "qvVoucherSetPosting.h"

#include "qvDBHelpers.h"
#include "qvDMBase.h"
#include "qvVoucherPostFun.h"

#include <QSet>
#include <QStringList>

namespace {
// The run's work tables, temporary tables of the connection (on disk: they grow with the run).
//   tmp_PostLines     the taken vouchers' line sums per account and item combination, a row
//                     group per chunk;
//   tmp_PostAncestor  each collected account with itself and every ancestor, and the
//                     ancestor's direction;
//   tmp_PostAccount   the rolled-up sums per account;
//   tmp_PostItem      the sums per account and item combination with at least one item.
const char* const kWorkTables[] = {"tmp_PostLines", "tmp_PostAncestor", "tmp_PostAccount", "tmp_PostItem"};
const QString kItems = QStringLiteral("FCustomerID INT, FSupplierID INT, FDeptID INT, FEmployeeID INT");
const QString kSums = QStringLiteral("FDebit DECIMAL(38,6), FCredit DECIMAL(38,6)");

QString workTablesSql() {
  QStringList sql;
  for (const char* table : kWorkTables) sql << QStringLiteral("DROP TEMPORARY TABLE IF EXISTS %1").arg(QLatin1String(table));
  sql << QStringLiteral("CREATE TEMPORARY TABLE tmp_PostLines (FAccountID INT, %1, %2) ENGINE=InnoDB").arg(kItems, kSums)
      << QStringLiteral("CREATE TEMPORARY TABLE tmp_PostAncestor (FAccountID INT, FAncestorID INT, FDC INT, "
                        "PRIMARY KEY (FAccountID, FAncestorID)) ENGINE=InnoDB")
      << QStringLiteral("CREATE TEMPORARY TABLE tmp_PostAccount (FAccountID INT PRIMARY KEY, FDC INT, %1) ENGINE=InnoDB").arg(kSums)
      << QStringLiteral("CREATE TEMPORARY TABLE tmp_PostItem (FAccountID INT, %1, FDC INT, %2, PRIMARY KEY (FAccountID, "
                        "FCustomerID, FSupplierID, FDeptID, FEmployeeID)) ENGINE=InnoDB")
             .arg(kItems, kSums);
  return sql.join(QLatin1Char(';'));
}

// An item balance row B of the period that belongs to the sums row S (a missing item id is 0).
const QString kSameItem = QStringLiteral(
    "B.FYear=%1 AND B.FPeriod=%2 AND B.FAccountID=S.FAccountID AND IFNULL(B.FCustomerID,0)=S.FCustomerID AND "
    "IFNULL(B.FSupplierID,0)=S.FSupplierID AND IFNULL(B.FDeptID,0)=S.FDeptID AND IFNULL(B.FEmployeeID,0)=S.FEmployeeID");
}  // namespace

TqvSetPosting::TqvSetPosting(TqvConnection& connection, int mode) : m_connection(connection), m_mode(mode) {}

TqvSetPosting::~TqvSetPosting() {
  if (!m_tables || !m_connection.Connected() || m_connection.TransactionAborted()) return;
  try {
    QStringList sql;
    for (const char* table : kWorkTables) sql << QStringLiteral("DROP TEMPORARY TABLE IF EXISTS %1").arg(QLatin1String(table));
    TqvQuery q(&m_connection);
    ExecQuery(&q, sql.join(QLatin1Char(';')));
  } catch (...) {
    // Left behind, the tables go with the connection; the next run makes them afresh.
  }
}

QString TqvSetPosting::sameItem() const { return kSameItem.arg(m_year).arg(m_month); }

bool TqvSetPosting::exec(const QString& sql, const QString& failure, int expectedRows) {
  TqvQuery q(&m_connection);
  if (ExecQuery(&q, sql) && (expectedRows < 0 || q.RowsAffected() == expectedRows)) return true;
  m_failure = failure;
  return false;
}

int TqvSetPosting::Choose() {
  m_vouchers.clear();
  m_order.clear();
  m_results.clear();
  m_collected = 0;
  m_failure.clear();
  m_year = PostYear;
  m_month = PostMonth;
  if (m_ids && m_ids->isEmpty()) return 0;
  if (!m_chart.Load(m_connection)) {
    m_failure = QStringLiteral("科目表读取失败");
    return -1;
  }
  // The one statement that chooses and locks: no other workstation changes these vouchers until
  // the run ends. It reads through the period index only: on a small book a table scan would
  // look cheaper and lock the vouchers of every month, holding other months' list actions.
  TqvQuery q(&m_connection);
  const QString chosen = m_ids ? qvIdsIn(QStringLiteral("FID"), *m_ids) : QStringLiteral("IFNULL(FIsPost,0)=0");
  if (OpenQuery(&q, QStringLiteral("SELECT FID, FDate, FYear, FPeriod, FNumber, FVoucherTypeID, IFNULL(FIsChecked,0) AS C, "
                                   "IFNULL(FIsPost,0) AS P, IFNULL(FIsCloseAcc,0) AS A FROM t_VoucherForm FORCE INDEX (idx_Period) WHERE FYear=%1 AND "
                                   "FPeriod=%2 AND %3 ORDER BY FNumber, FID FOR UPDATE")
                        .arg(m_year).arg(m_month).arg(chosen)) < 0) {
    m_failure = QStringLiteral("凭证读取失败");
    return -1;
  }
  QList<int> order, candidates;
  for (q.First(); !q.Eof(); q.Next()) {
    Voucher v;
    v.row.id = q.FieldByName(QStringLiteral("FID")).AsInteger();
    v.row.date = q.FieldByName(QStringLiteral("FDate")).AsDate();
    v.row.year = q.FieldByName(QStringLiteral("FYear")).AsInteger();
    v.row.number = q.FieldByName(QStringLiteral("FNumber")).AsInteger();
    v.row.typeName = m_chart.TypeName(q.FieldByName(QStringLiteral("FVoucherTypeID")).AsInteger());
    v.row.checked = q.FieldByName(QStringLiteral("C")).AsInteger() == 1;
    const bool posted = q.FieldByName(QStringLiteral("P")).AsInteger() == 1;
    const bool closed = q.FieldByName(QStringLiteral("A")).AsInteger() == 1;
    // The per-voucher tests in their order.
    if (!v.row.checked) v.answer = PostUnchecked;
    else if (m_mode == 1 ? posted : !posted) v.answer = PostWrongState;
    else if (m_mode == 0 && closed) v.answer = PostClosed;
    else candidates << v.row.id;
    order << v.row.id;
    m_vouchers.insert(v.row.id, v);
  }
  // The order of the list when one was given (each voucher once), else that of the numbers.
  if (m_ids) {
    order.clear();
    QSet<int> listed;
    for (int id : *m_ids)
      if (m_vouchers.contains(id) && !listed.contains(id)) {
        listed.insert(id);
        order << id;
      }
  }
  if (!candidates.isEmpty()) {
    if (!refuseBrokenChains(candidates)) return -1;
    TqvQuery make(&m_connection);
    m_tables = true;
    if (!ExecQuery(&make, workTablesSql())) {
      m_failure = QStringLiteral("过帐工作表创建失败");
      return -1;
    }
  }
  m_order = order;
  return int(m_order.size());
}

// A voucher with a line on an account whose parents run in a cycle or name no account cannot be
// rolled up: it is listed as failed and left out, as the per-voucher posting does.
bool TqvSetPosting::refuseBrokenChains(const QList<int>& candidates) {
  const QList<int> broken = m_chart.BrokenAccounts();
  if (broken.isEmpty()) return true;
  TqvQuery q(&m_connection);
  if (OpenQuery(&q, QStringLiteral("SELECT FFormID, MIN(FAccountID) AS A FROM t_VoucherList WHERE %1 AND %2 "
                                   "GROUP BY FFormID")
                        .arg(qvIdsIn(QStringLiteral("FFormID"), candidates), qvIdsIn(QStringLiteral("FAccountID"), broken))) < 0) {
    m_failure = QStringLiteral("凭证分录读取失败");
    return false;
  }
  for (q.First(); !q.Eof(); q.Next()) {
    Voucher& v = m_vouchers[q.FieldByName(QStringLiteral("FFormID")).AsInteger()];
    v.answer = PostRollUpFailed;
    v.reason = m_chart.ChainFault(q.FieldByName(QStringLiteral("A")).AsInteger());
    v.failure = v.reason + QStringLiteral(": 科目 FID ") + q.FieldByName(QStringLiteral("A")).AsString();
  }
  return true;
}

bool TqvSetPosting::Take(const QList<int>& ids) {
  if (Failed()) return false;
  QList<int> accepted;
  for (int id : ids) {
    auto it = m_vouchers.find(id);
    if (it == m_vouchers.end() || it->taken) continue;
    it->taken = true;
    if (it->answer == PostDone) accepted << id;
    if (FillPostResult(it->row, m_mode, it->answer, it->reason, it->failure)) m_results.append(it->row);
  }
  if (accepted.isEmpty()) return true;
  const QString lines = qvIdsIn(QStringLiteral("FFormID"), accepted);
  const QString vouchers = qvIdsIn(QStringLiteral("FID"), accepted);
  // The lines and the flags are reached through the vouchers' keys: a scan, cheaper-looking on a
  // small book, would lock the rows of other months too.
  if (!exec(QStringLiteral("INSERT INTO tmp_PostLines SELECT IFNULL(FAccountID,0), IFNULL(FCustomerID,0), IFNULL(FSupplierID,0), "
                           "IFNULL(FDeptID,0), IFNULL(FEmployeeID,0), SUM(IFNULL(FDebitAmount,0)), SUM(IFNULL(FCreditAmount,0)) "
                           "FROM t_VoucherList FORCE INDEX (idx_FormID) WHERE %1 GROUP BY 1, 2, 3, 4, 5")
                .arg(lines),
            QStringLiteral("凭证分录汇总失败")))
    return false;
  // Conditional on the state the choice read, so each must hit its row.
  const QString flags =
      m_mode == 1
          ? QStringLiteral("UPDATE t_VoucherForm FORCE INDEX (PRIMARY) SET FIsPost=1, FPostID=%1, FPostDate=NOW() WHERE %2 AND "
                           "IFNULL(FIsPost,0)=0")
                .arg(qvDMBase ? qvDMBase->FUserID : 0)
                .arg(vouchers)
          : QStringLiteral("UPDATE t_VoucherForm FORCE INDEX (PRIMARY) SET FIsPost=0, FPostID=NULL, FPostDate=NULL WHERE %1 "
                           "AND FIsPost=1")
                .arg(vouchers);
  if (!exec(flags, QStringLiteral("过帐标志更新失败"), int(accepted.size()))) return false;
  m_collected += int(accepted.size());
  return true;
}

// The closure of the collected accounts from the chart in memory: (account, account), (account,
// parent) … (account, top-level account), each with the direction of the second.
bool TqvSetPosting::buildClosure() {
  TqvQuery q(&m_connection);
  if (OpenQuery(&q, QStringLiteral("SELECT DISTINCT FAccountID FROM tmp_PostLines WHERE FAccountID<>0")) < 0) {
    m_failure = QStringLiteral("凭证分录汇总读取失败");
    return false;
  }
  QStringList rows;
  QList<int> chain;
  for (q.First(); !q.Eof(); q.Next()) {
    const int account = q.FieldByName(QStringLiteral("FAccountID")).AsInteger();
    if (!m_chart.Ancestors(account, chain)) {
      m_failure = m_chart.ChainFault(account) + QStringLiteral(": 科目 FID ") + QString::number(account);
      return false;
    }
    for (int ancestor : chain) rows << QStringLiteral("(%1,%2,%3)").arg(account).arg(ancestor).arg(m_chart.Direction(ancestor));
  }
  return rows.isEmpty() ||
         exec(QStringLiteral("INSERT INTO tmp_PostAncestor VALUES ") + rows.join(QLatin1Char(',')), QStringLiteral("科目上级展开失败"));
}

bool TqvSetPosting::Finish() {
  if (Failed()) return false;
  if (m_collected == 0) return true;
  const QString sign = m_mode == 1 ? QStringLiteral("1") : QStringLiteral("-1");
  const QString y = QString::number(m_year), m = QString::number(m_month);
  if (!buildClosure()) return false;
  // Account balances: each line once into its account and every ancestor, then one upsert that
  // keeps the end amount with the account's direction.
  if (!exec(QStringLiteral("INSERT INTO tmp_PostAccount SELECT X.FAncestorID, X.FDC, SUM(L.FDebit), SUM(L.FCredit) FROM "
                           "tmp_PostLines L JOIN tmp_PostAncestor X ON X.FAccountID=L.FAccountID GROUP BY X.FAncestorID, X.FDC"),
            QStringLiteral("科目余额汇总失败")) ||
      !exec(QStringLiteral("INSERT INTO t_voucherbalance (FYear,FPeriod,FAccountID,FDebitAmount,FCreditAmount,FEndAmount) "
                           "SELECT %1,%2,S.FAccountID,S.FDebit*%3,S.FCredit*%3,(S.FDebit-S.FCredit)*%3*S.FDC FROM tmp_PostAccount S "
                           "ON DUPLICATE KEY UPDATE FDebitAmount=IFNULL(t_voucherbalance.FDebitAmount,0)+VALUES(FDebitAmount), "
                           "FCreditAmount=IFNULL(t_voucherbalance.FCreditAmount,0)+VALUES(FCreditAmount), "
                           "FEndAmount=IFNULL(t_voucherbalance.FBeginAmount,0)+(t_voucherbalance.FDebitAmount-"
                           "t_voucherbalance.FCreditAmount)*S.FDC")
                .arg(y, m, sign),
            QStringLiteral("科目余额更新失败")))
    return false;
  // Item balances, no roll-up: the combination's row gets the sums and its end amount (posting
  // makes the rows that are missing, unposting only takes back from rows posting made).
  if (!exec(QStringLiteral("INSERT INTO tmp_PostItem SELECT L.FAccountID, L.FCustomerID, L.FSupplierID, L.FDeptID, L.FEmployeeID, "
                           "IFNULL(X.FDC,1), SUM(L.FDebit), SUM(L.FCredit) FROM tmp_PostLines L LEFT JOIN tmp_PostAncestor X ON "
                           "X.FAccountID=L.FAccountID AND X.FAncestorID=L.FAccountID WHERE L.FCustomerID<>0 OR L.FSupplierID<>0 "
                           "OR L.FDeptID<>0 OR L.FEmployeeID<>0 GROUP BY 1, 2, 3, 4, 5, 6"),
            QStringLiteral("核算项目余额汇总失败")))
    return false;
  if (m_mode == 1 &&
      !exec(QStringLiteral("INSERT INTO t_VoucherBalanceItem (FYear,FPeriod,FAccountID,FCustomerID,FSupplierID,FDeptID,FEmployeeID,"
                           "FBeginAmount,FDebitAmount,FCreditAmount,FEndAmount) SELECT %1,%2,S.FAccountID,S.FCustomerID,"
                           "S.FSupplierID,S.FDeptID,S.FEmployeeID,0,0,0,0 FROM tmp_PostItem S WHERE NOT EXISTS (SELECT 1 FROM "
                           "t_VoucherBalanceItem B WHERE %3)")
                .arg(y, m, sameItem()),
            QStringLiteral("核算项目余额更新失败")))
    return false;
  // The end amount comes first: it reads the amounts as they were before this statement, whether
  // the server assigns in order or from the row as joined.
  return exec(QStringLiteral("UPDATE t_VoucherBalanceItem B JOIN tmp_PostItem S ON %1 SET B.FEndAmount=IFNULL(B.FBeginAmount,0)+"
                             "(IFNULL(B.FDebitAmount,0)+S.FDebit*%2-IFNULL(B.FCreditAmount,0)-S.FCredit*%2)*S.FDC, "
                             "B.FDebitAmount=IFNULL(B.FDebitAmount,0)+S.FDebit*%2, B.FCreditAmount=IFNULL(B.FCreditAmount,0)+S.FCredit*%2")
                  .arg(sameItem(), sign),
              QStringLiteral("核算项目余额更新失败"));
}

bool TakeAll(TqvSetPosting& posting) {
  for (qsizetype i = 0; i < posting.Chosen().size(); i += kPostChunk)
    if (!posting.Take(posting.Chosen().mid(i, kPostChunk))) return false;
  return true;
}

int RunSetPosting(TqvConnection& connection, TqvSetPosting& posting, const std::function<bool()>& drive) {
  int answer = PostDone;
  try {
    TqvTransaction run(connection);
    const int locked = LockPostRun(connection);
    if (locked != PostDone) return locked;  // the guard rolls back
    if (posting.Choose() < 0) {
      answer = PostRunFailed;
    } else if (!posting.Chosen().isEmpty()) {
      const bool finished = drive ? drive() : TakeAll(posting);
      if (posting.Failed()) answer = PostRunFailed;
      else if (!finished) answer = PostStopped;
      else if (!posting.Finish()) answer = PostRunFailed;
    }
    if (answer == PostDone) run.commit();
    else run.rollback();
  } catch (const std::exception& e) {
    posting.Fail(QString::fromUtf8(e.what()));
    answer = PostRunFailed;
  }
  if (answer == PostRunFailed)
    LogPostingFailure(posting.Mode() == 1 ? QStringLiteral("凭证过帐") : QStringLiteral("凭证反过帐"), posting.LastFailure());
  if (answer != PostDone) posting.ClearResults();
  return answer;
}
