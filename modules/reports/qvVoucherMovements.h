#pragma once
// The voucher lines' debits and credits per account over a range of periods, rolled up to every
// ancestor up to the root, written into a work table (FAccountID, FDebitAmount, FCreditAmount).
// The roll-up runs in the server; parents that run in a cycle fail the build.
#include "qvReportRunner.h"

// Fills the work table `table`; lineCondition is " and …" on VL (t_VoucherList) and VF
// (t_VoucherForm). unpostedCopy, when given with unposted, is the build's copy of the unposted
// vouchers' lines (qvCopyUnpostedLines): they are read there, the posted ones in the books, and
// lineCondition applies to the posted ones alone.
void qvBuildVoucherMovements(TqvReportRunner& runner, const QString& table, int fromPeriod, int toPeriod, bool unposted,
                             const TqvSqlFragment& lineCondition = {}, const QString& unpostedCopy = QString());

// Copies the lines of the unposted vouchers up to the period, in one statement, into the work
// table `table` (Fperiod, FAccountID, FCustomerID, FSupplierID, FDeptID, FEmployeeID,
// FDebitAmount, FCreditAmount; no NULLs) and answers its name on the connection. A build that
// reads the unposted vouchers in more than one statement reads them there: the posted books stay
// still while it runs (TqvReportRunner), the unposted vouchers do not, and a voucher saved between
// two of its statements would be in one and not in the other.
QString qvCopyUnpostedLines(TqvReportRunner& runner, const QString& table, int toPeriod);
