/*
 * Renders the catalogue's effect chains as text without running any step. EffectChainsText goes
 * through the bill kinds and has chain() keep the steps that StepRunsFor admits for the type;
 * EffectStepText then joins a step's condition, operation name, operands, sign and error code. The
 * usual column names repeated in args() must stay equal to those apply() in the interpreter falls
 * back to, or the text would name other columns than the ones that are written.
 */
#include "qvEffectChainText.h"

#include "catalogue/qvBillKinds.h"
#include "qvEffectInterpreter.h"

#include <QStringList>

namespace {
// A null member means the step keeps the usual name: a null quantity with usual FNumber prints
// FNumber. An empty but non-null string stays empty and does not take the usual name.
QString n(const char* value, const char* usual) { return QString::fromLatin1(value ? value : usual); }

// The operands take a different shape per operation, showing which table supplies which column.
QString args(const TqvEffectStep& s) {
  const QString table = n(s.table, ""), lines = n(s.lines, "");
  // No usual key is filled in here, so a key appears only where the step names one; otherwise the
  // interpreter's keyOf() picks FFormID or FID by operation.
  const QString key = n(s.key, "");
  const QString store = n(s.storehouse, "FStorehouseID"), product = n(s.product, "FProductID");
  const QString qty = n(s.quantity, "FNumber"), amount = n(s.amount, "FAmount");
  const QString keyText = key.isEmpty() ? QString() : QStringLiteral(", key ") + key;
  // The product column is mentioned only when it departs from FProductID, which keeps the common
  // steps short.
  const QString productText = product == QLatin1String("FProductID") ? QString() : QStringLiteral(" of ") + product;
  switch (s.op) {
    case TqvEffectOp::ClientPayAmount:
    case TqvEffectOp::ClientUnPayAmount:
    case TqvEffectOp::ClientTotalAmount:
      // The three client operations share this form because only the updated column differs, and
      // opName() tells that. The prefix marks steps whose rows belong to the payment bill, so they
      // run with its ID and not the document's.
      return (s.rows == TqvEffectRows::PaymentBill ? QStringLiteral("payment bill ") : QString()) + table + '.' + amount +
             QStringLiteral(" by ") + n(s.client, "FClientID");
    case TqvEffectOp::CashBalance:
      return table + '.' + amount + QStringLiteral(" to ") + n(s.cash, "FCashID") +
             (s.accountRequired ? QStringLiteral(", account required") : QString());
    case TqvEffectOp::FinishQty:
      // The "+=" is fixed; the direction shows in the sign that EffectStepText appends, so a step
      // with sign -1 subtracts.
      return n(s.target, "") + '.' + n(s.targetColumn, "") + QStringLiteral(" += ") + table + '.' + qty + QStringLiteral(" via ") +
             n(s.link, "") + keyText;
    case TqvEffectOp::ProductStock:
      return table + '.' + qty + productText + keyText;
    case TqvEffectOp::StoreBalance:
    case TqvEffectOp::AddBatchStock:
      // The storehouse comes from the header table and the quantity from the line table. The
      // amount is printed for the batch operation alone, since the plain balance call receives
      // none.
      return table + '.' + store + QStringLiteral(" / ") + lines + '.' + qty + productText +
             (s.op == TqvEffectOp::AddBatchStock ? QStringLiteral(", amount ") + amount : QString());
    case TqvEffectOp::StoreBalanceOfTable:
    case TqvEffectOp::AddBatchStockOfTable:
      // Here one table holds both storehouse and quantity, so no line table is printed.
      return table + '.' + store + QStringLiteral(", ") + qty + productText +
             (s.op == TqvEffectOp::AddBatchStockOfTable ? QStringLiteral(", amount ") + amount : QString()) + keyText;
    case TqvEffectOp::IssueBatchStock:
      // The issue source decides whether the storehouse is read from the header or from the line,
      // and whether the quantity is the header's own.
      switch (s.issueFrom) {
        case TqvIssueSource::HeaderStorehouse: return table + '.' + store + QStringLiteral(" / ") + lines + '.' + qty + productText;
        case TqvIssueSource::LineStorehouse: return lines + '.' + store + QStringLiteral(" / ") + lines + '.' + qty + productText;
        case TqvIssueSource::HeaderRow: return table + '.' + store + QStringLiteral(", header row ") + qty + productText;
      }
      // A source outside the three cases ends here with empty operands; without this return
      // control would fall through into the LastPrice case.
      return {};
    case TqvEffectOp::LastPrice:
      return table + keyText;
    case TqvEffectOp::ClientPrice:
      return table + '.' + n(s.client, "FClientID") + QStringLiteral(" / ") + lines;
    case TqvEffectOp::CreateRebatePayment:
    case TqvEffectOp::ClearRebateMarks:
    case TqvEffectOp::FindRebatePayment:
    case TqvEffectOp::DeleteRebatePayment:
      // Rebate steps work from the IDs in the run, so at most a table is shown. With no table,
      // sign 1 and no code, a creation step reads "CreateRebatePayment(, +1) -".
      return table;
  }
  return {};
}

// The names are those of the functions apply() calls for the same operation, so renaming one there
// means changing it here too.
QString opName(TqvEffectOp op) {
  switch (op) {
    case TqvEffectOp::ClientPayAmount: return QStringLiteral("UpdateClientPayAmount");
    case TqvEffectOp::ClientUnPayAmount: return QStringLiteral("UpdateClientUnPayAmount");
    case TqvEffectOp::ClientTotalAmount: return QStringLiteral("UpdateClientTotalAmount");
    case TqvEffectOp::CashBalance: return QStringLiteral("UpdateCashBalance");
    case TqvEffectOp::FinishQty: return QStringLiteral("UpdateFinishQty");
    case TqvEffectOp::ProductStock: return QStringLiteral("UpdateProductStock");
    case TqvEffectOp::StoreBalance: return QStringLiteral("UpdateStoreBalance");
    case TqvEffectOp::StoreBalanceOfTable: return QStringLiteral("UpdateStoreBalanceOfTable");
    case TqvEffectOp::AddBatchStock: return QStringLiteral("AddBatchStock");
    case TqvEffectOp::AddBatchStockOfTable: return QStringLiteral("AddBatchStockOfTable");
    case TqvEffectOp::IssueBatchStock: return QStringLiteral("IssueBatchStock");
    case TqvEffectOp::LastPrice: return QStringLiteral("UpdateLastPrice");
    case TqvEffectOp::ClientPrice: return QStringLiteral("UpdateClientPrice");
    case TqvEffectOp::CreateRebatePayment: return QStringLiteral("CreateRebatePayment");
    case TqvEffectOp::ClearRebateMarks: return QStringLiteral("ClearRebateMarks");
    case TqvEffectOp::FindRebatePayment: return QStringLiteral("FindRebatePayment");
    case TqvEffectOp::DeleteRebatePayment: return QStringLiteral("DeleteRebatePayment");
  }
  return {};
}

// These conditions depend on the stored document, so they are printed and not evaluated. The 1 and
// 2 are the values holds() compares with FBillTypeID.
QString condition(TqvEffectWhen when) {
  switch (when) {
    case TqvEffectWhen::Always: return {};
    case TqvEffectWhen::OtherBillHasClient: return QStringLiteral("if client: ");
    case TqvEffectWhen::RowTypeIn: return QStringLiteral("if row type 1: ");
    case TqvEffectWhen::RowTypeOut: return QStringLiteral("if row type 2: ");
  }
  return {};
}

QString chain(std::span<const TqvEffectStep> steps, int billType) {
  QStringList parts;
  for (const TqvEffectStep& s : steps)
    if (StepRunsFor(s, billType)) parts << EffectStepText(s);
  // An empty chain, or one whose steps are all restricted to other bill types, reads "-" so that
  // its line is still visible.
  return parts.isEmpty() ? QStringLiteral("-") : parts.join(QStringLiteral("; "));
}
}  // namespace

// The sign is reduced to its direction. A step with bySize and sign -1 ends its operands with ",
// by size, -1)" before the code.
QString EffectStepText(const TqvEffectStep& step) {
  return condition(step.when) + opName(step.op) + '(' + args(step) + (step.bySize ? QStringLiteral(", by size") : QString()) +
         QStringLiteral(", ") +
         (step.sign > 0 ? QStringLiteral("+1") : QStringLiteral("-1")) + QStringLiteral(") ") +
         (step.code == kEffectNoCode ? QStringLiteral("-") : QString::number(step.code));
}

QString EffectChainsText() {
  QStringList lines;
  for (const TqvBillKind& k : BillKinds()) {
    // A kind with just one chain still gets both lines, the empty one showing "-".
    if (k.effects.check.empty() && k.effects.uncheck.empty()) continue;
    // The type is filled in first and the chain text last, so nothing inside the chain text can be
    // taken for a placeholder.
    lines << QStringLiteral("%1 check: %2").arg(k.type).arg(chain(k.effects.check, k.type));
    lines << QStringLiteral("%1 uncheck: %2").arg(k.type).arg(chain(k.effects.uncheck, k.type));
  }
  return lines.join(QLatin1Char('\n')) + QLatin1Char('\n');
}
