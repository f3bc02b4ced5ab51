/*
 * Sums voucher debits and credits per account over a period range, then adds each account's sums
 * to its ancestors. Data passes through two helper work tables: one holds the sums per account,
 * the other pairs those accounts with themselves and their ancestors, and joining the two fills
 * the result. The steps depend on their order, since the pairs start from the accounts summed
 * before them.
 */
#include "qvVoucherMovements.h"

#include "qvQuery.h"

void qvBuildVoucherMovements(TqvReportRunner& runner, const QString& table, int fromPeriod, int toPeriod, bool unposted,
                             const TqvSqlFragment& lineCondition, const QString& unpostedCopy) {
  // A copy passed without unposted is ignored, and the books are then read for posted vouchers
  // alone.
  const bool copied = unposted && !unpostedCopy.isEmpty();
  // The range's lines per account, then every account with lines paired with itself and each of
  // its ancestors, then the sums per ancestor: all in the server, the lines read once.
  const QString lines = runner.Table(table + QStringLiteral("_lines"));
  const QString up = runner.Table(table + QStringLiteral("_up"));
  runner.CreateTable(table + QStringLiteral("_lines"),
                     QStringLiteral("FAccountID int NOT NULL PRIMARY KEY, FDebitAmount decimal(28,6), FCreditAmount decimal(28,6)"));
  // Periods compare as year × 100 + month, both ends included. The posted filter is dropped only
  // when unposted vouchers are wanted and there is no copy; with a copy it stays, or unposted
  // lines would count twice.
  runner.Exec(TqvSqlFragment(QStringLiteral("insert into %1 (FAccountID,FDebitAmount,FCreditAmount) select VL.FAccountID,"
                                            "sum(ifnull(VL.FDebitAmount,0)),sum(ifnull(VL.FCreditAmount,0)) from t_VoucherList VL "
                                            "join t_VoucherForm VF on VF.FID=VL.FFormID where VL.FAccountID>0 and "
                                            "VF.FYear*100+VF.FPeriod between %2 and %3%4")
                                 .arg(lines)
                                 .arg(fromPeriod)
                                 .arg(toPeriod)
                                 .arg(unposted && !copied ? QString() : QStringLiteral(" and ifnull(VF.FIsPost,0)=1"))) +
              lineCondition + TqvSqlFragment(QStringLiteral(" group by VL.FAccountID")));
  // An account may already have its posted row, so the key clash adds to it: 190 posted and 70 in
  // the copy give 260.
  if (copied)
    runner.Exec(QStringLiteral("insert into %1 (FAccountID,FDebitAmount,FCreditAmount) select FAccountID,sum(FDebitAmount),sum(FCreditAmount) "
                               "from %2 where FAccountID>0 and Fperiod between %3 and %4 group by FAccountID on duplicate key update "
                               "FDebitAmount=FDebitAmount+values(FDebitAmount),FCreditAmount=FCreditAmount+values(FCreditAmount)")
                    .arg(lines, unpostedCopy)
                    .arg(fromPeriod)
                    .arg(toPeriod));

  // A walk up longer than the chart has accounts runs in a cycle: it stops there and fails the build.
  const int accounts = runner.Value(QStringLiteral("select count(*) from t_voucheraccount")).toInt();
  runner.CreateTable(table + QStringLiteral("_up"), QStringLiteral("FAccountID int NOT NULL, FAncestorID int NOT NULL, FSteps int NOT NULL"));
  // An acyclic walk takes at most as many steps as there are accounts, so the limit lets only a
  // cycle reach one step more.
  runner.Exec(QStringLiteral("insert into %1 (FAccountID,FAncestorID,FSteps) with recursive up (FAccountID,FAncestorID,FSteps) as (select "
                             "FAccountID,FAccountID,0 from %2 union all select up.FAccountID,a.FParentID,up.FSteps+1 from up join "
                             "t_voucheraccount a on a.FID=up.FAncestorID where a.FParentID>0 and up.FSteps<=%3) select * from up")
                  .arg(up, lines)
                  .arg(accounts));
  const QVariant cycle = runner.Value(QStringLiteral("select FAccountID from %1 where FSteps>%2 limit 1").arg(up).arg(accounts));
  if (!cycle.isNull()) throw TqvReportFailure(QStringLiteral("科目上级循环: %1").arg(cycle.toInt()));

  runner.CreateTable(table, QStringLiteral("FAccountID int NOT NULL PRIMARY KEY, FDebitAmount decimal(28,6), FCreditAmount decimal(28,6)"));
  // The step 0 pair keeps an account's own lines in its total. With 150 on 6602.01 and 80 on
  // 6602.02.01, 6602 gets 230.
  runner.Exec(QStringLiteral("insert into %1 (FAccountID,FDebitAmount,FCreditAmount) select up.FAncestorID,sum(l.FDebitAmount),"
                             "sum(l.FCreditAmount) from %2 up join %3 l on l.FAccountID=up.FAccountID group by up.FAncestorID")
                  .arg(runner.Table(table), up, lines));
}
