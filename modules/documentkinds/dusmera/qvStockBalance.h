#pragma once
// The stock balance of a range: opening, receipts, issues and end per storehouse and product in
// temp_Per; in a recalculation the month's costs are written first (qvAverageCost.h).
#include "qvCostRun.h"

// temp_count (first-in-first-out products) and, for flagged runs, temp_Product.
void PrepareCostProducts(TqvCostRun& run);
// Table prefix, first stock date and the month whose stored balance opens the range.
void BuildCostConditions(TqvCostRun& run);
// temp_Per's opening and temp_Price's per-product opening totals (not first-in-first-out).
void LoadOpeningBalances(TqvCostRun& run);
// Whether the range opens from the period tables (else from the initial balances).
bool OpensFromPeriod(const TqvCostRun& run);
void CollectStockIn(TqvCostRun& run);
void CollectStockOut(TqvCostRun& run);
// The whole balance of the run's condition.
void BuildStockBalance(TqvCostRun& run);
