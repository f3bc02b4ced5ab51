#pragma once
// The range of a report that may run by periods or by dates (the item detail ledger and the
// cash-flow reports): its voucher condition and its caption.
#include "qvSqlFragment.h"

#include <QDate>
#include <QString>

struct TqvReportRange {
  bool byDate = false;
  int startPeriod = 0, endPeriod = 0;  // period mode
  QDate startDate, endDate;            // date mode

  // " alias.FYear*100+alias.FPeriod between S and E" or the bound dates on alias.FDate.
  TqvSqlFragment Vouchers(const QString& alias) const;
  // The vouchers before the range.
  TqvSqlFragment Before(const QString& alias) const;
  int FirstPeriod() const;
  int LastPeriod() const;
  // "期间:" and the periods, or the dates "YYYY-MM-DD 至YYYY-MM-DD".
  QString ConditionText() const;
};
