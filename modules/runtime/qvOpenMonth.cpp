/*
 * Locks the open accounting month for the caller's transaction and reads its year and month from
 * the parameter row. A shared request locks that row alone. An exclusive one takes the books row
 * of t_qvLock, then the month's row, and merges repeated item balances before the caller gets its
 * result. Failures come back as a state, which Refusal turns into the user's message. Report
 * builds take only the books row, shared.
 */
#include "qvOpenMonth.h"

#include "qvItemBalanceMerge.h"
#include "qvQuery.h"
#include "qvTextLog.h"

namespace {
const QString kBooksLock = QStringLiteral("books");

// A row that does not exist cannot be locked, so it is made first. Should the wait still find
// none, the connection is marked failed and the answer becomes Failed, so callers never get NoRow
// from here.
TqvLockWait lockPostedBooks(TqvConnection& connection, TqvMonthLock mode, const QString& waiting) {
  if (!connection.MakeLockRow(kBooksLock)) {
    connection.MarkFailed(QStringLiteral("lock row %1 not made").arg(kBooksLock));
    return TqvLockWait::Failed;
  }
  const TqvLockWait answer = WaitForLock(connection, PostedBooksLockSql(mode), waiting);
  if (answer != TqvLockWait::NoRow) return answer;
  connection.MarkFailed(QStringLiteral("lock row %1 missing").arg(kBooksLock));
  return TqvLockWait::Failed;
}

// The state of a month whose exclusive lock was not granted.
TqvOpenMonth::State notLocked(const TqvConnection& connection, TqvLockWait answer) {
  // NoRow can only stem from the month's row, since lockPostedBooks turns its own into Failed;
  // that is why it maps to Missing.
  switch (answer) {
    case TqvLockWait::NoRow: return TqvOpenMonth::State::Missing;
    case TqvLockWait::Cancelled: return TqvOpenMonth::State::Cancelled;
    default: return connection.LockConflict() ? TqvOpenMonth::State::Busy : TqvOpenMonth::State::Failed;
  }
}

// Waits for the builds holding the posted books, then for the saves holding the month's row.
TqvLockWait lockExclusive(TqvConnection& connection) {
  // The order matters: with the books always taken before the month, two exclusive requests cannot
  // each hold the row the other is waiting for.
  const TqvLockWait books =
      lockPostedBooks(connection, TqvMonthLock::Exclusive, QStringLiteral("正在等待另一工作站生成报表(或过帐、结帐)结束……"));
  if (books != TqvLockWait::Locked) return books;
  return WaitForLock(connection, QStringLiteral("SELECT FName FROM t_comParameters WHERE FName='FVoucherAccDate' FOR UPDATE"),
                     QStringLiteral("正在等待另一工作站保存或审核本期凭证结束……"));
}
}  // namespace

QString TqvOpenMonth::Refusal(const QString& refused) const {
  if (state == State::Busy)
    return mode == TqvMonthLock::Exclusive ? QStringLiteral("另一工作站正在过帐、结帐、保存凭证或生成报表,请稍后再试")
                                           : QStringLiteral("另一工作站正在过帐或结帐,请稍后再试");
  const QString cause = state == State::Cancelled  ? QStringLiteral("等待另一工作站时已取消")
                        : state == State::Unmerged ? QStringLiteral("核算项目余额的重复行未能合并")
                                                   : QStringLiteral("未能读取当前会计期间(FVoucherAccDate)");
  return refused.isEmpty() ? cause : cause + QLatin1Char(',') + refused;
}

TqvOpenMonth LockOpenMonth(TqvConnection& connection, TqvMonthLock mode) {
  TqvOpenMonth open;
  open.mode = mode;
  // Outside a transaction a row lock would end with its own statement and protect nothing, so the
  // state stays at its initial Failed.
  if (!connection.InTransaction()) return open;
  if (mode == TqvMonthLock::Exclusive) {
    const TqvLockWait answer = lockExclusive(connection);
    if (answer != TqvLockWait::Locked) {
      open.state = notLocked(connection, answer);
      return open;
    }
  }
  try {
    // Exclusive: the row is locked already, the read is immediate.
    TqvQuery q(&connection);
    q.SetSQL(QStringLiteral("SELECT FDatetimeValue FROM t_comParameters WHERE FName='FVoucherAccDate' ") +
             (mode == TqvMonthLock::Shared ? QStringLiteral("LOCK IN SHARE MODE") : QStringLiteral("FOR UPDATE")));
    q.Open();
    const QDate date = q.IsEmpty() ? QDate() : q.FieldByName(QStringLiteral("FDatetimeValue")).AsDate();
    // An absent row, a null date and a year below 1900 all count as Missing; the zero date
    // 1899-12-30 is caught by the year test.
    if (!date.isValid() || date.year() < 1900) {
      open.state = TqvOpenMonth::State::Missing;
      return open;
    }
    open.state = TqvOpenMonth::State::Locked;
    open.year = date.year();
    open.month = date.month();
  } catch (const EDatabaseError&) {
    open.state = connection.LockConflict() ? TqvOpenMonth::State::Busy : TqvOpenMonth::State::Failed;
    return open;
  }
  // The merge writes balances, so it runs under the exclusive lock only. Year and month stay
  // filled in when it fails, so callers must test Locked() and not the numbers.
  if (mode == TqvMonthLock::Exclusive) {
    try {
      MergeRepeatedItemBalances(connection, open.year, open.month);
    } catch (const EDatabaseError& e) {
      open.state = connection.LockConflict() ? TqvOpenMonth::State::Busy : TqvOpenMonth::State::Unmerged;
      try {
        WriteLogFile(e.text());
      } catch (...) {
        // The refusal stands whether or not the log could be written.
      }
    }
  }
  return open;
}

QString PostedBooksLockSql(TqvMonthLock mode) {
  return QStringLiteral("SELECT FName FROM t_qvLock WHERE FName='%1' ").arg(kBooksLock) +
         (mode == TqvMonthLock::Shared ? QStringLiteral("LOCK IN SHARE MODE") : QStringLiteral("FOR UPDATE"));
}

TqvLockWait LockPostedBooksForRead(TqvConnection& connection) {
  return lockPostedBooks(connection, TqvMonthLock::Shared, QStringLiteral("正在等待另一工作站过帐或结帐结束,之后生成报表……"));
}
