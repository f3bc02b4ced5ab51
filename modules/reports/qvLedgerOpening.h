#pragma once
// What a ledger row (an account with its descendants, an item combination, a group) has before
// its range: the opening at S and the year-to-date presets. A row is matched in the balance
// tables by balanceWhere and among the voucher lines (VL of t_VoucherList joined to VF of
// t_VoucherForm, or of the build's copy of the unposted ones) by lineWhere.
#include "qvDecimal.h"
#include "qvReportPeriods.h"
#include "qvReportRunner.h"
#include "qvUnpostedCopy.h"

struct TqvLedgerMatch {
  QString balanceTable = QStringLiteral("t_voucherbalance");  // or t_VoucherBalanceItem
  TqvSqlFragment balanceWhere;                                // " and FAccountID=5"
  TqvSqlFragment lineWhere;                                   // " and VL.FAccountID=5"
  int side = 1;
};

struct TqvDebitCredit {
  TqvDecimal debit, credit;
};

// The voucher lines' sums over the periods from..to, read in each source (qvVoucherSources).
TqvDebitCredit qvVoucherSums(TqvReportRunner& runner, const TqvLedgerMatch& match, int from, int to,
                             const QList<TqvVoucherSource>& sources);
// S ≤ A: FBeginAmount of S. Otherwise FBeginAmount of A plus the net vouchers of A..S−1 on the
// row's side. No balance row opens at 0.
TqvDecimal qvOpeningAtStart(TqvReportRunner& runner, const TqvReportPeriods& periods, const TqvLedgerMatch& match,
                            const QList<TqvVoucherSource>& sources);
// The year total's preset for the month: the vouchers of its year up to and including it, plus,
// in the first accounting year, the movements stored with the opening balances (period O).
TqvDebitCredit qvYearToDatePreset(TqvReportRunner& runner, const TqvReportPeriods& periods, const TqvLedgerMatch& match,
                                  int period, const QList<TqvVoucherSource>& sources);
