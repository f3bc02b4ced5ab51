#pragma once
// Plain statements and single values on the suite's account set, for fixtures and checks. They run
// on the shared connection of qvDMBase (so at the second workstation inside AtSecond, and inside
// the test's transaction when it holds one) or on the connection given. Values are bound to
// ":name" markers. A statement that fails fails the test with its text and the server's message,
// and throws EDatabaseError so that nothing runs on after it.
#include "qvConnection.h"
#include "qvDecimal.h"
#include "qvSqlText.h"

#include <QString>
#include <QStringList>
#include <QVariant>

void SqlExec(const QString& sql, const TqvParams& params = {}, TqvConnection* connection = nullptr);
// The first column of the first row; a null variant when there is no row.
QVariant SqlValue(const QString& sql, const TqvParams& params = {}, TqvConnection* connection = nullptr);
// The same read as text ("" for no row or null) and as a number (a count; 0 for none).
QString SqlText(const QString& sql, const TqvParams& params = {}, TqvConnection* connection = nullptr);
int SqlCount(const QString& sql, const TqvParams& params = {}, TqvConnection* connection = nullptr);
// Every row as text, in the statement's order: its cells as the dataset gives them (null as ""),
// joined with `separator`.
QStringList SqlRows(const QString& sql, const TqvParams& params = {}, TqvConnection* connection = nullptr,
                    QChar separator = QLatin1Char('|'));
