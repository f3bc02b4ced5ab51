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
