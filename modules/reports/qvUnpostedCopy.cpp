/*
 * Copies the unposted vouchers' lines into a work table once, so that later statements of a build
 * read one state of them. qvVoucherSources then offers the books and that copy as a list of
 * sources, and a report runs the same select on each. The two must not overlap: the copy takes
 * vouchers whose FIsPost is 0 or null, and Posted limits the books to those where it is 1. The
 * copy has to be made first, and the name it returns is what qvVoucherSources expects, since the
 * names of the voucher and cash-flow tables are derived from it.
 */
#include "qvUnpostedCopy.h"

#include "qvQuery.h"

namespace {

// The copy of qvCopyUnpostedLines; with cashFlows, the statement also copies the vouchers'
// cash-flow assignments, as rows marked FCashFlow=1 (the line's account is the assignment's
// FListAccountID), which then move into the table `<copy>_cashflow`.
QString copyUnposted(TqvReportRunner& runner, const QString& table, int toPeriod, int fromPeriod, const TqvSqlFragment& lineCondition,
                     const TqvSqlFragment& accounts, bool opposites, bool cashFlows) {
  runner.CreateTable(table,
                     QStringLiteral("FID int, FFormID int, FSID int, Fperiod int, FAccountID int, FCustomerID int, FSupplierID int, "
                                    "FDeptID int, FEmployeeID int, FDebitAmount decimal(28,6), FCreditAmount decimal(28,6), FDC int, "
                                    "FNote varchar(500), FDate date, FYear int, FNumber varchar(200), FVoucherTypeID int, "
                                    "FDebitAccountID int, FCreditAccountID int, ") +
                         (cashFlows ? QStringLiteral("FCashFlow int, FCashItemID int, FSubCashItemID int, FAmount decimal(28,6), ") : QString()) +
                         QStringLiteral("KEY (Fperiod), KEY (FAccountID), KEY (FFormID)"),
                     TqvWorkEngine::Disk);
  const QString copy = runner.Table(table);
  // With accounts the vouchers drive the read, their lines found by the voucher's key: the lines of
  // one voucher lie together, so the read passes over the books in order, where the lines of a
  // large subtree read by the accounts' index are scattered over the whole table, a page each.
  TqvSqlFragment from(accounts.IsEmpty() ? QStringLiteral(" from t_VoucherForm VF join t_VoucherList VL on VL.FFormID=VF.FID")
                                         : QStringLiteral(" from t_VoucherForm VF straight_join t_VoucherList VL on VL.FFormID=VF.FID"));
  // The opposites per voucher read, grouped by the voucher's key (the server groups only the
  // vouchers the read reaches).
  if (opposites)
    from += TqvSqlFragment(QStringLiteral(" left join (select X.FFormID,min(case when ifnull(X.FDebitAmount,0)<>0 then X.FAccountID end) "
                                          "FDebitAccountID,min(case when ifnull(X.FCreditAmount,0)<>0 then X.FAccountID end) FCreditAccountID "
                                          "from t_VoucherList X group by X.FFormID) O on O.FFormID=VF.FID"));
  const QString unposted =
      QStringLiteral(" where ifnull(VF.FIsPost,0)=0 and VF.FYear*100+VF.FPeriod between %1 and %2").arg(fromPeriod).arg(toPeriod);
  TqvSqlFragment narrowed = lineCondition;
  if (!accounts.IsEmpty()) narrowed += TqvSqlFragment(QStringLiteral(" and VL.FAccountID in (")) + accounts + TqvSqlFragment(QStringLiteral(")"));
  // Values reach their columns by position, so the column list, this select and the cash-flow
  // select below must change together. The optional parts add four columns to the list and four
  // values here, where 0 marks an ordinary line.
  TqvSqlFragment statement =
      TqvSqlFragment(QStringLiteral("insert into %1 (FID,FFormID,FSID,Fperiod,FAccountID,FCustomerID,FSupplierID,FDeptID,FEmployeeID,"
                                    "FDebitAmount,FCreditAmount,FDC,FNote,FDate,FYear,FNumber,FVoucherTypeID,FDebitAccountID,"
                                    "FCreditAccountID%3) select VL.FID,VL.FFormID,VL.FSID,VF.FYear*100+VF.FPeriod,VL.FAccountID,"
                                    "ifnull(VL.FCustomerID,0),ifnull(VL.FSupplierID,0),ifnull(VL.FDeptID,0),ifnull(VL.FEmployeeID,0),"
                                    "ifnull(VL.FDebitAmount,0),ifnull(VL.FCreditAmount,0),VL.FDC,VL.FNote,VF.FDate,VF.FYear,VF.FNumber,"
                                    "VF.FVoucherTypeID,%2%4")
                         .arg(copy, opposites ? QStringLiteral("O.FDebitAccountID,O.FCreditAccountID") : QStringLiteral("NULL,NULL"),
                              cashFlows ? QStringLiteral(",FCashFlow,FCashItemID,FSubCashItemID,FAmount") : QString(),
                              cashFlows ? QStringLiteral(",0,NULL,NULL,NULL") : QString())) +
      from + TqvSqlFragment(unposted) + narrowed;
  // Lines and assignments come from one statement so that both show the vouchers in the same
  // state; with two, a voucher saved in between could have new assignments beside old lines. In
  // these rows FFormID carries the voucher's id, and the amounts are 0 because the assignment's
  // own amount goes into FAmount. The line and account conditions are not applied to this half.
  if (cashFlows)
    statement += TqvSqlFragment(QStringLiteral(" union all select B.FID,B.FVoucherID,B.FSID,VF.FYear*100+VF.FPeriod,B.FListAccountID,0,0,0,0,0,0,"
                                               "NULL,NULL,VF.FDate,VF.FYear,VF.FNumber,VF.FVoucherTypeID,NULL,NULL,1,B.FCashItemID,"
                                               "B.FSubCashItemID,B.FAmount from t_VoucherForm VF join t_VoucherCashFlowBal B on "
                                               "B.FVoucherID=VF.FID") +
                                unposted);
  runner.Exec(statement);
  if (cashFlows) {
    runner.CreateTable(copy + QStringLiteral("_cashflow"),
                       QStringLiteral("FID int, FVoucherID int, FListAccountID int, FCashItemID int, FSubCashItemID int, FAmount decimal(28,6), "
                                      "KEY (FVoucherID)"),
                       TqvWorkEngine::Disk);
    runner.Exec(QStringLiteral("insert into %1 select FID,FFormID,FAccountID,FCashItemID,FSubCashItemID,FAmount from %2 where FCashFlow=1")
                    .arg(runner.Table(copy + QStringLiteral("_cashflow")), copy));
    // The marked rows must go once they are moved, or readers of the copy would take them for
    // voucher lines.
    runner.Exec(QStringLiteral("delete from %1 where FCashFlow=1").arg(copy));
  }
  return copy;
}

}  // namespace

QString qvCopyUnpostedLines(TqvReportRunner& runner, const QString& table, int toPeriod, int fromPeriod,
                            const TqvSqlFragment& lineCondition, const TqvSqlFragment& accounts, bool opposites) {
  return copyUnposted(runner, table, toPeriod, fromPeriod, lineCondition, accounts, opposites, false);
}

QString qvCopyUnpostedLinesAndCashFlows(TqvReportRunner& runner, const QString& table, int toPeriod, int fromPeriod) {
  return copyUnposted(runner, table, toPeriod, fromPeriod, {}, {}, false, true);
}

// For the books this keeps out the vouchers the copy already holds, which would otherwise count
// twice. The copy needs no condition, and its voucher table has FIsPost at 0, so the same test
// would empty it.
QString TqvVoucherSource::Posted(const QString& alias) const {
  return books ? QStringLiteral(" and ifnull(%1.FIsPost,0)=1").arg(alias) : QString();
}

// Without a copy the books are the only source. With one, a caller must add up the results of both
// to cover posted and unposted vouchers.
QList<TqvVoucherSource> qvVoucherSources(TqvReportRunner& runner, const QString& unpostedCopy) {
  QList<TqvVoucherSource> sources{TqvVoucherSource()};
  if (unpostedCopy.isEmpty()) return sources;
  // The copy's vouchers from the copy itself: the books' are not read again.
  const QString formsName = unpostedCopy + QStringLiteral("_forms");
  runner.CreateTable(formsName,
                     QStringLiteral("FID int NOT NULL PRIMARY KEY, FDate date, FYear int, FPeriod int, FNumber varchar(200), "
                                    "FVoucherTypeID int, FIsPost int DEFAULT 0"),
                     TqvWorkEngine::Disk);
  const QString forms = runner.Table(formsName);
  // The copy has one row per line, so the primary key and "ignore" reduce it to one row per
  // voucher. A voucher none of whose lines were copied is absent here too. The month is cut from
  // the combined period: 202403 gives 3.
  runner.Exec(QStringLiteral("insert ignore into %1 (FID,FDate,FYear,FPeriod,FNumber,FVoucherTypeID) select FFormID,FDate,FYear,"
                             "mod(Fperiod,100),FNumber,FVoucherTypeID from %2")
                  .arg(forms, unpostedCopy));
  const QString cashFlowsName = unpostedCopy + QStringLiteral("_cashflow");
  // The cash-flow table exists only if the copy was made with cash flows. Asking whether it was
  // made in this read keeps out one left by an earlier build; the name is then empty.
  sources << TqvVoucherSource{unpostedCopy, forms, runner.MadeInRead(cashFlowsName) ? runner.Table(cashFlowsName) : QString(), false};
  return sources;
}
