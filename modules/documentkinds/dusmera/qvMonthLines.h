#pragma once
// The month's stock lines of a recalculation, read from the documents once: every line of every
// family that the balance counts or that forms or takes first-in-first-out layers goes into
// temp_monthlines (checked, in the run's month, of the run's products), with the conditions its
// readers differ in as columns. The per-product receipts, the per-storehouse sums and the
// first-in-first-out reads of the month take their lines from there. A recalculation has no
// storehouse restriction, so the per-product receipts (the global condition) read the same lines.
#include "qvCostStatements.h"

// Fills temp_monthlines for the run's month; temp_count must hold the month's products first.
void CollectMonthLines(TqvCostRun& run);
// The families' month lines of the direction that form or take layers of first-in-first-out
// products, with the columns of LineSourceSelect and FFamily (the index in StockFamilies), family
// after family in the order given, each in the order the documents gave them.
QString MonthLayerSelect(const QList<const TqvStockFamily*>& families, bool in);
// The stored cost price of the month lines the balance counts, read again once the month's prices
// are written: the balance values issues and receipts without a value of their own at it.
void RefreshMonthLineCosts(TqvCostRun& run);
// Per family and `keys` (columns of temp_monthlines): the base quantity and the value (`amount`,
// over the month line) of the lines matching `where`, as FNumber and FAmount, rounded to the six
// decimals of the work tables. The caller adds the rows of one key up (insert ... on duplicate key
// update), as when each family's sum went into the work table by a statement of its own.
QString MonthLineSums(const QString& keys, const QString& where, const QString& amount);
// The value of a month line in the balance: its own amount, or its base quantity at the stored cost price.
inline const QString kMonthLineValue = QStringLiteral("case when FIsInPrice=0 then FAmount else FBaseNumber*FCostPrice end");
