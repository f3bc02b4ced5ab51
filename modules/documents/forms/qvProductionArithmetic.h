#pragma once
// The line arithmetic of the production documents, without a window: the typed value and the
// line's cells go in, the cells to write come out (a null value clears the cell). Cells are named
// by their line column: FSingleNumber (consumption per unit), FNumber, FPrice, FAmount.
//
// A production task's materials: the total consumption is the consumption per unit times the
// task's production quantity; a quantity of 0 leaves the consumption per unit blank instead of
// dividing by it. Receipts and pickings share one rule set for quantity, price and amount.
#include "qvDecimal.h"
#include "qvLineArithmetic.h"

#include <QPair>
#include <QString>
#include <QVariant>
#include <QVector>

using TqvCellWrites = QVector<QPair<QString, QVariant>>;

// A production task's material line; `quantity` is the task's production quantity.
TqvCellWrites TaskSingleTyped(const QVariant& single, const QVariant& price, const TqvDecimal& quantity,
                              const TqvLineSettings& s);
TqvCellWrites TaskTotalTyped(const QVariant& total, const QVariant& price, const TqvDecimal& quantity,
                             const TqvLineSettings& s);
TqvCellWrites TaskPriceTyped(const QVariant& price, const QVariant& total, const TqvLineSettings& s);
TqvCellWrites TaskAmountTyped(const QVariant& amount, const QVariant& total, const QVariant& price,
                              const TqvDecimal& quantity, const TqvLineSettings& s);
// A new production quantity: a line with a consumption per unit takes the total and cost amount,
// both unrounded; a line without one is left alone (no writes).
TqvCellWrites TaskLineRescaled(const QVariant& single, const QVariant& price, const TqvDecimal& quantity);

// A receipt's or picking's line: quantity, price and amount.
TqvCellWrites ProductionQuantityTyped(const QVariant& quantity, const QVariant& price, const TqvLineSettings& s);
TqvCellWrites ProductionPriceTyped(const QVariant& price, const QVariant& quantity, const TqvLineSettings& s);
TqvCellWrites ProductionAmountTyped(const QVariant& amount, const QVariant& quantity, const QVariant& price,
                                    const TqvLineSettings& s);
