/*
 * Adds one voucher's amounts to the account and item balances of the open month, or takes them out
 * again, and reports how the attempt ended. PostVoucher opens a transaction or savepoint,
 * postLocked re-reads the voucher and passes its sums to PostAccountBalances and PostVoucherItems,
 * and setPostedFlag comes last; an answer other than PostDone undoes the whole voucher. PostYear
 * and PostMonth are shared state: LockPostPeriod sets them and the SQL here binds them, so the
 * lock has to come before the first voucher. Unposting takes the same path with the sums
 * multiplied by -1.
 */
#include "qvVoucherPosting.h"

#include "qvDBHelpers.h"
#include "qvDMBase.h"
#include "qvTextLog.h"
#include "qvVoucherPostFun.h"

namespace {
QString amount(const TqvDecimal& d) { return d.toString(); }
}  // namespace

TqvOpenMonth LockPostPeriod(TqvConnection& connection) {
  const TqvOpenMonth open = LockOpenMonth(connection, TqvMonthLock::Exclusive);
  // PostYear and PostMonth change only under the lock. After a refusal they keep their earlier
  // values, so a caller must test the state or the answer before relying on them.
  if (open.Locked()) {
    PostYear = open.year;
    PostMonth = open.month;
  }
  return open;
}

namespace {
// A lock state without a case of its own falls to PostNoPeriod, so a newly added state is reported
// as an unreadable month until it gets a case here.
int lockAnswer(const TqvOpenMonth& open) {
  switch (open.state) {
    case TqvOpenMonth::State::Locked: return PostDone;
    case TqvOpenMonth::State::Busy: return PostPeriodBusy;
    case TqvOpenMonth::State::Cancelled: return PostCancelled;
    case TqvOpenMonth::State::Unmerged: return PostRunFailed;
    default: return PostNoPeriod;
  }
}
}  // namespace

int LockPostRun(TqvConnection& connection) { return lockAnswer(LockPostPeriod(connection)); }

TqvVoucherPosting::TqvVoucherPosting(TqvConnection& connection, int mode) : m_connection(connection), m_mode(mode) {}

QList<TqvPostResult> TqvVoucherPosting::Results(bool errors) const {
  QList<TqvPostResult> out;
  for (const TqvPostResult& r : m_results)
    if (r.error == errors) out.append(r);
  return out;
}

void TqvVoucherPosting::fail(const QString& reason, const QString& detail) {
  m_reason = reason;
  m_failure = detail.isEmpty() ? reason : reason + QStringLiteral(": ") + detail;
}

int TqvVoucherPosting::PostVoucher(int voucherId) {
  // Cleared first because the catch below tests m_reason for emptiness: a text left from the
  // previous voucher would be reported as the reason for this one.
  m_reason.clear();
  m_failure.clear();
  // The server has ended the run's transaction (a deadlock or lock time-out on an earlier
  // voucher, which was recorded): the run will fail as a whole, nothing more to try or log.
  if (m_connection.TransactionAborted()) return PostFailed;
  TqvPostResult row;
  row.id = voucherId;
  // The row holds only the FID at this point, so a chart failure lists the voucher without date,
  // number or type.
  if (!m_chart.Loaded() && !m_chart.Load(m_connection)) {
    fail(QStringLiteral("科目表读取失败"));
    record(row, PostLinesFailed);
    return PostLinesFailed;
  }
  int answer = PostFailed;
  try {
    TqvTransaction guard(m_connection);
    // A nested guard means the caller's transaction already holds the period lock. A refused lock
    // returns before record, so the voucher gets no result row and the refusal is found only in
    // LastFailure.
    if (!guard.nested()) {
      const TqvOpenMonth open = LockPostPeriod(m_connection);
      if (!open.Locked()) {
        guard.rollback();
        m_failure = open.Refusal(m_mode == 1 ? QStringLiteral("不能过帐") : QStringLiteral("不能反过帐"));
        return lockAnswer(open);
      }
    }
    answer = postLocked(voucherId, row);
    // The rollback matters for a failure midway, for instance when the account balances are
    // written and the item step then fails. Answers above 0 are returned before anything is
    // written.
    if (answer != PostDone) {
      guard.rollback();
    } else {
      guard.commit();
    }
  } catch (const std::exception& e) {
    // A commit that throws arrives here with answer already PostDone, so it gets the general
    // reason and becomes PostFailed. A voucher that had already failed, say with PostRollUpFailed,
    // and whose rollback then throws keeps its own code and reason.
    if (m_reason.isEmpty() || answer == PostDone) fail(QStringLiteral("数据库写入失败"), QString::fromUtf8(e.what()));
    if (answer >= 0) answer = PostFailed;
  }
  record(row, answer);
  return answer;
}

void TqvVoucherPosting::record(TqvPostResult& row, int answer) {
  if (FillPostResult(row, m_mode, answer, m_reason, m_failure)) m_results.append(row);
}

// The order of the tests matters: PostUnchecked is -3 and would be listed and logged as a failure
// if answer < 0 were asked first. Answers above 0 leave the row's texts untouched and return
// false.
bool FillPostResult(TqvPostResult& row, int mode, int answer, const QString& reason, const QString& failure) {
  const bool post = mode == 1;
  if (answer == PostDone) {
    row.info = post ? QStringLiteral("成功过帐") : QStringLiteral("成功反过帐");
  } else if (answer == PostUnchecked) {
    if (!post) return false;
    row.error = true;
    row.info = QStringLiteral("单据未审核");
  } else if (answer < 0) {
    row.error = true;
    row.failed = true;
    row.info = (post ? QStringLiteral("过帐失败：") : QStringLiteral("反过帐失败：")) + reason;
    LogPostingFailure(post ? QStringLiteral("凭证过帐") : QStringLiteral("凭证反过帐"),
                      QStringLiteral("凭证 FID %1 ").arg(row.id) + failure);
  } else {
    return false;
  }
  return true;
}

// The voucher's steps inside its transaction or savepoint; they fill the row that PostVoucher
// records.
int TqvVoucherPosting::postLocked(int voucherId, TqvPostResult& row) {
  TqvQuery q(&m_connection);
  // The year and period in the condition turn a voucher of another month into zero rows, which is
  // answered as PostNotInPeriod. The row lock keeps the three flags as read here until the
  // transaction ends.
  const int found = OpenQuery(&q, QStringLiteral(
      "SELECT FDate, FYear, FPeriod, FNumber, FVoucherTypeID, IFNULL(FIsChecked,0) AS C, IFNULL(FIsPost,0) AS P, "
      "IFNULL(FIsCloseAcc,0) AS A FROM t_VoucherForm WHERE FID=:id AND FYear=:y AND FPeriod=:m FOR UPDATE"),
      {{QStringLiteral("id"), voucherId}, {QStringLiteral("y"), PostYear}, {QStringLiteral("m"), PostMonth}});
  if (found < 0) {
    fail(QStringLiteral("凭证读取失败"));
    return PostLinesFailed;
  }
  if (found == 0) return PostNotInPeriod;
  // Filled before the flags are tested, so that the row of a refused voucher still shows its date,
  // number and type.
  row.date = q.FieldByName(QStringLiteral("FDate")).AsDate();
  row.year = q.FieldByName(QStringLiteral("FYear")).AsInteger();
  row.number = q.FieldByName(QStringLiteral("FNumber")).AsInteger();
  row.typeName = m_chart.TypeName(q.FieldByName(QStringLiteral("FVoucherTypeID")).AsInteger());
  row.checked = q.FieldByName(QStringLiteral("C")).AsInteger() == 1;
  const bool posted = q.FieldByName(QStringLiteral("P")).AsInteger() == 1;
  const bool closed = q.FieldByName(QStringLiteral("A")).AsInteger() == 1;
  // Checked comes before posted: a voucher that is both unchecked and posted answers PostUnchecked
  // in either mode, not PostWrongState.
  if (m_mode == 1) {
    if (!row.checked) return PostUnchecked;
    if (posted) return PostWrongState;
  } else {
    if (!row.checked) return PostUnchecked;
    if (!posted) return PostWrongState;
    if (closed) return PostClosed;
  }
  const int sign = m_mode == 1 ? 1 : -1;

  // The voucher's account sums; the item sums are read by the item step itself.
  if (OpenQuery(&q, QStringLiteral("SELECT FAccountID, SUM(IFNULL(FDebitAmount,0)) AS D, SUM(IFNULL(FCreditAmount,0)) AS C "
                                   "FROM t_VoucherList WHERE FFormID=:id GROUP BY FAccountID"),
                {{QStringLiteral("id"), voucherId}}) < 0) {
    fail(QStringLiteral("凭证分录读取失败"));
    return PostLinesFailed;
  }
  // One entry per account: two debit lines of 60 and 40 on the same account arrive as a single sum
  // of 100.
  QHash<int, Sums> own;
  for (q.First(); !q.Eof(); q.Next())
    own.insert(q.FieldByName(QStringLiteral("FAccountID")).AsInteger(),
               {q.FieldByName(QStringLiteral("D")).AsDecimal(), q.FieldByName(QStringLiteral("C")).AsDecimal()});
  const int balances = PostAccountBalances(own, sign);
  if (balances != PostDone) return balances;
  if (!PostVoucherItems(voucherId, sign)) {
    fail(QStringLiteral("核算项目余额更新失败"));
    return PostItemsFailed;
  }
  if (!setPostedFlag(voucherId)) {
    fail(QStringLiteral("过帐标志更新失败"));
    return PostItemsFailed;
  }
  return PostDone;
}

// Builds the complete roll-up in memory before the first write, so a broken parent chain is found
// while the balances are still untouched. With debits of 100 on account 12 and 30 on account 13,
// both directly under the root account 10, total holds 100 for 12, 30 for 13 and 130 for 10.
int TqvVoucherPosting::PostAccountBalances(const QHash<int, Sums>& own, int sign) {
  // Each line reaches its own account and every ancestor up to the root, once each. A parent
  // chain that comes back to an account already seen, or names a parent that is no account, is a
  // broken chart: the voucher fails.
  QHash<int, Sums> total;
  QList<int> chain;
  for (auto it = own.cbegin(); it != own.cend(); ++it) {
    if (!m_chart.Ancestors(it.key(), chain)) {
      fail(m_chart.ChainFault(it.key()), QStringLiteral("科目 FID ") + QString::number(it.key()));
      return PostRollUpFailed;
    }
    for (int account : chain) {
      Sums& s = total[account];
      s.debit += it.value().debit;
      s.credit += it.value().credit;
    }
  }
  // One upsert per direction, so the end amount is kept fresh with a constant FDC.
  for (const int dc : {1, -1}) {
    QStringList rows;
    TqvParams params{{QStringLiteral("y"), PostYear}, {QStringLiteral("m"), PostMonth}};
    for (auto it = total.cbegin(); it != total.cend(); ++it) {
      if (accountDC(it.key()) != dc) continue;
      // The index keeps the parameter names apart: the first row binds a0, d0, c0 and e0, the
      // second a1, d1, c1 and e1, while all rows share :y and :m.
      const int i = int(rows.size());
      rows << QStringLiteral("(:y,:m,:a%1,:d%1,:c%1,:e%1)").arg(i);
      // Unposting a debit of 100 gives d = -100. The e value serves only a newly inserted row,
      // which has no opening amount: for direction -1 it is (-100 - 0) * -1 = 100.
      const TqvDecimal d = it.value().debit * sign, c = it.value().credit * sign;
      params << qMakePair(QStringLiteral("a%1").arg(i), QVariant(it.key())) << qMakePair(QStringLiteral("d%1").arg(i), QVariant(amount(d)))
             << qMakePair(QStringLiteral("c%1").arg(i), QVariant(amount(c)))
             << qMakePair(QStringLiteral("e%1").arg(i), QVariant(amount((d - c) * dc)));
    }
    // A voucher whose accounts all have the same direction leaves the other list empty, and an
    // INSERT without value rows is not valid SQL.
    if (rows.isEmpty()) continue;
    TqvQuery q(&m_connection);
    // MySQL assigns from left to right, so FEndAmount must stay last to see the new sums. With
    // opening 500, debit 200, credit 50 and direction 1, adding a debit of 100 gives debit 300 and
    // end 500 + (300 - 50) = 750. The update branch relies on a unique key over year, period and
    // account.
    const QString sql = QStringLiteral(
        "INSERT INTO t_voucherbalance (FYear,FPeriod,FAccountID,FDebitAmount,FCreditAmount,FEndAmount) VALUES %1 "
        "ON DUPLICATE KEY UPDATE FDebitAmount=IFNULL(FDebitAmount,0)+VALUES(FDebitAmount), "
        "FCreditAmount=IFNULL(FCreditAmount,0)+VALUES(FCreditAmount), "
        "FEndAmount=IFNULL(FBeginAmount,0)+(FDebitAmount-FCreditAmount)*(%2)")
                            .arg(rows.join(QLatin1Char(',')))
                            .arg(dc);
    if (!ExecQuery(&q, sql, params)) {
      fail(QStringLiteral("科目余额更新失败"));
      return PostBalancesFailed;
    }
  }
  return PostDone;
}

// Groups the lines by account and the four item ids, a missing id counting as 0, and leaves out
// lines without any item. Each group tries an UPDATE first and, when posting, inserts the row if
// none was hit. False makes postLocked answer PostItemsFailed.
bool TqvVoucherPosting::PostVoucherItems(int voucherId, int sign) {
  TqvQuery lines(&m_connection);
  if (OpenQuery(&lines, QStringLiteral(
          "SELECT FAccountID, IFNULL(FCustomerID,0) AS CU, IFNULL(FSupplierID,0) AS SU, IFNULL(FDeptID,0) AS DE, "
          "IFNULL(FEmployeeID,0) AS EM, SUM(IFNULL(FDebitAmount,0)) AS D, SUM(IFNULL(FCreditAmount,0)) AS C "
          "FROM t_VoucherList WHERE FFormID=:id AND (IFNULL(FCustomerID,0)<>0 OR IFNULL(FSupplierID,0)<>0 OR "
          "IFNULL(FDeptID,0)<>0 OR IFNULL(FEmployeeID,0)<>0) GROUP BY FAccountID, CU, SU, DE, EM"),
                {{QStringLiteral("id"), voucherId}}) < 0)
    return false;
  TqvQuery q(&m_connection);
  for (lines.First(); !lines.Eof(); lines.Next()) {
    const int account = lines.FieldByName(QStringLiteral("FAccountID")).AsInteger();
    const TqvDecimal d = lines.FieldByName(QStringLiteral("D")).AsDecimal() * sign;
    const TqvDecimal c = lines.FieldByName(QStringLiteral("C")).AsDecimal() * sign;
    // One parameter list serves both statements: the UPDATE has no use for :e and the INSERT none
    // for :dc.
    const TqvParams params{{QStringLiteral("y"), PostYear},
                           {QStringLiteral("m"), PostMonth},
                           {QStringLiteral("a"), account},
                           {QStringLiteral("cu"), lines.FieldByName(QStringLiteral("CU")).AsInteger()},
                           {QStringLiteral("su"), lines.FieldByName(QStringLiteral("SU")).AsInteger()},
                           {QStringLiteral("de"), lines.FieldByName(QStringLiteral("DE")).AsInteger()},
                           {QStringLiteral("em"), lines.FieldByName(QStringLiteral("EM")).AsInteger()},
                           {QStringLiteral("d"), amount(d)},
                           {QStringLiteral("c"), amount(c)},
                           {QStringLiteral("dc"), accountDC(account)},
                           {QStringLiteral("e"), amount((d - c) * accountDC(account))}};
    // The amounts are assigned before FEndAmount for the same reason as in the account upsert.
    // IFNULL on the stored ids lets a row with NULL match a group whose id was read as 0.
    if (!ExecQuery(&q, QStringLiteral(
            "UPDATE t_VoucherBalanceItem SET FDebitAmount=IFNULL(FDebitAmount,0)+:d, FCreditAmount=IFNULL(FCreditAmount,0)+:c, "
            "FEndAmount=IFNULL(FBeginAmount,0)+(FDebitAmount-FCreditAmount)*:dc WHERE FYear=:y AND FPeriod=:m AND "
            "FAccountID=:a AND IFNULL(FCustomerID,0)=:cu AND IFNULL(FSupplierID,0)=:su AND IFNULL(FDeptID,0)=:de AND "
            "IFNULL(FEmployeeID,0)=:em"), params))
      return false;
    // Unposting only takes back what posting wrote: it makes no rows.
    if (q.RowsAffected() > 0 || sign < 0) continue;
    if (!ExecQuery(&q, QStringLiteral(
            "INSERT INTO t_VoucherBalanceItem (FYear,FPeriod,FAccountID,FCustomerID,FSupplierID,FDeptID,FEmployeeID,"
            "FBeginAmount,FDebitAmount,FCreditAmount,FEndAmount) VALUES (:y,:m,:a,:cu,:su,:de,:em,0,:d,:c,:e)"), params))
      return false;
  }
  return true;
}

// Runs after the balances and in the same unit, so the flag and the amounts change together or not
// at all. Anything but exactly one affected row counts as a failure and takes the balances back
// with it.
bool TqvVoucherPosting::setPostedFlag(int voucherId) {
  TqvQuery q(&m_connection);
  const bool ok = m_mode == 1
      ? ExecQuery(&q, QStringLiteral("UPDATE t_VoucherForm SET FIsPost=1, FPostID=:u, FPostDate=NOW() WHERE FID=:id"),
                  {{QStringLiteral("u"), qvDMBase ? qvDMBase->FUserID : 0}, {QStringLiteral("id"), voucherId}})
      : ExecQuery(&q, QStringLiteral("UPDATE t_VoucherForm SET FIsPost=0, FPostID=NULL, FPostDate=NULL WHERE FID=:id"),
                  {{QStringLiteral("id"), voucherId}});
  return ok && q.RowsAffected() == 1;
}

// Recomputes the end amount from the stored amounts instead of adding to it, so running it twice
// gives the same result. The caller still has to bind :y and :m.
QString EndAmountStatement(const QString& table) {
  // From the month's rows through the table's period index to their accounts: a scan of the table
  // (or a walk from each account to its rows of every month) costs the whole year, every month.
  const QLatin1String periodIndex(table.compare(QLatin1String("t_voucherbalance"), Qt::CaseInsensitive) == 0 ? "PRIMARY" : "idx_Period");
  return QStringLiteral("UPDATE %1 B FORCE INDEX (%3) STRAIGHT_JOIN t_voucheraccount A ON A.FID=B.FAccountID SET B.FEndAmount="
                        "IFNULL(B.FBeginAmount,0)+(IFNULL(B.FDebitAmount,0)-IFNULL(B.FCreditAmount,0))*%2 "
                        "WHERE B.FYear=:y AND B.FPeriod=:m")
      .arg(table, AccountDirectionSql(QStringLiteral("A")), periodIndex);
}

// Called from record after PostVoucher has left its try block, so an exception from the log would
// otherwise reach the caller although the voucher's outcome is already settled.
void LogPostingFailure(const QString& action, const QString& reason) {
  try {
    WriteLogFile(action + QStringLiteral("：") + reason);
  } catch (...) {
    // The outcome stands whether or not the log could be written.
  }
}
