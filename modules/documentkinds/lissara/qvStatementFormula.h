#pragma once
// The statement formula language: ACCT terms take account balances of the statement's period
// through a balance source, SUM terms add cells of the value column being computed. Pure: no
// widget, no database.
//
// A formula is a run of terms, operator + name + "(" + arguments + ")"; the first term gets "="
// (add). Blanks end a term. ACCT needs exactly seven arguments (else the whole cell is empty); a
// SUM counts only as the first term. A whole column is computed at once, every SUM reading the
// values of the same computation wherever its rows lie; a cell never adds itself, a row outside
// the column counts 0, and the cells of a reference cycle stay empty.
#include "qvDecimal.h"

#include <QString>
#include <QStringList>

#include <optional>
#include <vector>

// Which column of a statement side a formula feeds: 1 the year column (年初数 / 本年累计数),
// 2 the period column (期末数 / 本月数).
enum class TqvAmountColumn { Year = 1, Period = 2 };

// The amounts ACCT takes. Nothing (std::nullopt) when the term contributes nothing: a failed
// read, or a kind the statement does not know.
class TqvBalanceSource {
public:
  virtual ~TqvBalanceSource() = default;
  // account: a number or from:to, quotes removed; kind: unquoted and upper-cased.
  virtual std::optional<TqvDecimal> Acct(const QString& account, const QString& kind, TqvAmountColumn column) = 0;
};

// Splits at the separator: leading blanks (any character up to the space) skipped; a token in
// double quotes runs to the closing quote ("" inside is one quote), another to the separator or
// the next blank; a separator that is the text's last character adds an empty token.
QStringList qvSplitFormulaText(const QString& text, QChar separator);

// The general number format of the cells: at most 15 significant digits, '.' as the decimal
// separator, no grouping; exponent form ("1.5E16", "1E-6") outside 1E-5 <= |v| < 1E15.
QString qvFormatGeneral(const TqvDecimal& value);

struct TqvColumnResult {
  std::vector<QString> cells;  // one text per row; "" for 0 and for empty cells
  std::vector<int> cycleRows;  // 1-based rows left empty by a reference cycle
};

// Computes every cell of one value column from the formulas of its rows (row n = formulas[n-1]).
TqvColumnResult qvComputeColumn(const QStringList& formulas, TqvAmountColumn column, TqvBalanceSource& source);
