#pragma once
// The monthly weighted average of the products that are not first-in-first-out, the price
// writes into the month's issue lines, and the month's stored balance.
#include "qvCostRun.h"

// Receipts, adjustments, price, fallback, issue prices, the first-in-first-out flow and the
// material-picking amounts of the run's month.
void CalcAverageCost(TqvCostRun& run);
// temp_Price's price into every issue line of the month (checked or not).
void WriteIssueCosts(TqvCostRun& run);
// temp_Per as the month's rows of temp_periodbalance, and the month's remaining layers.
void StoreCostMonth(TqvCostRun& run);
