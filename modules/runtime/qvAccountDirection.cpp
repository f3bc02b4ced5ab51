/*
 * Gives an account's direction as 1 or -1, by the same rule in SQL and in C++.
 */
#include "qvAccountDirection.h"

QString AccountDirectionSql(const QString& alias) { return QStringLiteral("IF(IFNULL(%1.FDC,1)<0,-1,1)").arg(alias); }

int AccountDirection(const QVariant& fdc) { return !fdc.isNull() && fdc.toInt() < 0 ? -1 : 1; }
