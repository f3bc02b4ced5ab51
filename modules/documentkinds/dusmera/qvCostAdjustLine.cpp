/*
 * Keeps the line at M = B + A and, with stock, M = P * N, whichever of the three values is
 * entered. With N = 10 and B = 50, entering A = 5, P = 5.5 or M = 55 gives the same line.
 */
#include "qvCostAdjustLine.h"

void EnterAdjustAmount(TqvCostAdjustLine& l, const TqvDecimal& adjust) {
  l.adjustAmount = adjust;
  if (l.number.isZero()) {
    // Without stock the adjustment is the whole amount; the price stays as it was.
    l.amount = adjust;
    l.number = TqvDecimal();
    return;
  }
  l.amount = l.amountBefore + adjust;
  l.price = l.amount / l.number;
}

void EnterAdjustedPrice(TqvCostAdjustLine& l, const TqvDecimal& price) {
  l.price = price;
  if (l.number.isZero()) {
    l.adjustAmount = TqvDecimal();
    l.amount = TqvDecimal();
    return;
  }
  l.amount = price * l.number;
  l.adjustAmount = l.amount - l.amountBefore;
}

void EnterAdjustedAmount(TqvCostAdjustLine& l, const TqvDecimal& amount) {
  l.amount = amount;
  l.adjustAmount = amount - l.amountBefore;
  if (!l.number.isZero()) l.price = amount / l.number;
}
