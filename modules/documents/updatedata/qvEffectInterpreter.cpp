/*
 * Executes chain steps by turning a step record into a call of the matching money, stock or rebate
 * function. RunEffectChain filters by bill type through StepRunsFor, then RunEffectStep tests the
 * condition with holds() and hands over to apply(), which fills in the usual column names.
 * TqvEffectRun is shared along the chain: a rebate step leaves its payment bill ID there, so it
 * has to come before steps that work on payment bill rows. ReadChainStoreMoves applies the same
 * filters to preview stock movements. No transaction is opened here, so after a failure the caller
 * must undo what earlier steps wrote.
 */
#include "qvEffectInterpreter.h"

#include "qvBillState.h"
#include "qvEffectSql.h"
#include "qvMoneyEffects.h"
#include "qvRebates.h"
#include "qvStockEffects.h"

#include <algorithm>

namespace {
QString name(const char* value, const char* usual = "") { return QString::fromLatin1(value ? value : usual); }

// Whether the step's condition holds; false in `ok` when it could not be read.
bool holds(const TqvEffectStep& step, const TqvEffectRun& run, bool& ok) {
  // Callers must read both results: false with ok true means the step does not apply, false with
  // ok false means the condition could not be read.
  ok = true;
  switch (step.when) {
    case TqvEffectWhen::Always:
      return true;
    case TqvEffectWhen::OtherBillHasClient:
      return OtherBillHasClient(run.billId);
    case TqvEffectWhen::RowTypeIn:
    case TqvEffectWhen::RowTypeOut: {
      QString table = name(step.table);
      // A table name cannot be bound as a parameter, so it must pass the identifier check before
      // it is put into the statement.
      if (!qvEffectSql::Names({&table})) {
        ok = false;
        return false;
      }
      TqvQuery* tool = ToolQuery();
      const int n = OpenQuery(tool, QStringLiteral("SELECT IFNULL(FBillTypeID,0) AS T FROM `%1` WHERE FID = :id").arg(table),
                              {{QStringLiteral("id"), run.billId}});
      // A negative count is a failed read, unlike 0, which means the document row is missing.
      if (n < 0) {
        ok = false;
        return false;
      }
      // A missing row or a null type gives 0, which matches neither direction, so both kinds of
      // step are skipped. A stored 2 skips RowTypeIn and runs RowTypeOut.
      const int rowType = n > 0 ? tool->FieldByName(QStringLiteral("T")).AsInteger() : 0;
      return rowType == (step.when == TqvEffectWhen::RowTypeIn ? 1 : 2);
    }
  }
  // A condition outside the cases counts as not met, with ok still true.
  return false;
}

// Header-row operations select by FID, line operations by FFormID, unless the step names a key.
QString keyOf(const TqvEffectStep& step) {
  if (step.key) return name(step.key);
  // StoreBalance, AddBatchStock and IssueBatchStock fall to FID because their main table is the
  // header and the line table is passed separately.
  switch (step.op) {
    case TqvEffectOp::ProductStock:
    case TqvEffectOp::StoreBalanceOfTable:
    case TqvEffectOp::AddBatchStockOfTable:
    case TqvEffectOp::FinishQty:
    case TqvEffectOp::LastPrice:
      return QStringLiteral("FFormID");
    default:
      return QStringLiteral("FID");
  }
}

// The argument order differs between the functions: the client calls take the key before the ID,
// the cash and stock calls take it after the sign. The column names are all strings, so two
// swapped ones would still compile.
bool apply(const TqvEffectStep& s, TqvEffectRun& run) {
  // The payment bill ID is 0 until a rebate step of this run has set it.
  const int id = s.rows == TqvEffectRows::PaymentBill ? run.paymentBillId : run.billId;
  const QString table = name(s.table), lines = name(s.lines), key = keyOf(s);
  const QString store = name(s.storehouse, "FStorehouseID"), product = name(s.product, "FProductID");
  const QString qty = name(s.quantity, "FNumber"), amount = name(s.amount, "FAmount");
  const QString client = name(s.client, "FClientID"), cash = name(s.cash, "FCashID");
  switch (s.op) {
    case TqvEffectOp::ClientPayAmount: return UpdateClientPayAmount(table, key, id, s.sign, client, amount);
    case TqvEffectOp::ClientUnPayAmount: return UpdateClientUnPayAmount(table, key, id, s.sign, client, amount);
    case TqvEffectOp::ClientTotalAmount: return UpdateClientTotalAmount(table, key, id, s.sign, client, amount);
    case TqvEffectOp::CashBalance: return UpdateCashBalance(table, id, s.sign, key, cash, amount, s.accountRequired);
    case TqvEffectOp::FinishQty:
      // Target table, target column and link have no usual names, so the step must state them.
      return UpdateFinishQty(name(s.target), name(s.targetColumn), table, key, id, s.sign, qty, name(s.link));
    case TqvEffectOp::ProductStock: return UpdateProductStock(table, id, s.sign, key, product, qty);
    case TqvEffectOp::StoreBalance: return UpdateStoreBalance(table, lines, id, s.sign, store, product, key, qty);
    case TqvEffectOp::StoreBalanceOfTable: return UpdateStoreBalanceOfTable(table, id, s.sign, store, product, key, qty);
    case TqvEffectOp::AddBatchStock:
      return AddBatchStock(table, lines, id, s.sign, store, product, key, qty, amount, s.bySize);
    case TqvEffectOp::AddBatchStockOfTable: return AddBatchStockOfTable(table, id, s.sign, store, product, key, qty, amount);
    case TqvEffectOp::IssueBatchStock:
      return IssueBatchStock(run.billType, s.issueFrom, table, lines, id, s.sign, store, product, key, qty, s.bySize);
    case TqvEffectOp::LastPrice: return UpdateLastPrice(table, id, s.sign, key);
    case TqvEffectOp::ClientPrice:
      // The price column is fixed to FPrice; a step cannot override it.
      return UpdateClientPrice(table, lines, id, client, product, key, qty, QStringLiteral("FPrice"), amount);
    // This and FindRebatePayment leave the bill's ID in the run for later steps, which is why the
    // run is passed as non-const.
    case TqvEffectOp::CreateRebatePayment: return CreateRebatePayment(run.billId, run.paymentBillId);
    case TqvEffectOp::ClearRebateMarks: return ClearRebateMarks(run.billId);
    case TqvEffectOp::FindRebatePayment: return FindRebatePayment(run.billId, run.paymentBillId);
    case TqvEffectOp::DeleteRebatePayment: return DeleteRebatePayment(run.billId, run.paymentBillId, run.headerTable);
  }
  // An operation without a case fails the chain instead of silently leaving out its effect.
  return false;
}
}  // namespace

bool RunEffectStep(const TqvEffectStep& step, TqvEffectRun& run) {
  try {
    bool ok = true;
    // Returning ok covers both outcomes: true when the condition simply does not hold, false when
    // it could not be read.
    if (!holds(step, run, ok)) return ok;
    return apply(step, run);
  } catch (...) {
    return false;
  }
}

bool StepRunsFor(const TqvEffectStep& step, int billType) {
  // A first entry of 0 means no restriction, so a list must be filled from its first position.
  if (step.onlyFor[0] == 0) return true;
  return std::find(std::begin(step.onlyFor), std::end(step.onlyFor), billType) != std::end(step.onlyFor);
}

bool ReadChainStoreMoves(std::span<const TqvEffectStep> steps, const TqvEffectRun& run, TqvStoreMoves& moves) {
  try {
    for (const TqvEffectStep& s : steps) {
      // No step has run at this point, so payment bill rows cannot be previewed.
      if (s.rows != TqvEffectRows::Document || !StepRunsFor(s, run.billType)) continue;
      // Batch steps are passed over too: only the balance operations count as moves here.
      if (s.op != TqvEffectOp::StoreBalance && s.op != TqvEffectOp::StoreBalanceOfTable) continue;
      bool ok = true;
      if (!holds(s, run, ok)) {
        // An unreadable condition must fail the preview, since skipping the step would understate
        // the moves.
        if (!ok) return false;
        continue;
      }
      const QString store = name(s.storehouse, "FStorehouseID"), product = name(s.product, "FProductID");
      const QString qty = name(s.quantity, "FNumber"), key = keyOf(s);
      // Names, usual columns and key are resolved as in apply(), so the preview covers the same
      // rows the real step would write; change both together.
      const bool read = s.op == TqvEffectOp::StoreBalance
                            ? ReadStoreBalanceMoves(name(s.table), name(s.lines), run.billId, s.sign, store, product, key, qty, moves)
                            : ReadStoreBalanceMovesOfTable(name(s.table), run.billId, s.sign, store, product, key, qty, moves);
      // On failure moves may already hold entries from earlier steps and must not be used.
      if (!read) return false;
    }
    return true;
  } catch (...) {
    return false;
  }
}

bool RunEffectChain(std::span<const TqvEffectStep> steps, TqvEffectRun& run, int& errorCode) {
  for (const TqvEffectStep& step : steps) {
    if (!StepRunsFor(step, run.billType)) continue;
    if (!RunEffectStep(step, run)) {
      // A step without a code leaves errorCode untouched, so the caller needs to set a meaningful
      // value beforehand.
      if (step.code != kEffectNoCode) errorCode = step.code;
      return false;
    }
  }
  return true;
}
