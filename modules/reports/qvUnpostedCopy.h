#pragma once
// The build's copy of the unposted vouchers, and the sources a statement reads voucher lines from.
// The posted books stay still while a build reads them (TqvReportRunner); the unposted vouchers do
// not, so a build that reads them in more than one statement copies their lines once, in one
// statement, and reads the copy: a voucher saved meanwhile is in all of its figures or in none.
// Every statement that reads voucher lines runs once per source (qvVoucherSources): on the books
// for the posted vouchers, on the copy for the others.
#include "qvReportRunner.h"

// Copies the lines of the unposted vouchers of the periods fromPeriod..toPeriod (0: from the
// first), in one statement, into the work table `table` and answers its name on the connection.
// What the build reads narrows the copy: lineCondition (" and …" on VL and VF), and accounts, a
// select of the FID of the accounts whose lines alone are copied (the statement then reads the
// unposted vouchers in order, each with its lines). The copy has the columns of t_VoucherList that
// the builds read (FID, FFormID, FSID, FAccountID, FCustomerID, FSupplierID, FDeptID, FEmployeeID,
// FDebitAmount, FCreditAmount, FDC, FNote; no NULL items or amounts), with Fperiod (year × 100 +
// month), its voucher's FDate, FYear, FNumber and FVoucherTypeID and, with opposites,
// FDebitAccountID and FCreditAccountID: the lowest account of the voucher's debit lines and of its
// credit lines, copied or not.
QString qvCopyUnpostedLines(TqvReportRunner& runner, const QString& table, int toPeriod, int fromPeriod = 0,
                            const TqvSqlFragment& lineCondition = {}, const TqvSqlFragment& accounts = {}, bool opposites = false);

// Copies as qvCopyUnpostedLines does (every account, no line condition) and, in the same
// statement, the cash-flow assignments of the vouchers it copies, into the work table
// `<copy>_cashflow` with the columns of t_VoucherCashFlowBal that the builds read (FID,
// FVoucherID, FListAccountID, FCashItemID, FSubCashItemID, FAmount): a voucher saved or deleted
// meanwhile is in both copies as one state, or in neither. Answers the lines' copy.
QString qvCopyUnpostedLinesAndCashFlows(TqvReportRunner& runner, const QString& table, int toPeriod, int fromPeriod = 0);

// Where a statement reads voucher lines (as VL) and their vouchers (as VF): the books, and the
// build's copy of the unposted vouchers. A build that shows unposted vouchers runs each such
// statement once per source: on the books for the posted vouchers, on the copy for the others.
struct TqvVoucherSource {
  QString lines = QStringLiteral("t_VoucherList");
  QString forms = QStringLiteral("t_VoucherForm");
  // Their cash-flow assignments (as t_VoucherCashFlowBal); none on a copy made without them.
  QString cashFlows = QStringLiteral("t_VoucherCashFlowBal");
  bool books = true;
  // " and ifnull(<alias>.FIsPost,0)=1" on the books, "" on the copy.
  QString Posted(const QString& alias = QStringLiteral("VF")) const;
};

// The books alone (no copy), or the books and the copy (its vouchers made into a work table
// `<copy>_forms` from the copy alone, FID, FDate, FYear, FPeriod, FNumber, FVoucherTypeID, FIsPost;
// its assignments the copy's own, when made with them in this read).
QList<TqvVoucherSource> qvVoucherSources(TqvReportRunner& runner, const QString& unpostedCopy);
