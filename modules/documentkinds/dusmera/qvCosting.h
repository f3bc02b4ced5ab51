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

// The row of the set's lock table (TqvConnection::HoldNamedLock) a recalculation holds for its run.
inline const QString kCostLockName = QStringLiteral("cost");

struct TqvCostOptions {
  // How long a run waits for another workstation's recalculation of the same account set.
  int lockTimeoutSeconds = 30;
  TqvConnection* connection = nullptr;  // null: the shared connection
  // The stock query runs what recalculation is pending first; false when its caller already did.
  bool runPending = true;
  // Called once the run has read the flags it will clear (tests change flags there).
  std::function<void()> afterFlagsRead;
  // Called once the months are written, just before those flags are cleared.
  std::function<void()> beforeFlagsCleared;
};

// The stock of the product (for a first-in-first-out batch product: of that batch) in the
// storehouse at the end of the day before billDate. Runs a pending recalculation first (unless the
// options say the caller did). False (and zeros) when a statement failed, the books hold what the
// engine cannot cost, or another recalculation held the account set too long: the reason is in
// `failure` and in the daily log ("成本计算失败：" + reason).
bool GetStockAtDate(int storehouseId, int productId, const QDate& billDate, const QString& batchNo, const QString& kfDate,
                    TqvStockAtDate& result, const TqvCostOptions& options = {}, QString* failure = nullptr);
// Runs what recalculation is pending; false when it stopped, with the reason as above.
bool RunPendingCost(QString& failure, const TqvCostOptions& options = {});

enum class TqvPendingCost { None = 0, Flagged = 1, All = 2 };
// What is pending and the months it spans (startDate, endDate of the condition).
TqvPendingCost FindPendingCostRange(TqvCostRun& run);
// Recalculates when something is pending; throws ECostError on a failed statement or lock.
void RunPendingCostCalc(const TqvCostOptions& options = {});
// The earliest ("min") or latest ("max") bill date over the stock documents.
QString BillDateRangeSQL(const QString& aggregate);
