#pragma once
// Accounting periods of the ledgers as one number, year × 100 + month, and the periods every
// ledger derives from its conditions and the two system dates:
//   S, E  start and end of the condition
//   A     the open accounting period (month of FVoucherAccDate)
//   L     the last closed period (the month before A)
//   O     the opening-balance period (the month before FVoucherStartDate's month)
//   P     the month before S
//   J     January of E's year
#include <QDate>
#include <QString>

inline constexpr int qvPeriod(int year, int month) { return year * 100 + month; }
inline constexpr int qvPeriodYear(int period) { return period / 100; }
inline constexpr int qvPeriodMonth(int period) { return period % 100; }
// The period months later (negative: earlier).
int qvPeriodAdd(int period, int months);
int qvPeriodOf(const QDate& date);
QDate qvPeriodFirstDay(int period);
QDate qvPeriodLastDay(int period);

struct TqvReportPeriods {
  int S = 0, E = 0, A = 0, L = 0, O = 0, P = 0, J = 0;

  static TqvReportPeriods From(int startPeriod, int endPeriod, const QDate& accDate, const QDate& voucherStartDate);
};

// "2013年第1期", then "至第3期" when only the month differs or " 至 2014年第2期" when the year does.
QString qvReportConditionText(int startPeriod, int endPeriod);
