/*
 * Works out which cells of a production line change after one was typed and returns them as column
 * name and value pairs, without touching a grid. The Task functions link single number, total,
 * price and amount through a quantity passed in; the Production functions link quantity, price and
 * amount directly. A null value clears a cell, while an empty list leaves the line as it is.
 */
#include "qvProductionArithmetic.h"

#include "values/qvVariantHelpers.h"

namespace {
const QString kSingle = QStringLiteral("FSingleNumber");
const QString kNumber = QStringLiteral("FNumber");
const QString kPrice = QStringLiteral("FPrice");
const QString kAmount = QStringLiteral("FAmount");

TqvDecimal dec(const QVariant& v) { return VarIsBlank(v) ? TqvDecimal() : TqvDecimal::fromVariant(v); }
bool nonZero(const QVariant& v) { return !VarIsBlank(v) && !dec(v).isZero(); }
QVariant value(const TqvDecimal& d) { return QVariant::fromValue(d); }
}  // namespace

// Single 1.5 for quantity 20 at price 2 gives total 30 and amount 60. The amount uses the rounded
// total, so it agrees with the number written.
TqvCellWrites TaskSingleTyped(const QVariant& single, const QVariant& price, const TqvDecimal& quantity,
                              const TqvLineSettings& s) {
  if (VarIsBlank(single)) return {{kAmount, QVariant()}, {kNumber, QVariant()}};
  const TqvDecimal total = (dec(single) * quantity).rounded(s.numberDecimals);
  return {{kNumber, value(total)},
          {kAmount, nonZero(price) ? value((dec(price) * total).rounded(s.amountDecimals)) : QVariant()}};
}

TqvCellWrites TaskTotalTyped(const QVariant& total, const QVariant& price, const TqvDecimal& quantity,
                             const TqvLineSettings& s) {
  if (VarIsBlank(total)) return {{kAmount, QVariant()}, {kSingle, QVariant()}};
  // A zero quantity clears the single number instead of dividing by it. Total 10 for quantity 3
  // gives 3.33, and the amount still uses the typed 10.
  const QVariant single = quantity.isZero() ? QVariant() : value((dec(total) / quantity).rounded(s.numberDecimals));
  return {{kSingle, single},
          {kAmount, nonZero(price) ? value((dec(price) * dec(total)).rounded(s.amountDecimals)) : QVariant()}};
}

TqvCellWrites TaskPriceTyped(const QVariant& price, const QVariant& total, const TqvLineSettings& s) {
  if (VarIsBlank(price) || !nonZero(total)) return {{kAmount, QVariant()}};
  return {{kAmount, value((dec(price) * dec(total)).rounded(s.amountDecimals))}};
}

TqvCellWrites TaskAmountTyped(const QVariant& amount, const QVariant& total, const QVariant& price,
                              const TqvDecimal& quantity, const TqvLineSettings& s) {
  if (VarIsBlank(amount)) return {{kPrice, QVariant()}};
  // A present total wins and the price is adjusted; the price yields a new total just when there
  // is none. Amount 60 at price 4 gives total 15, and quantity 6 then gives single 2.5.
  if (nonZero(total)) return {{kPrice, value((dec(amount) / dec(total)).rounded(s.priceDecimals))}};
  if (!nonZero(price)) return {};
  const TqvDecimal newTotal = (dec(amount) / dec(price)).rounded(s.numberDecimals);
  return {{kNumber, value(newTotal)}, {kSingle, quantity.isZero() ? QVariant() : value(newTotal / quantity)}};
}

// Keeps the single number and recomputes total and amount for the given quantity, unrounded. A
// blank price counts as 0, so the amount becomes 0 and not null.
TqvCellWrites TaskLineRescaled(const QVariant& single, const QVariant& price, const TqvDecimal& quantity) {
  if (VarIsBlank(single)) return {};
  const TqvDecimal total = dec(single) * quantity;
  return {{kNumber, value(total)}, {kAmount, value(total * dec(price))}};
}

TqvCellWrites ProductionQuantityTyped(const QVariant& quantity, const QVariant& price, const TqvLineSettings& s) {
  if (VarIsBlank(quantity) || !nonZero(price)) return {{kAmount, QVariant()}};
  return {{kAmount, value((dec(price) * dec(quantity)).rounded(s.amountDecimals))}};
}

TqvCellWrites ProductionPriceTyped(const QVariant& price, const QVariant& quantity, const TqvLineSettings& s) {
  if (VarIsBlank(price) || !nonZero(quantity)) return {{kAmount, QVariant()}};
  return {{kAmount, value((dec(price) * dec(quantity)).rounded(s.amountDecimals))}};
}

TqvCellWrites ProductionAmountTyped(const QVariant& amount, const QVariant& quantity, const QVariant& price,
                                    const TqvLineSettings& s) {
  if (VarIsBlank(amount)) return {{kPrice, QVariant()}};
  // Quantity takes precedence over price: amount 100 for quantity 3 gives price 33.33, and the
  // typed amount is not rewritten as 99.99.
  if (nonZero(quantity)) return {{kPrice, value((dec(amount) / dec(quantity)).rounded(s.priceDecimals))}};
  if (nonZero(price)) return {{kNumber, value((dec(amount) / dec(price)).rounded(s.numberDecimals))}};
  return {};
}
