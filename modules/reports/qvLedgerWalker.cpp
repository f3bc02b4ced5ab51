#include "qvLedgerWalker.h"

#include "qvReportPeriods.h"

QString qvBalanceWord(int side, const TqvDecimal& balance) {
  if (balance.isZero()) return QStringLiteral("平");
  return side == -1 ? QStringLiteral("贷") : QStringLiteral("借");
}

void qvWalkLedger(std::vector<TqvLedgerRow>& rows, const TqvLedgerWalk& walk) {
  using namespace qvLedgerKind;
  if (rows.empty()) return;
  const TqvDecimal side(walk.side);
  TqvDecimal balance = rows.front().end;
  int lineMonth = 0;  // period of the last voucher line
  QDate lineDay;
  TqvDecimal monthDebit, monthCredit, dayDebit, dayCredit, yearDebit, yearCredit;
  bool presetTaken = false;
  int sumsYear = 0;  // the year the year sums belong to

  for (size_t i = 0; i < rows.size(); ++i) {
    TqvLedgerRow& r = rows[i];
    const int period = qvPeriodOf(r.date);
    switch (r.kind) {
      case Opening:
        if (i > 0) {  // a later year's opening carries the balance
          r.end = balance;
          r.date = QDate(r.date.year(), r.date.month(), 1);
          yearDebit = yearCredit = TqvDecimal();
        }
        break;
      case Line:
        if (period != lineMonth) {
          monthDebit = r.debit;
          monthCredit = r.credit;
          dayDebit = r.debit;
          dayCredit = r.credit;
          lineMonth = period;
        } else {
          monthDebit += r.debit;
          monthCredit += r.credit;
          if (r.date == lineDay) {
            dayDebit += r.debit;
            dayCredit += r.credit;
          } else {
            dayDebit = r.debit;
            dayCredit = r.credit;
          }
        }
        lineDay = r.date;
        balance += r.debit * side - r.credit * side;
        r.end = balance;
        break;
      case DayTotal:
        r.debit = dayDebit;
        r.credit = dayCredit;
        r.end = balance;
        break;
      case PeriodTotal:
        // A row without any line keeps its totals on the first day of the range.
        if (lineMonth != 0) r.date = qvPeriodLastDay(period);
        // A new year's sums start from its own months, with or without an opening row of its own.
        if (qvPeriodYear(period) != sumsYear) yearDebit = yearCredit = TqvDecimal();
        sumsYear = qvPeriodYear(period);
        if (period == lineMonth) {
          r.debit = monthDebit;
          r.credit = monthCredit;
          yearDebit += monthDebit;
          yearCredit += monthCredit;
        } else {
          r.debit = r.credit = TqvDecimal();
        }
        r.end = balance;
        break;
      case YearTotal:
        if (lineMonth != 0) r.date = qvPeriodLastDay(period);
        if (!presetTaken) {  // the first keeps its preset: the months of the year before the range
          presetTaken = true;
          sumsYear = qvPeriodYear(period);
          yearDebit = r.debit;
          yearCredit = r.credit;
        } else {
          r.debit = yearDebit;
          r.credit = yearCredit;
        }
        r.end = balance;
        break;
      default:
        break;
    }
    r.dc = (i == 0) ? (walk.side == -1 ? QStringLiteral("贷") : QStringLiteral("借")) : qvBalanceWord(walk.side, r.end);
    if (walk.afterRow) walk.afterRow(r, balance);
  }
  rows.front().date = qvPeriodFirstDay(walk.startPeriod);
}
