#pragma once
// Small helpers of the base-data tests: rows read back as text, the chart rows a test builds,
// and running a modal window with a test's hand on it.
#include "qvBookBuilder.h"
#include "qvDMBase.h"
#include "qvQuery.h"
#include "qvTestSql.h"
#include "qvWindowDriver.h"

#include <gtest/gtest.h>

#include <QApplication>
#include <QDeadlineTimer>
#include <QTimer>
#include <QWidget>

#include <functional>

// The rows of a query, cells joined by " ", rows by "|".
inline QString rowsSql(const QString& sql) { return SqlRows(sql, {}, nullptr, QLatin1Char(' ')).join(QLatin1Char('|')); }

// Seeds base records on the suite's account set (accounts of the chart: book().Account(...)).
inline TqvBookBuilder book() { return TqvBookBuilder(*qvDMBase->UniConnection1); }

// Readable failures for lists of texts.
inline void PrintTo(const QStringList& list, std::ostream* os) { *os << list.join(QStringLiteral(" | ")).toStdString(); }
inline void PrintTo(const QString& text, std::ostream* os) { *os << text.toStdString(); }
