/*
 * Works out month boundaries on plain dates; the QDateTime versions pass their date part through
 * the same functions and put the result at midnight. An invalid date comes back as an invalid
 * result.
 */
#include "qvDateUtils.h"

QDate MonthFirstDay(const QDate& date) {
  if (!date.isValid()) return QDate();
  return QDate(date.year(), date.month(), 1);
}

QDate MonthLastDay(const QDate& date) {
  if (!date.isValid()) return QDate();
  // daysInMonth knows leap years: 10 February 2024 gives 29 February.
  return QDate(date.year(), date.month(), date.daysInMonth());
}

// addMonths cuts the day to fit, so 31 March 2023 becomes 28 February and then 1 February.
QDate PrevMonthFirstDay(const QDate& date) { return MonthFirstDay(date.addMonths(-1)); }
QDate PrevMonthLastDay(const QDate& date) { return MonthLastDay(date.addMonths(-1)); }

namespace {
QDateTime atMidnight(const QDate& d) { return d.isValid() ? QDateTime(d, QTime(0, 0)) : QDateTime(); }
}  // namespace

QDateTime MonthFirstDay(const QDateTime& date) { return atMidnight(MonthFirstDay(date.date())); }
QDateTime MonthLastDay(const QDateTime& date) { return atMidnight(MonthLastDay(date.date())); }
QDateTime PrevMonthFirstDay(const QDateTime& date) { return atMidnight(PrevMonthFirstDay(date.date())); }
QDateTime PrevMonthLastDay(const QDateTime& date) { return atMidnight(PrevMonthLastDay(date.date())); }

QString qvShortDateFormat() { return QStringLiteral("yyyy-MM-dd"); }
QString ShortDateText(const QDate& date) { return date.isValid() ? date.toString(qvShortDateFormat()) : QString(); }
