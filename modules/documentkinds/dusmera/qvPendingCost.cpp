/*
 * Works out whether stock costs are waiting to be recalculated and, if they are, recalculates them
 * month by month under a lock per account set. FindPendingCostRange puts the date range into
 * run.condition; RunPendingCostCalc asks it before and after taking the lock, keeps a copy of the
 * flags in temp_calflag and hands over to recalcCostMonths. The months must run in ascending
 * order, because a later month opens from the balance of the one before it in temp_periodbalance.
 * Marker and flags go only after the last month is committed, so a run that fails halfway leaves
 * them for the next one.
 */
#include "qvCosting.h"

#include "qvConnection.h"
#include "qvDMBase.h"
#include "qvStockBalance.h"
#include "qvSysParam.h"

#include <QStringList>

#include <algorithm>
#include <memory>

namespace {
// One recalculation at a time per account set: the lock row kCostLockName, held for the whole run
// (which commits month by month) on a connection of its own and released on every exit.
class CostLock {
public:
  // A database error while connecting or locking leaves held false, so a failed connection and a
  // timeout both end in the same ECostError. A negative timeout counts as 0.
  CostLock(TqvCostRun& run, int timeoutSeconds) {
    bool held = false;
    try {
      m_connection.Open(run.connection()->Params());
      m_guard = std::make_unique<TqvTransaction>(m_connection);
      held = m_connection.HoldNamedLock(kCostLockName, std::max(0, timeoutSeconds));
    } catch (const EDatabaseError&) {
    }
    if (!held) throw ECostError(QStringLiteral("另一工作站正在计算本帐套的成本，等待超时，请稍后再试"));
  }

private:
  // Declared before m_guard and so destroyed after it: the transaction ends while its connection
  // still exists.
  TqvConnection m_connection;
  std::unique_ptr<TqvTransaction> m_guard;  // rolled back when the lock goes: nothing was written
};

// An aggregate over no rows still gives one row, holding null. That becomes an invalid QDate,
// which the callers test with isValid.
QDate dateOf(TqvQuery& q) {
  const QVariant v = q.FieldByName(QStringLiteral("FBillDate")).Value();
  return v.isNull() ? QDate() : v.toDate();
}

// Gives a flagged run its opening: the stored balances and layers of the month before the closing
// date's month, for the flagged products only. A closing date of 2024-03-01 makes last 2024-02-29,
// so the rows of year 2024, month 2 are copied. That is the month LoadOpeningBalances looks up for
// March, the first month such a run calculates. With the zero date nothing is closed and nothing
// is copied.
void copyClosedMonth(TqvCostRun& run) {
  const QDate close = qvDMBase->FCloseDate.date();
  if (close == qvCostZeroDate()) return;
  const QDate last = MonthFirstDay(close).addDays(-1);
  const QString where = QStringLiteral("a.FYear=%1 and a.Fmonth=%2 and exists(select 1 from temp_Product tp where tp.FProductID=a.FProductID)")
                            .arg(last.year())
                            .arg(last.month());
  run.Exec(QStringLiteral("insert into temp_periodbalance(FYear,Fmonth,FStorehouseID,FProductID,FBeginNumber,FBeginAmount,FInNumber,"
                          "FInAmount,FOutNumber,FOutAmount,FEndNumber,FEndAmount) select a.FYear,a.Fmonth,a.FStorehouseID,a.FProductID,"
                          "a.FBeginNumber,a.FBeginAmount,a.FInNumber,a.FInAmount,a.FOutNumber,a.FOutAmount,a.FEndNumber,a.FEndAmount "
                          "from t_periodbalance a where ") + where + QStringLiteral(" order by a.FID"));
  run.Exec(QStringLiteral("insert into temp_periodbatch(FYear,Fmonth,FBillDate,FSID,FType,FFormID,FListID,FStorehouseID,FProductID,"
                          "FBatchNo1,FKFDate,FKFPeriod,FPeriodDate,FNumber,FPrice) select a.FYear,a.Fmonth,a.FBillDate,a.FSID,a.FType,"
                          "a.FFormID,a.FListID,a.FStorehouseID,a.FProductID,a.FBatchNo1,a.FKFDate,a.FKFPeriod,a.FPeriodDate,a.FNumber,"
                          "a.FPrice from t_periodbatch a where ") + where + QStringLiteral(" order by a.FID"));
}

void recalcCostMonths(TqvCostRun& run, const TqvCostOptions& options) {
  TqvCostCondition& c = run.condition;
  run.CreateWorkTable(QStringLiteral("temp_periodbalance"),
                      QStringLiteral("(FID int auto_increment primary key, FYear int, Fmonth int, FStorehouseID int, FProductID int,"
                                     " FBeginNumber decimal(28,6) default 0, FBeginAmount decimal(28,6) default 0,"
                                     " FInNumber decimal(28,6) default 0, FInAmount decimal(28,6) default 0,"
                                     " FOutNumber decimal(28,6) default 0, FOutAmount decimal(28,6) default 0,"
                                     " FEndNumber decimal(28,6) default 0, FEndAmount decimal(28,6) default 0, FInitTypeID int default 0,"
                                     " key (FYear, Fmonth, FProductID)) ENGINE=InnoDB"));
  run.CreateWorkTable(QStringLiteral("temp_periodbatch"),
                      QStringLiteral("(FID int auto_increment primary key, FYear int, Fmonth int, FBillDate date, FSID int, FType int,"
                                     " FFormID int, FListID int, FStorehouseID int, FProductID int, FBatchNo1 varchar(100) default '',"
                                     " FKFDate date, FKFPeriod int default 0, FPeriodDate date, FNumber decimal(28,6) default 0,"
                                     " FPrice decimal(28,6) default 0, key (FYear, Fmonth, FProductID)) ENGINE=InnoDB"));
  if (c.mode == TqvCostMode::Flagged) copyClosedMonth(run);
  // Taken before the loop, which overwrites c.startDate and c.endDate with each month's own
  // limits. A range from 2024-01-15 to 2024-03-31 runs January, February and March as whole
  // months, with carryLayers true for the first two.
  const QDate last = MonthFirstDay(c.endDate);
  // Without a first stock date the first month of the run takes its place. OpensFromPeriod
  // compares the two dates, so that month then opens from t_initbalance and the later ones from
  // temp_periodbalance.
  if (c.accFirstDate == qvCostZeroDate() || !c.accFirstDate.isValid()) c.accFirstDate = MonthFirstDay(c.startDate);
  QDate month = MonthFirstDay(c.startDate);
  while (month <= last) {
    // Each month's prices and balance are written in one guard.
    TqvTransaction guard(*run.connection());
    c.startDate = month;
    c.endDate = MonthLastDay(month);
    run.carryLayers = month < last;  // the last month's layers stay readable in temp_periodbatch
    BuildStockBalance(run);
    guard.commit();
    month = month.addMonths(1);
  }
  // Called between transactions: the last month is committed and the flags are still there.
  if (options.beforeFlagsCleared) options.beforeFlagsCleared();
  // The marker and the flags this run read go; a flag written meanwhile (its change count moved)
  // stays for the next run, even when its date did not move.
  TqvTransaction guard(*run.connection());
  run.Exec(QStringLiteral("update t_comParameters set FDatetimeValue=null where FName='FAccFirstDate' and "
                          "cast(FDatetimeValue as date)='1899-12-30'"));
  // FLastDate may be null, and a plain = would never match such a row; <=> treats two nulls as
  // equal, so these flags are removed too.
  run.Exec(QStringLiteral("delete b from t_billcalflag b join temp_calflag c on b.FProductID=c.FProductID and b.FTypeID=c.FTypeID "
                          "and b.FPeriod=c.FPeriod and b.FLastDate<=>c.FLastDate and b.FChangeCount=c.FChangeCount"));
  guard.commit();
}

// Account sets made before the flags counted their changes get the counter column before the first
// run reads them. The statement waits for the checks that have the flags in their transactions
// (so their writes are in place before the flags are read), at most the run's lock time.
void ensureFlagCounter(TqvCostRun& run, int timeoutSeconds) {
  // Looking first spares the usual run the table change and its wait for a lock.
  if (!run.Read(QStringLiteral("select 1 from information_schema.columns where table_schema=database() "
                               "and table_name='t_billcalflag' and column_name='FChangeCount'"))
           .IsEmpty())
    return;
  // The table change would end a transaction of the caller.
  if (run.connection()->TransactionDepth() > 0)
    throw ECostError(QStringLiteral("成本标记表t_billcalflag缺少改动计数列FChangeCount"));
  // The set statement form limits the wait for this one statement and leaves the session's own
  // setting alone. The wait is at least one second.
  run.Exec(QStringLiteral("set statement lock_wait_timeout=%1 for alter table t_billcalflag add column if not exists "
                          "FChangeCount int(11) not null default 0 comment '改动计数:每次标记加1'")
               .arg(std::max(1, timeoutSeconds)));
}
}  // namespace

// Anything but "max" is taken as min, so the caller's text never gets into the statement.
QString BillDateRangeSQL(const QString& aggregate) {
  const QString a = aggregate.compare(QStringLiteral("max"), Qt::CaseInsensitive) == 0 ? QStringLiteral("max") : QStringLiteral("min");
  // Besides the cost adjustments these are the header tables of StockFamilies. A family added
  // there with a new header table needs it here too, or its bill dates would not widen the range.
  static const QStringList headers{QStringLiteral("t_PurForm"),       QStringLiteral("t_SaleForForm"),  QStringLiteral("t_InventoryForm"),
                                   QStringLiteral("t_OtherOutInForm"), QStringLiteral("t_TransferForm"), QStringLiteral("t_LossGainForm"),
                                   QStringLiteral("t_AssemblyForm"),  QStringLiteral("t_SaleOutForm"),  QStringLiteral("t_infinishForm"),
                                   QStringLiteral("t_outpickingForm"), QStringLiteral("t_CostAdjustForm")};
  QStringList parts;
  for (const QString& h : headers)
    parts << QStringLiteral("select %1(date(FBillDate)) FBillDate from %2 where FBillDate is not null").arg(a, h);
  // An empty table adds a null row, which the outer min or max passes over; the result is null
  // only when no table has a date.
  return QStringLiteral("select %1(FBillDate) FBillDate from (%2) a").arg(a, parts.join(QStringLiteral(" union all ")));
}

// Sets the range for All and Flagged; on None the condition stays as it was.
TqvPendingCost FindPendingCostRange(TqvCostRun& run) {
  TqvCostCondition& c = run.condition;
  const QDate earliest = dateOf(run.Read(BillDateRangeSQL(QStringLiteral("min"))));
  const QDate latest = dateOf(run.Read(BillDateRangeSQL(QStringLiteral("max"))));
  const bool marker = !run.Read(QStringLiteral("select 1 from t_comParameters where cast(FDatetimeValue as date)='1899-12-30' "
                                               "and FName='FAccFirstDate'"))
                           .IsEmpty();
  // The marker goes before the flags and asks for every month that has bills. Without any bill
  // date there is no range to run, and the result is None.
  if (marker && earliest.isValid()) {
    c.startDate = MonthFirstDay(earliest);
    c.endDate = MonthLastDay(latest);
    return TqvPendingCost::All;
  }
  // The date found only tells that a dated flag exists. It does not set the start, which comes
  // from the closing date or, if nothing is closed, from the earliest bill.
  TqvQuery& flags = run.Read(QStringLiteral("select min(FLastDate) as FBillDate from t_billcalflag where FLastDate is not null"));
  if (!dateOf(flags).isValid() || !latest.isValid()) return TqvPendingCost::None;
  const QDate close = qvDMBase->FCloseDate.date();
  c.startDate = close != qvCostZeroDate() ? close : earliest;
  c.endDate = MonthLastDay(latest);
  return TqvPendingCost::Flagged;
}

void RunPendingCostCalc(const TqvCostOptions& options) {
  TqvCostRun run(options.connection);
  // This first look needs no lock, so a call with nothing to do never waits for another
  // workstation.
  if (FindPendingCostRange(run) == TqvPendingCost::None) return;
  CostLock lock(run, options.lockTimeoutSeconds);
  // Looked at again under the lock: the run that held it may have done the work.
  const TqvPendingCost pending = FindPendingCostRange(run);
  if (pending == TqvPendingCost::None) return;
  ensureFlagCounter(run, options.lockTimeoutSeconds);
  TqvCostCondition& c = run.condition;
  c.checkedOnly = true;
  // The flags as they are now: only these rows are removed at the end.
  run.CreateWorkTable(QStringLiteral("temp_calflag"),
                      QStringLiteral("(FProductID int not null, FTypeID int not null, FPeriod int not null, FLastDate date, "
                                     "FChangeCount int not null) ENGINE=MEMORY"));
  run.Exec(QStringLiteral("insert into temp_calflag select FProductID,FTypeID,FPeriod,FLastDate,FChangeCount from t_billcalflag"));
  if (options.afterFlagsRead) options.afterFlagsRead();
  if (pending == TqvPendingCost::Flagged) {
    c.mode = TqvCostMode::Flagged;
    QVariant first;
    GetSysParam(QStringLiteral("FAccFirstDate"), first);
    c.accFirstDate = first.toDateTime().date();
    run.CreateWorkTable(QStringLiteral("temp_Product"), QStringLiteral("(FProductID int not null, primary key (FProductID)) ENGINE=MEMORY"));
    // A product can have flags of several types or periods; distinct keeps it from hitting the
    // primary key twice.
    run.Exec(QStringLiteral("insert into temp_Product(FProductID) select distinct FProductID from temp_calflag"));
  } else {
    c.mode = TqvCostMode::All;
    // The zero date makes recalcCostMonths take the first month of the range as the first stock
    // date.
    c.accFirstDate = qvCostZeroDate();
  }
  recalcCostMonths(run, options);
}

// Gives the outcome as a bool and the reason in failure. GetStockAtDate calls it before its own
// query when runPending is set, and does not query when it returns false.
bool RunPendingCost(QString& failure, const TqvCostOptions& options) {
  return qvCostAttempt([&] { RunPendingCostCalc(options); }, failure);
}
