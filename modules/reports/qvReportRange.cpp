/*
 * Each condition has a date form and a period form, chosen by one flag. Dates are bound as
 * parameters, while periods are integers written into the text.
 */
#include "qvReportRange.h"

#include "qvReportPeriods.h"

TqvSqlFragment TqvReportRange::Vouchers(const QString& alias) const {
  if (byDate)
    return TqvSqlFragment(QStringLiteral(" %1.FDate>=").arg(alias)) + qvBind(startDate) + TqvSqlFragment(QStringLiteral(" and %1.FDate<=").arg(alias)) +
           qvBind(endDate);
  return QStringLiteral(" %1.FYear*100+%1.FPeriod between %2 and %3").arg(alias).arg(startPeriod).arg(endPeriod);
}

// Strictly less, where the range itself includes its start, so no voucher counts in both.
TqvSqlFragment TqvReportRange::Before(const QString& alias) const {
  if (byDate) return TqvSqlFragment(QStringLiteral(" %1.FDate<").arg(alias)) + qvBind(startDate);
  return QStringLiteral(" %1.FYear*100+%1.FPeriod<%2").arg(alias).arg(startPeriod);
}

// In date mode this is the whole month holding the start date, which may begin earlier than the
// range.
int TqvReportRange::FirstPeriod() const { return byDate ? qvPeriodOf(startDate) : startPeriod; }
int TqvReportRange::LastPeriod() const { return byDate ? qvPeriodOf(endDate) : endPeriod; }

QString TqvReportRange::ConditionText() const {
  if (byDate) return startDate.toString(Qt::ISODate) + QStringLiteral(" 至") + endDate.toString(Qt::ISODate);
  return QStringLiteral("期间:") + qvReportConditionText(startPeriod, endPeriod);
}
