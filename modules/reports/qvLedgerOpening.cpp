/*
 * Computes the figures a ledger row brings into its range from stored balances and voucher sums.
 * The row's match supplies the conditions, so one set of queries serves accounts, item
 * combinations and groups. Both the opening and the year-to-date preset add up voucher lines
 * through qvVoucherSums.
 */
#include "qvLedgerOpening.h"

#include "qvQuery.h"

namespace {

// Year*100+period keeps periods in order across a year's end: 202311 to 202402 covers four months.
TqvSqlFragment periodBetween(const QString& alias, int from, int to) {
  return QStringLiteral(" and (%1.FYear*100+%1.FPeriod) between %2 and %3").arg(alias).arg(from).arg(to);
}

TqvDecimal balanceSum(TqvReportRunner& runner, const TqvLedgerMatch& match, const QString& column, int period) {
  return TqvDecimal::fromVariant(runner.Value(
      TqvSqlFragment(QStringLiteral("select sum(B.%1) from %2 B where B.FYear*100+B.FPeriod=%3").arg(column, match.balanceTable).arg(period)) +
      match.balanceWhere));
}

}  // namespace

TqvDebitCredit qvVoucherSums(TqvReportRunner& runner, const TqvLedgerMatch& match, int from, int to,
                             const QList<TqvVoucherSource>& sources) {
  TqvDebitCredit sums;
  TqvQuery q(runner.Query()->Connection());
  for (const TqvVoucherSource& source : sources) {
    runner.Open(&q, TqvSqlFragment(QStringLiteral("select sum(ifnull(VL.FDebitAmount,0)),sum(ifnull(VL.FCreditAmount,0)) from %1 VL "
                                                  "join %2 VF on VF.FID=VL.FFormID where 1=1")
                                       .arg(source.lines, source.forms)) +
                        periodBetween(QStringLiteral("VF"), from, to) + TqvSqlFragment(source.Posted()) + match.lineWhere);
    // A sum without "group by" answers one row even when no line matches, so row 0 can be read for
    // each source.
    sums.debit += TqvDecimal::fromVariant(q.FieldValue(0, 0));
    sums.credit += TqvDecimal::fromVariant(q.FieldValue(0, 1));
  }
  return sums;
}

TqvDecimal qvOpeningAtStart(TqvReportRunner& runner, const TqvReportPeriods& p, const TqvLedgerMatch& match,
                            const QList<TqvVoucherSource>& sources) {
  if (p.S <= p.A) return balanceSum(runner, match, QStringLiteral("FBeginAmount"), p.S);
  const TqvDebitCredit net = qvVoucherSums(runner, match, p.A, p.P, sources);
  const TqvDecimal side(match.side);
  // With side -1, a beginning of 100, debits of 30 and credits of 50 open at 100-30+50=120.
  return balanceSum(runner, match, QStringLiteral("FBeginAmount"), p.A) + net.debit * side - net.credit * side;
}

TqvDebitCredit qvYearToDatePreset(TqvReportRunner& runner, const TqvReportPeriods& p, const TqvLedgerMatch& match, int period,
                                  const QList<TqvVoucherSource>& sources) {
  TqvDebitCredit sums = qvVoucherSums(runner, match, qvPeriod(qvPeriodYear(period), 1), period, sources);
  // The opening balances carry that year's movements before the first period only when the books
  // started within a year (O and the first period share it).
  const int first = qvPeriodAdd(p.O, 1);
  // With O at 202403 the first period is 202404, so presets for 2024 add the stored movements;
  // with O at 202312 the first period falls in 2024 and nothing is added.
  if (qvPeriodYear(p.O) == qvPeriodYear(first) && qvPeriodYear(period) == qvPeriodYear(p.O)) {
    sums.debit += balanceSum(runner, match, QStringLiteral("FDebitAmount"), p.O);
    sums.credit += balanceSum(runner, match, QStringLiteral("FCreditAmount"), p.O);
  }
  return sums;
}
