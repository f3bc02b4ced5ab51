#pragma once
// Month boundaries. Results are bare dates (midnight): the time of day is dropped.
#include <QDate>
#include <QDateTime>

QDate MonthFirstDay(const QDate& date);
QDate MonthLastDay(const QDate& date);
// The first and last day of the month before the date's month (the date moved back one month, its
// day cut to the shorter month's last day).
QDate PrevMonthFirstDay(const QDate& date);
QDate PrevMonthLastDay(const QDate& date);

QDateTime MonthFirstDay(const QDateTime& date);
QDateTime MonthLastDay(const QDateTime& date);
QDateTime PrevMonthFirstDay(const QDateTime& date);
QDateTime PrevMonthLastDay(const QDateTime& date);

// The workstation's short date format, used wherever a date is shown or sent as text.
QString qvShortDateFormat();
QString ShortDateText(const QDate& date);
