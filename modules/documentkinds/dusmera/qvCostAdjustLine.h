#pragma once
// The line arithmetic of the cost adjustment: quantity N and the value before B are given by the
// stock; the user enters the adjustment, the new price or the new amount and the other two follow.
// Nothing is rounded here.
#include "qvDecimal.h"

struct TqvCostAdjustLine {
  TqvDecimal number;         // N
  TqvDecimal amountBefore;   // B
  TqvDecimal adjustAmount;   // A
  TqvDecimal price;          // P, after the adjustment
  TqvDecimal amount;         // M, after the adjustment
};

void EnterAdjustAmount(TqvCostAdjustLine& line, const TqvDecimal& adjust);
void EnterAdjustedPrice(TqvCostAdjustLine& line, const TqvDecimal& price);
void EnterAdjustedAmount(TqvCostAdjustLine& line, const TqvDecimal& amount);
