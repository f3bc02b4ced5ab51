#pragma once
// An account's direction as every part of the books counts it (posting, closing, the openings,
// the trial balance): FDC −1 (or below) is credit-natured, anything else, also an empty or 0
// direction, is debit-natured.
#include <QString>
#include <QVariant>

// The direction of the t_voucheraccount row named by `alias`, as an SQL expression: 1 or -1.
QString AccountDirectionSql(const QString& alias);

// The same direction of a FDC value read from a row: 1 or -1.
int AccountDirection(const QVariant& fdc);
