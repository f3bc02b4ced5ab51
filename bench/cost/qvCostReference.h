#pragma once
// An independent stock cost recalculation for the benchmark: read every stock line of the year
// once, one ordered pass per month and product in memory (monthly weighted average and
// first-in-first-out layers), and the prices written back in batches through the QMYSQL driver.
// It shares no code with the cost module; the two runs must price every line alike.
#include <QSqlDatabase>

// Recalculates all months of the account set (the full-run marker must be set). Throws
// std::runtime_error when a statement fails.
void RunReferenceCost(QSqlDatabase db);
