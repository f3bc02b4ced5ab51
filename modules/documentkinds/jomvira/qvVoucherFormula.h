#pragma once
// The check of a template line's formula over X, the line's amount: X is required; only X or x,
// digits, decimal points, blanks, parentheses and + - * / may appear; and the text must be a
// well-formed arithmetic expression (unary signs allowed). A division by zero is no fault of the
// formula. Pure: no database, no script engine.
#include <QString>

bool IsValidVoucherFormula(const QString& formula);
