#pragma once
// The account balance sheet: per account of a code range and depth (and per accounting item
// booked on it) the opening of the range, the range's movements, the year's movements to its end
// and the closing balance, each as a debit and a credit column.
#include "qvReportPeriods.h"
#include "qvReportResult.h"
#include "qvReportRunner.h"

struct TqvAccountBalanceConditions {
  int startPeriod = 0, endPeriod = 0;
  QString codeFrom, codeTo;
  int depth = 1;
  bool itemDetail = true;
  bool unposted = true;
  bool keepNoPeriodMovement = true;
  bool keepZeroBalance = true;
  bool keepNoYearMovement = true;
  bool keepNoOpening = true;
};

// Builds into tmp_table / tmp_table2; throws TqvReportFailure at the first failing statement.
TqvReportResult qvBuildAccountBalance(TqvReportRunner& runner, const TqvAccountBalanceConditions& conditions,
                                      const TqvReportPeriods& periods, int firstYear);
// "期间:2013年第1期至第3期" of the balance sheet.
QString qvAccountBalanceCondition(int startPeriod, int endPeriod);
