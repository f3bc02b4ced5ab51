#include "qvVoucherPeriodClose.h"

#include "qvDBHelpers.h"
#include "qvDMBase.h"
#include "qvMessageDlg.h"
#include "qvSysParam.h"
#include "qvVoucherPostFun.h"
#include "qvVoucherPosting.h"

namespace {
// Every read and write of a month's item rows goes through the table's period index: the
// optimiser takes a scan of the whole table for them, a cost that grows with every month closed.
// The work tables of closing's item step, temporary tables of the connection keyed by account
// and item combination (a missing id counts as 0), so that every balance row finds its
// combination by key instead of being compared with every combination of its account:
//   tmp_CloseLines  the month's line sums;
//   tmp_CloseThis   the combinations the month's balance rows hold;
//   tmp_CloseEnd    the month's closing balances other than 0;
//   tmp_CloseNext   the combinations the next month's balance rows hold.
const char* const kCloseTables[] = {"tmp_CloseLines", "tmp_CloseThis", "tmp_CloseEnd", "tmp_CloseNext"};
const char* const kKeyColumns = "FAccountID INT, FCustomerID INT, FSupplierID INT, FDeptID INT, FEmployeeID INT";
const char* const kPrimaryKey = "PRIMARY KEY (FAccountID, FCustomerID, FSupplierID, FDeptID, FEmployeeID)";

// Dropped before (then made afresh) and after closing's item step.
QStringList closeItemWorkTables(bool make) {
  QStringList sql;
  for (const char* table : kCloseTables) sql << QStringLiteral("DROP TEMPORARY TABLE IF EXISTS %1").arg(QLatin1String(table));
  if (!make) return sql;
  const QString key = QLatin1String(kKeyColumns), primary = QLatin1String(kPrimaryKey);
  sql << QStringLiteral("CREATE TEMPORARY TABLE tmp_CloseLines (%1, FDebit DECIMAL(38,6), FCredit DECIMAL(38,6), %2) ENGINE=InnoDB")
             .arg(key, primary)
      << QStringLiteral("CREATE TEMPORARY TABLE tmp_CloseThis (%1, %2) ENGINE=InnoDB").arg(key, primary)
      << QStringLiteral("CREATE TEMPORARY TABLE tmp_CloseEnd (%1, FEndAmount DECIMAL(38,6), %2) ENGINE=InnoDB").arg(key, primary)
      << QStringLiteral("CREATE TEMPORARY TABLE tmp_CloseNext (%1, %2) ENGINE=InnoDB").arg(key, primary);
  return sql;
}

// A balance row's account and item combination as the work tables key it.
QString normalisedKey(const char* row) {
  return QStringLiteral("%1.FAccountID,IFNULL(%1.FCustomerID,0),IFNULL(%1.FSupplierID,0),IFNULL(%1.FDeptID,0),"
                        "IFNULL(%1.FEmployeeID,0)")
      .arg(QLatin1String(row));
}

// The work-table row w keyed by the balance row b's combination (a lookup by w's primary key).
QString keyOfRow(const char* w, const char* b) {
  return QStringLiteral("%1.FAccountID=%2.FAccountID AND %1.FCustomerID=IFNULL(%2.FCustomerID,0) AND "
                        "%1.FSupplierID=IFNULL(%2.FSupplierID,0) AND %1.FDeptID=IFNULL(%2.FDeptID,0) AND "
                        "%1.FEmployeeID=IFNULL(%2.FEmployeeID,0)")
      .arg(QLatin1String(w), QLatin1String(b));
}

// Two work-table rows of one combination.
QString sameKey(const char* a, const char* b) {
  return QStringLiteral("%1.FAccountID=%2.FAccountID AND %1.FCustomerID=%2.FCustomerID AND %1.FSupplierID=%2.FSupplierID AND "
                        "%1.FDeptID=%2.FDeptID AND %1.FEmployeeID=%2.FEmployeeID")
      .arg(QLatin1String(a), QLatin1String(b));
}

const char* const kHasItems =
    "(IFNULL(L.FCustomerID,0)<>0 OR IFNULL(L.FSupplierID,0)<>0 OR IFNULL(L.FDeptID,0)<>0 OR IFNULL(L.FEmployeeID,0)<>0)";

// Runs the statements in order with the period's parameters; false at the first failure.
bool runAll(TqvConnection& connection, const QStringList& statements, const TqvParams& params, QString* failed) {
  TqvQuery q(&connection);
  for (const QString& sql : statements) {
    if (!ExecQuery(&q, sql, params)) {
      *failed = sql;
      return false;
    }
  }
  return true;
}

// Moves FVoucherAccDate to the first day of a month: exactly one row must change.
bool writeOpenMonth(TqvConnection& connection, int year, int month) {
  TqvQuery q(&connection);
  return ExecQuery(&q, QStringLiteral("UPDATE t_comParameters SET FDatetimeValue=:d WHERE FName='FVoucherAccDate'"),
                   {{QStringLiteral("d"), QDateTime(QDate(year, month, 1), QTime(0, 0))}}) &&
         q.RowsAffected() == 1;
}

// The transaction frame both share: the period lock, the month check, the body, the commit.
template <typename Body>
bool inPeriodTransaction(TqvConnection& connection, int year, int month, QString* failure, Body body) {
  QString reason;
  try {
    TqvTransaction guard(connection);
    const TqvOpenMonth open = LockPostPeriod(connection);
    if (!open.Locked()) reason = open.Refusal();
    else if (PostYear != year || PostMonth != month) reason = QStringLiteral("当前会计期间已被其他用户改变");
    else reason = body();
    if (reason.isEmpty()) guard.commit();
    else guard.rollback();
  } catch (const std::exception& e) {
    if (reason.isEmpty()) reason = QString::fromUtf8(e.what());
  }
  if (failure) *failure = reason;
  return reason.isEmpty();
}

// What a failed locking read of the month's vouchers says: another workstation held one of them
// past the lock wait (its list action or posting), or the read itself failed.
QString monthReadFailure(const TqvConnection& connection) {
  return connection.LockConflict() ? QStringLiteral("另一工作站正在处理本期凭证,请稍后再试") : QStringLiteral("读取本期凭证失败");
}

bool warn(const QString& text) {
  MessageDlg(text, mtWarning, mbOK);
  return false;
}

bool ask(const QString& text) { return MessageDlg(text, mtWarning, mbYesNo, mbNo) == mrYes; }

QString periodText(int year, int month) {
  return QString::number(year) + QStringLiteral("年度第") + QString::number(month) + QStringLiteral("期");
}

}  // namespace

bool CloseAccountPeriodData(TqvConnection& connection, int year, int month, QString* failure) {
  const QDate next = QDate(year, month, 1).addMonths(1);
  const TqvParams params{{QStringLiteral("y"), year}, {QStringLiteral("m"), month},
                         {QStringLiteral("ny"), next.year()}, {QStringLiteral("nm"), next.month()}};
  return inPeriodTransaction(connection, year, month, failure, [&]() -> QString {
    // A locking read over the month's vouchers: a save that was still writing into the month has
    // been waited for (the period lock) and is seen here, and none changes until the commit. This
    // and every write of the month's vouchers go through the period index: on a small book a
    // table scan looks cheaper and would lock (and wait for) the vouchers of every month.
    TqvQuery q(&connection);
    if (OpenQuery(&q, QStringLiteral("SELECT IFNULL(SUM(IFNULL(FIsChecked,0)=0),0) AS U, IFNULL(SUM(IFNULL(FIsPost,0)=0),0) AS P "
                                     "FROM t_VoucherForm FORCE INDEX (idx_Period) WHERE FYear=:y AND FPeriod=:m FOR UPDATE"),
                  params) <= 0)
      return monthReadFailure(connection);
    if (q.FieldByName(QStringLiteral("U")).AsInteger() > 0) return QStringLiteral("本期有未审核的凭证,不能结帐");
    if (q.FieldByName(QStringLiteral("P")).AsInteger() > 0) return QStringLiteral("本期有未过帐的凭证,不能结帐");
    // From the month's vouchers to their lines, so that the lines' read locks no other month's.
    const QString lines = QStringLiteral("t_VoucherForm F FORCE INDEX (idx_Period) STRAIGHT_JOIN t_VoucherList L FORCE "
                                         "INDEX (idx_FormID) ON L.FFormID=F.FID WHERE F.FYear=:y AND F.FPeriod=:m AND ") + QLatin1String(kHasItems);
    QStringList statements{
        EndAmountStatement(QStringLiteral("t_voucherbalance")),
        // A next-month row that already exists has its opening replaced: never a second row.
        QStringLiteral("INSERT INTO t_voucherbalance (FYear,FPeriod,FAccountID,FDetail,FBeginAmount,FEndAmount) "
                       "SELECT :ny,:nm,FAccountID,FDetail,FEndAmount,FEndAmount FROM t_voucherbalance WHERE FYear=:y AND "
                       "FPeriod=:m AND IFNULL(FEndAmount,0)<>0 ON DUPLICATE KEY UPDATE FDetail=VALUES(FDetail), "
                       "FBeginAmount=VALUES(FBeginAmount), FEndAmount=VALUES(FEndAmount)"),
        QStringLiteral("UPDATE t_VoucherForm FORCE INDEX (idx_Period) SET FIsCloseAcc=1 WHERE FYear=:y AND FPeriod=:m"),
    };
    statements << closeItemWorkTables(true);
    statements << QStringList{
        // The item rows are rebuilt from the month's lines, summed per combination first.
        QStringLiteral("INSERT INTO tmp_CloseLines SELECT L.FAccountID,IFNULL(L.FCustomerID,0),IFNULL(L.FSupplierID,0),"
                       "IFNULL(L.FDeptID,0),IFNULL(L.FEmployeeID,0),SUM(IFNULL(L.FDebitAmount,0)),SUM(IFNULL(L.FCreditAmount,0)) "
                       "FROM ") + lines + QStringLiteral(" GROUP BY 1,2,3,4,5"),
        QStringLiteral("INSERT IGNORE INTO tmp_CloseThis SELECT ") + normalisedKey("I") +
            QStringLiteral(" FROM t_VoucherBalanceItem I FORCE INDEX (idx_Period) WHERE I.FYear=:y AND I.FPeriod=:m"),
        QStringLiteral("INSERT INTO t_VoucherBalanceItem (FYear,FPeriod,FAccountID,FCustomerID,FSupplierID,FDeptID,FEmployeeID) "
                       "SELECT :y,:m,S.FAccountID,S.FCustomerID,S.FSupplierID,S.FDeptID,S.FEmployeeID FROM tmp_CloseLines S "
                       "LEFT JOIN tmp_CloseThis T ON ") + sameKey("T", "S") + QStringLiteral(" WHERE T.FAccountID IS NULL"),
        QStringLiteral("UPDATE t_VoucherBalanceItem FORCE INDEX (idx_Period) SET FDebitAmount=0, FCreditAmount=0, FEndAmount=0 WHERE FYear=:y AND FPeriod=:m"),
        QStringLiteral("UPDATE t_VoucherBalanceItem I FORCE INDEX (idx_Period) STRAIGHT_JOIN tmp_CloseLines S ON ") + keyOfRow("S", "I") +
            QStringLiteral(" SET I.FDebitAmount=S.FDebit, I.FCreditAmount=S.FCredit WHERE I.FYear=:y AND I.FPeriod=:m"),
        EndAmountStatement(QStringLiteral("t_VoucherBalanceItem")),
        // The month's closing balances open the next month: an existing row takes them, else a new one.
        QStringLiteral("INSERT INTO tmp_CloseEnd SELECT ") + normalisedKey("I") +
            QStringLiteral(",SUM(I.FEndAmount) FROM t_VoucherBalanceItem I FORCE INDEX (idx_Period) WHERE I.FYear=:y AND I.FPeriod=:m AND "
                           "IFNULL(I.FEndAmount,0)<>0 GROUP BY 1,2,3,4,5"),
        QStringLiteral("UPDATE t_VoucherBalanceItem N FORCE INDEX (idx_Period) STRAIGHT_JOIN tmp_CloseEnd E ON ") + keyOfRow("E", "N") +
            QStringLiteral(" SET N.FBeginAmount=E.FEndAmount, N.FEndAmount=E.FEndAmount WHERE N.FYear=:ny AND N.FPeriod=:nm"),
        QStringLiteral("INSERT IGNORE INTO tmp_CloseNext SELECT ") + normalisedKey("N") +
            QStringLiteral(" FROM t_VoucherBalanceItem N FORCE INDEX (idx_Period) WHERE N.FYear=:ny AND N.FPeriod=:nm"),
        QStringLiteral("INSERT INTO t_VoucherBalanceItem (FYear,FPeriod,FAccountID,FCustomerID,FSupplierID,FDeptID,"
                       "FEmployeeID,FBeginAmount,FEndAmount) SELECT :ny,:nm,E.FAccountID,E.FCustomerID,E.FSupplierID,E.FDeptID,"
                       "E.FEmployeeID,E.FEndAmount,E.FEndAmount FROM tmp_CloseEnd E LEFT JOIN tmp_CloseNext X ON ") +
            sameKey("X", "E") + QStringLiteral(" WHERE X.FAccountID IS NULL"),
    };
    statements << closeItemWorkTables(false);
    QString failed;
    if (!runAll(connection, statements, params, &failed)) return QStringLiteral("结帐语句失败: ") + failed;
    if (!writeOpenMonth(connection, next.year(), next.month())) return QStringLiteral("会计期间(FVoucherAccDate)更新失败");
    return QString();
  });
}

bool ReopenAccountPeriodData(TqvConnection& connection, int year, int month, bool unpost, QString* failure) {
  const QDate prior = QDate(year, month, 1).addMonths(-1);
  const TqvParams params{{QStringLiteral("y"), year}, {QStringLiteral("m"), month},
                         {QStringLiteral("py"), prior.year()}, {QStringLiteral("pm"), prior.month()}};
  return inPeriodTransaction(connection, year, month, failure, [&]() -> QString {
    // Reopening removes the open month's balances: its posted vouchers must be unposted first.
    const int posted = QueryCount(connection, QStringLiteral("SELECT COUNT(*) FROM t_VoucherForm FORCE INDEX (idx_Period) WHERE "
                                                             "FYear=:y AND FPeriod=:m AND IFNULL(FIsPost,0)=1 FOR UPDATE"),
                                  params);
    if (posted < 0) return monthReadFailure(connection);
    if (posted > 0) return QStringLiteral("本期有已过帐的凭证,请先反过帐");
    QStringList statements{
        QStringLiteral("UPDATE t_VoucherForm FORCE INDEX (idx_Period) SET FIsCloseAcc=0 WHERE FYear=:py AND FPeriod=:pm"),
        QStringLiteral("DELETE FROM t_voucherbalance WHERE FYear=:y AND FPeriod=:m"),
        QStringLiteral("DELETE FROM t_VoucherBalanceItem WHERE FYear=:y AND FPeriod=:m"),
    };
    if (unpost)
      statements << QStringLiteral("UPDATE t_VoucherForm FORCE INDEX (idx_Period) SET FIsPost=0, FPostID=NULL, FPostDate=NULL "
                                   "WHERE FYear=:py AND FPeriod=:pm")
                 << QStringLiteral("UPDATE t_voucherbalance SET FDebitAmount=0, FCreditAmount=0, FEndAmount=FBeginAmount "
                                   "WHERE FYear=:py AND FPeriod=:pm")
                 << QStringLiteral("UPDATE t_VoucherBalanceItem SET FDebitAmount=0, FCreditAmount=0, FEndAmount=FBeginAmount "
                                   "WHERE FYear=:py AND FPeriod=:pm");
    QString failed;
    if (!runAll(connection, statements, params, &failed)) return QStringLiteral("反结帐语句失败: ") + failed;
    if (!writeOpenMonth(connection, prior.year(), prior.month())) return QStringLiteral("会计期间(FVoucherAccDate)更新失败");
    return QString();
  });
}

bool CloseAccountPeriod() {
  if (!LoadPostPeriod()) return warn(QStringLiteral("未能读取当前会计期间(FVoucherAccDate),不能结帐"));
  TqvConnection& connection = *qvDMBase->UniConnection1;
  const TqvParams params{{QStringLiteral("y"), PostYear}, {QStringLiteral("m"), PostMonth}};
  const QString month = QStringLiteral("SELECT COUNT(*) FROM t_VoucherForm WHERE FYear=:y AND FPeriod=:m AND ");
  const int unchecked = QueryCount(connection, month + QStringLiteral("IFNULL(FIsChecked,0)=0"), params);
  const int unposted = unchecked == 0 ? QueryCount(connection, month + QStringLiteral("IFNULL(FIsPost,0)=0"), params) : 0;
  if (unchecked < 0 || unposted < 0) return warn(QStringLiteral("读取本期凭证失败,不能结帐"));
  if (unchecked > 0) return warn(QStringLiteral("本期有未审核的凭证,不能结帐"));
  if (unposted > 0) return warn(QStringLiteral("本期有未过帐的凭证,不能结帐"));
  if (!ask(QStringLiteral("确定对 ") + periodText(PostYear, PostMonth) + QStringLiteral(" 进行结帐吗?"))) return false;
  QString failure;
  if (CloseAccountPeriodData(connection, PostYear, PostMonth, &failure)) return true;
  LogPostingFailure(QStringLiteral("期末结帐"), failure);
  return warn(QStringLiteral("期末结帐失败,数据没有改变：") + failure);
}

bool ReopenAccountPeriod() {
  if (!LoadPostPeriod()) return warn(QStringLiteral("未能读取当前会计期间(FVoucherAccDate),不能反结帐"));
  const QDate prior = QDate(PostYear, PostMonth, 1).addMonths(-1);
  QVariant start;
  if (!GetSysParam(QStringLiteral("FVoucherStartDate"), start)) return warn(QStringLiteral("未能读取凭证启用期间,不能反结帐"));
  const QDate first = start.toDateTime().date();
  if (prior.year() * 100 + prior.month() < first.year() * 100 + first.month())
    return warn(QStringLiteral("初始化期间，不能反结帐，请使用反初始化"));
  TqvConnection& connection = *qvDMBase->UniConnection1;
  const int posted = QueryCount(connection, QStringLiteral("SELECT COUNT(*) FROM t_VoucherForm WHERE FYear=:y AND FPeriod=:m AND "
                                                           "IFNULL(FIsPost,0)=1"),
                                {{QStringLiteral("y"), PostYear}, {QStringLiteral("m"), PostMonth}});
  if (posted < 0) return warn(QStringLiteral("读取本期凭证失败,不能反结帐"));
  if (posted > 0) return warn(QStringLiteral("本期有已过帐的凭证,请先反过帐后再反结帐"));
  if (!ask(QStringLiteral("确定对 ") + periodText(prior.year(), prior.month()) + QStringLiteral(" 进行反结帐吗?"))) return false;
  bool unpost = false;
  if (QueryCount(connection, QStringLiteral("SELECT COUNT(*) FROM t_VoucherForm WHERE FYear=:y AND FPeriod=:m AND IFNULL(FIsPost,0)=1"),
              {{QStringLiteral("y"), prior.year()}, {QStringLiteral("m"), prior.month()}}) > 0)
    unpost = ask(QStringLiteral("本期有已过帐凭证,是否将已过帐凭证全部反过帐?"));
  QString failure;
  if (ReopenAccountPeriodData(connection, PostYear, PostMonth, unpost, &failure)) return true;
  LogPostingFailure(QStringLiteral("反结帐"), failure);
  return warn(QStringLiteral("反结帐失败,数据没有改变：") + failure);
}
