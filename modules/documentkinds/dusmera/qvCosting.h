#pragma once
// The stock cost engine: the stock of a product at a date, and the pending recalculation of the
// issue lines' cost prices (monthly weighted average, first-in-first-out layers). Its one caller
// is the cost adjustment document.
#include "qvCostRun.h"
#include "qvDecimal.h"

#include <QDate>
#include <QString>
#include <functional>

class TqvConnection;

struct TqvStockAtDate {
  TqvDecimal number;  // base units
  TqvDecimal price;   // per base unit
  TqvDecimal amount;
};

struct TqvCostOptions {
  // How long a run waits for another workstation's recalculation of the same account set.
  int lockTimeoutSeconds = 30;
  TqvConnection* connection = nullptr;  // null: the shared connection
  // Called once the run has read the flags it will clear (tests change flags there).
  std::function<void()> afterFlagsRead;
};

// The stock of the product (for a first-in-first-out batch product: of that batch) in the
// storehouse at the end of the day before billDate. Runs a pending recalculation first. False
// (and zeros) when a statement failed or another recalculation held the account set too long.
bool GetStockAtDate(int storehouseId, int productId, const QDate& billDate, const QString& batchNo, const QString& kfDate,
                    TqvStockAtDate& result, const TqvCostOptions& options = {});

enum class TqvPendingCost { None = 0, Flagged = 1, All = 2 };
// What is pending and the months it spans (startDate, endDate of the condition).
TqvPendingCost FindPendingCostRange(TqvCostRun& run);
// Recalculates when something is pending; throws ECostError on a failed statement or lock.
void RunPendingCostCalc(const TqvCostOptions& options = {});
// The earliest ("min") or latest ("max") bill date over the stock documents.
QString BillDateRangeSQL(const QString& aggregate);
