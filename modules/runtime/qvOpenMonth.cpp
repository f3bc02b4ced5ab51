#include "qvOpenMonth.h"

#include "qvItemBalanceMerge.h"
#include "qvQuery.h"
#include "qvTextLog.h"

QString TqvOpenMonth::Refusal(const QString& refused) const {
  if (state == State::Busy)
    return mode == TqvMonthLock::Exclusive ? QStringLiteral("另一工作站正在过帐、结帐、保存凭证或生成报表,请稍后再试")
                                           : QStringLiteral("另一工作站正在过帐或结帐,请稍后再试");
  const QString cause = state == State::Unmerged ? QStringLiteral("核算项目余额的重复行未能合并")
                                                  : QStringLiteral("未能读取当前会计期间(FVoucherAccDate)");
  return refused.isEmpty() ? cause : cause + QLatin1Char(',') + refused;
}

TqvOpenMonth LockOpenMonth(TqvConnection& connection, TqvMonthLock mode) {
  TqvOpenMonth open;
  open.mode = mode;
  if (!connection.InTransaction()) return open;
  try {
    TqvQuery q(&connection);
    q.SetSQL(QStringLiteral("SELECT FDatetimeValue FROM t_comParameters WHERE FName='FVoucherAccDate' ") +
             (mode == TqvMonthLock::Shared ? QStringLiteral("LOCK IN SHARE MODE")
                                            : QStringLiteral("FOR UPDATE WAIT %1").arg(ExclusiveMonthWait)));
    q.Open();
    const QDate date = q.IsEmpty() ? QDate() : q.FieldByName(QStringLiteral("FDatetimeValue")).AsDate();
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
