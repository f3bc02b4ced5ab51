/*
 * Periods are plain numbers such as 201301, which sort by time but cannot be added to directly.
 * Month steps therefore go through one function, and the derived periods are built on it.
 */
#include "qvReportPeriods.h"

#include "values/qvDateUtils.h"

int qvPeriodAdd(int period, int months) {
  // Counting months from zero makes the year carry by itself: 201301 minus 1 is 2013 * 12 + 0 - 1
  // = 24155, which splits into 2012 and 11, so 201212.
  const int index = qvPeriodYear(period) * 12 + qvPeriodMonth(period) - 1 + months;
  return qvPeriod(index / 12, index % 12 + 1);
}

int qvPeriodOf(const QDate& date) { return qvPeriod(date.year(), date.month()); }

QDate qvPeriodFirstDay(int period) { return QDate(qvPeriodYear(period), qvPeriodMonth(period), 1); }

QDate qvPeriodLastDay(int period) { return MonthLastDay(qvPeriodFirstDay(period)); }

TqvReportPeriods TqvReportPeriods::From(int startPeriod, int endPeriod, const QDate& accDate, const QDate& voucherStartDate) {
  TqvReportPeriods p;
  p.S = startPeriod;
  p.E = endPeriod;
  p.A = qvPeriodOf(accDate);
  p.L = qvPeriodAdd(p.A, -1);
  p.O = qvPeriodAdd(qvPeriodOf(voucherStartDate), -1);
  p.P = qvPeriodAdd(p.S, -1);
  // Taken from the end, not the start: 201211 to 201302 gives 201301.
  p.J = qvPeriod(qvPeriodYear(p.E), 1);
  return p;
}

QString qvReportConditionText(int s, int e) {
  QString text = QStringLiteral("%1年第%2期").arg(qvPeriodYear(s)).arg(qvPeriodMonth(s));
  if (qvPeriodYear(s) != qvPeriodYear(e))
    text += QStringLiteral(" 至 %1年第%2期").arg(qvPeriodYear(e)).arg(qvPeriodMonth(e));
  else if (qvPeriodMonth(s) != qvPeriodMonth(e))
    text += QStringLiteral("至第%1期").arg(qvPeriodMonth(e));
  return text;
}
