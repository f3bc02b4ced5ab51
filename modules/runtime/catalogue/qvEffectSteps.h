#pragma once
// What checking and unchecking a document does, as plain data: per bill kind an ordered chain of
// effect steps for each direction and the batch-test facts. The bill-kind catalogue holds them in
// each record; qvUpdateData interprets them. This header depends on nothing.
#include <span>

enum class TqvEffectOp {
  ClientPayAmount,       // t_comClient.FPayAmount += rows' amount per client
  ClientUnPayAmount,     // t_comClient.FUnPayAmount += ...
  ClientTotalAmount,     // t_comClient.FTotalAmount += ..., FUnPayAmount = total - paid
  CashBalance,           // t_comCash.FBalance += rows' amount per cash account
  FinishQty,             // target.targetColumn += source quantity via link
  ProductStock,          // t_comProducts.FCurStock += base quantity
  StoreBalance,          // t_Balance by the header's storehouse and the lines' products
  StoreBalanceOfTable,   // t_Balance by storehouse and product of one table's rows
  AddBatchStock,         // batch receipt of the lines into the header's storehouse
  AddBatchStockOfTable,  // batch receipt of one table's rows
  IssueBatchStock,       // batch issue (sign -1) or give-back (sign +1)
  LastPrice,             // t_comProductUnit last in (sign +1) or out (sign -1) price
  ClientPrice,           // t_comProductsPrice of the header's client
  CreateRebatePayment,   // spreads a rebate and writes its payment bill
  ClearRebateMarks,      // takes a rebate's spread off the purchase lines
  FindRebatePayment,     // reads the payment bill a rebate wrote
  DeleteRebatePayment,   // deletes that payment bill and forgets it on the rebate
};

// A step that runs only when the condition holds for the document.
enum class TqvEffectWhen {
  Always,
  OtherBillHasClient,  // the other receipt or issue books to a client (FItemTypeID not 1)
  RowTypeIn,           // the row's own FBillTypeID is 1
  RowTypeOut,          // the row's own FBillTypeID is 2
};

// Where a batch issue takes its rows and storehouse from.
enum class TqvIssueSource {
  HeaderStorehouse,  // the lines, from the header's storehouse
  LineStorehouse,    // the lines, each from its own storehouse
  HeaderRow,         // the header row itself (its own product), line id 0
};

// Which bill's rows a step reads: the document's own, or the payment bill a rebate wrote.
enum class TqvEffectRows { Document, PaymentBill };

constexpr int kEffectNoCode = -100;  // a failing step leaves the entry value as the error code

// One step. Names left null take the usual column: product FProductID, quantity FNumber,
// storehouse FStorehouseID, client FClientID, cash FCashID; the key column is FID for header
// rows and FFormID for line rows.
struct TqvEffectStep {
  TqvEffectOp op;
  int sign = 1;
  int code = kEffectNoCode;
  const char* table = nullptr;  // header table, or the one table of a single-table step
  const char* lines = nullptr;  // line table of a header-and-lines step
  const char* key = nullptr;
  const char* storehouse = nullptr;
  const char* product = nullptr;
  const char* quantity = nullptr;
  const char* amount = nullptr;
  const char* client = nullptr;
  const char* cash = nullptr;
  const char* target = nullptr;        // FinishQty: the table whose rows are completed
  const char* targetColumn = nullptr;  // FinishQty: the completion column
  const char* link = nullptr;          // FinishQty: the source column naming the target row
  TqvEffectWhen when = TqvEffectWhen::Always;
  TqvEffectRows rows = TqvEffectRows::Document;
  TqvIssueSource issueFrom = TqvIssueSource::HeaderStorehouse;
  // Batch steps of a return, whose lines are stored negative: each line moves its batch by its
  // size (quantity and amount without sign) instead of being passed over.
  bool bySize = false;
  int onlyFor[3] = {0, 0, 0};  // bill types that run the step; all 0: every type of the chain
  bool accountRequired = false;  // CashBalance: an amount that names no existing account fails the step
};

// The effect facts of one bill kind, held by its catalogue record (TqvBillKind::effects). Which
// kinds flag their products for cost recalculation is the record's stockGroup.
struct TqvEffectFacts {
  std::span<const TqvEffectStep> check;
  std::span<const TqvEffectStep> uncheck;
  bool skipsCheck = false;             // checking and unchecking do nothing, not even the checked mark
  bool costFlagHeaderProduct = false;  // the header's own product is flagged too
  int batchTestOnCheck = 0;            // direction of the batch stock test before a check, 0 none
  int batchTestOnUnCheck = 0;          // the same before an uncheck
};
