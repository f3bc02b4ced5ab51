#pragma once
// The arithmetic of a document line, without a window: a typed value and the line's cells go in,
// the cells to write (in the order written) and what becomes of the typed value come out. The
// grid handlers of the numbered document apply the outcome; tests call it directly.
//
// Letters: N quantity, P price, D discount rate (percent charged), A amount, DP/DA discounted
// price and amount, T tax rate, TP tax-inclusive price, TA total, TX tax, W/H/L dimensions, S
// their product. Values are exact decimals; results are rounded to the window's decimals where
// the line rules say so and left unrounded where they say so.
#include "qvDecimal.h"

#include <QHash>
#include <QPair>
#include <QVariant>
#include <QVector>
#include <optional>

enum class TqvLineCell { N, P, D, A, DP, DA, T, TP, TA, TX, W, H, L, S, KFDate, KFPeriod, PeriodDate };

inline size_t qHash(TqvLineCell cell, size_t seed = 0) { return ::qHash(int(cell), seed); }

struct TqvLineSettings {
  int priceDecimals = 2;
  int numberDecimals = 2;
  int amountDecimals = 2;
  bool priceIncludeTax = false;
  TqvDecimal formDiscountRate;  // the document's own rate, 0 when it has none
  int widthHeightLength = 0;    // 1: dimensions give the quantity, 2: the price
};

using TqvLineValues = QHash<TqvLineCell, QVariant>;

// What becomes of the typed value: kept as typed, emptied (an empty text), set to null, or
// replaced by `typed` of the outcome (a blank rate becomes 0).
enum class TqvTypedFate { Kept, Emptied, Null, Replaced };

struct TqvLineOutcome {
  TqvTypedFate fate = TqvTypedFate::Kept;
  QVariant typed;  // the value to store when Replaced
  QVector<QPair<TqvLineCell, QVariant>> writes;
  // Dimensions and area: the column (N or P) whose handler runs next, with this value.
  std::optional<TqvLineCell> follow;
  QVariant followValue;
};

// The handler of `column` for a typed value on a line whose product name is blank or not.
TqvLineOutcome LineValueTyped(TqvLineCell column, const QVariant& typed, const TqvLineValues& line, bool hasProduct,
                              const TqvLineSettings& settings);

// A date cell's value (a date, a date-time or "yyyy-MM-dd" text); invalid when blank or unreadable.
QDate LineDate(const QVariant& value);
