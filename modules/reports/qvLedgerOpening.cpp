#include "qvLedgerOpening.h"

#include "qvQuery.h"

namespace {

TqvSqlFragment periodBetween(const QString& alias, int from, int to) {
  return QStringLiteral(" and (%1.FYear*100+%1.FPeriod) between %2 and %3").arg(alias).arg(from).arg(to);
}

TqvDecimal balanceSum(TqvReportRunner& runner, const TqvLedgerMatch& match, const QString& column, int period) {
  return TqvDecimal::fromVariant(runner.Value(
      TqvSqlFragment(QStringLiteral("select sum(B.%1) from %2 B where B.FYear*100+B.FPeriod=%3").arg(column, match.balanceTable).arg(period)) +
      match.balanceWhere));
}

}  // namespace

TqvDebitCredit qvVoucherSums(TqvReportRunner& runner, const TqvLedgerMatch& match, int from, int to, bool unposted) {
  TqvQuery q(runner.Query()->Connection());
  runner.Open(&q, TqvSqlFragment(QStringLiteral("select sum(ifnull(VL.FDebitAmount,0)),sum(ifnull(VL.FCreditAmount,0)) from t_VoucherList VL "
                                                "join t_VoucherForm VF on VF.FID=VL.FFormID where 1=1")) +
                      periodBetween(QStringLiteral("VF"), from, to) +
                      TqvSqlFragment(unposted ? QString() : QStringLiteral(" and ifnull(VF.FIsPost,0)=1")) + match.lineWhere);
  return {TqvDecimal::fromVariant(q.FieldValue(0, 0)), TqvDecimal::fromVariant(q.FieldValue(0, 1))};
}

TqvDecimal qvOpeningAtStart(TqvReportRunner& runner, const TqvReportPeriods& p, const TqvLedgerMatch& match, bool unposted) {
  if (p.S <= p.A) return balanceSum(runner, match, QStringLiteral("FBeginAmount"), p.S);
  const TqvDebitCredit net = qvVoucherSums(runner, match, p.A, p.P, unposted);
  const TqvDecimal side(match.side);
  return balanceSum(runner, match, QStringLiteral("FBeginAmount"), p.A) + net.debit * side - net.credit * side;
}

TqvDebitCredit qvYearToDatePreset(TqvReportRunner& runner, const TqvReportPeriods& p, const TqvLedgerMatch& match, int period,
                                  bool unposted) {
  TqvDebitCredit sums = qvVoucherSums(runner, match, qvPeriod(qvPeriodYear(period), 1), period, unposted);
  // The opening balances carry that year's movements before the first period only when the books
  // started within a year (O and the first period share it).
  const int first = qvPeriodAdd(p.O, 1);
  if (qvPeriodYear(p.O) == qvPeriodYear(first) && qvPeriodYear(period) == qvPeriodYear(p.O)) {
    sums.debit += balanceSum(runner, match, QStringLiteral("FDebitAmount"), p.O);
    sums.credit += balanceSum(runner, match, QStringLiteral("FCreditAmount"), p.O);
  }
  return sums;
}
