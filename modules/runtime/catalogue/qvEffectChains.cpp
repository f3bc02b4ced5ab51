// The check and uncheck chains of every bill kind, as data. A step names its operation, sign,
// error code, tables and the columns that differ from the usual ones (qvEffectSteps.h).
#include "qvEffectChains.h"

#include "qvBillType.h"

namespace {
using Op = TqvEffectOp;
using When = TqvEffectWhen;
using Rows = TqvEffectRows;
using Src = TqvIssueSource;
namespace T = qvBillType;
// Marks a step that has no error code of its own. Every CashBalance step carries it except the one
// in the finished-goods check, which reports 10, and so do the price and rebate steps. Codes are
// not unique within a chain: in kSaleOutCheck both StoreBalance and IssueBatchStock use 4, so a
// reported 4 does not tell which of the two stopped the check.
constexpr int none = kEffectNoCode;

// 3001 purchase order
constexpr TqvEffectStep kPurOrderCheck[] = {
    {.op = Op::ClientPayAmount, .sign = 1, .code = 1, .table = "t_PurOrderForm", .amount = "FPayAmount"},
    {.op = Op::ClientUnPayAmount, .sign = -1, .code = 6, .table = "t_PurOrderForm", .amount = "FPayAmount"},
    {.op = Op::CashBalance, .sign = -1, .code = none, .table = "t_PurOrderForm", .amount = "FPayAmount"},
    {.op = Op::FinishQty, .sign = 1, .code = 5, .table = "t_purorderlist", .target = "t_SaleOrderList",
     .targetColumn = "FPurOrderFinishNumber", .link = "FFromOrderListID"},
};
// Undoes kPurOrderCheck step by step: same operations, tables and columns, opposite signs. With
// FPayAmount 500 the check moves the client's paid amount by +500, the unpaid amount by -500 and
// cash by -500; this chain moves them by -500, +500 and +500. An order line of 10 linked through
// FFromOrderListID takes its 10 back out of FPurOrderFinishNumber. A step added to one chain needs
// its opposite in the other, or each check and uncheck round leaves a remainder.
constexpr TqvEffectStep kPurOrderUnCheck[] = {
    {.op = Op::ClientPayAmount, .sign = -1, .code = 11, .table = "t_PurOrderForm", .amount = "FPayAmount"},
    {.op = Op::ClientUnPayAmount, .sign = 1, .code = 16, .table = "t_PurOrderForm", .amount = "FPayAmount"},
    {.op = Op::CashBalance, .sign = 1, .code = none, .table = "t_PurOrderForm", .amount = "FPayAmount"},
    {.op = Op::FinishQty, .sign = -1, .code = 5, .table = "t_purorderlist", .target = "t_SaleOrderList",
     .targetColumn = "FPurOrderFinishNumber", .link = "FFromOrderListID"},
};

// 3002 purchase, 3015 purchase return: the purchase receives its batches, the return (stored
// negative) issues the batches it names by size, so that batch totals follow the storehouse stock.
constexpr TqvEffectStep kPurchaseCheck[] = {
    {.op = Op::ClientPayAmount, .sign = 1, .code = 1, .table = "t_PurForm", .amount = "FPayAmount"},
    {.op = Op::ClientTotalAmount, .sign = 1, .code = 2, .table = "t_PurForm", .amount = "FAmount"},
    {.op = Op::ProductStock, .sign = 1, .code = 3, .table = "t_PurList"},
    {.op = Op::StoreBalance, .sign = 1, .code = 4, .table = "t_PurForm", .lines = "t_PurList"},
    {.op = Op::AddBatchStock, .sign = 1, .code = 14, .table = "t_PurForm", .lines = "t_PurList", .amount = "FTobeDiscountAmount",
     .onlyFor = {T::InPurchase}},
    {.op = Op::IssueBatchStock, .sign = -1, .code = 4, .table = "t_PurForm", .lines = "t_PurList", .bySize = true,
     .onlyFor = {T::PurReturn}},
    {.op = Op::FinishQty, .sign = 1, .code = 5, .table = "t_PurList", .target = "t_PurOrderList",
     .targetColumn = "FFinishNumber", .link = "FFromOrderListID", .onlyFor = {T::InPurchase}},
    {.op = Op::LastPrice, .sign = 1, .code = none, .table = "t_PurList", .onlyFor = {T::InPurchase}},
    {.op = Op::CashBalance, .sign = -1, .code = none, .table = "t_PurForm", .amount = "FPayAmount"},
};
// Serves both the purchase and its return, with onlyFor choosing the steps that differ. Steps
// without onlyFor rely on the stored sign: a purchase line of 5 gives ProductStock -1 x 5 = -5,
// while a return line stored as -5 gives +5, so the returned goods come back into stock. LastPrice
// has no counterpart here, so unchecking does not reverse what the price step did.
constexpr TqvEffectStep kPurchaseUnCheck[] = {
    {.op = Op::ClientPayAmount, .sign = -1, .code = 11, .table = "t_PurForm", .amount = "FPayAmount"},
    {.op = Op::ClientTotalAmount, .sign = -1, .code = 12, .table = "t_PurForm", .amount = "FAmount"},
    {.op = Op::ProductStock, .sign = -1, .code = 13, .table = "t_PurList"},
    {.op = Op::StoreBalance, .sign = -1, .code = 14, .table = "t_PurForm", .lines = "t_PurList"},
    {.op = Op::AddBatchStock, .sign = -1, .code = 14, .table = "t_PurForm", .lines = "t_PurList", .amount = "FTobeDiscountAmount",
     .onlyFor = {T::InPurchase}},
    {.op = Op::IssueBatchStock, .sign = 1, .code = 4, .table = "t_PurForm", .lines = "t_PurList", .bySize = true,
     .onlyFor = {T::PurReturn}},
    // Only the purchase: the return's check never added to the order, so its uncheck must not take away.
    {.op = Op::FinishQty, .sign = -1, .code = 15, .table = "t_PurList", .target = "t_PurOrderList",
     .targetColumn = "FFinishNumber", .link = "FFromOrderListID", .onlyFor = {T::InPurchase}},
    {.op = Op::CashBalance, .sign = 1, .code = none, .table = "t_PurForm", .amount = "FPayAmount"},
};

// 3003 sales order
constexpr TqvEffectStep kSaleOrderCheck[] = {
    {.op = Op::ClientPayAmount, .sign = 1, .code = 1, .table = "t_SaleOrderForm", .amount = "FReceiveAmount"},
    {.op = Op::ClientUnPayAmount, .sign = -1, .code = 6, .table = "t_SaleOrderForm", .amount = "FReceiveAmount"},
    {.op = Op::CashBalance, .sign = 1, .code = none, .table = "t_SaleOrderForm", .amount = "FReceiveAmount"},
};
// Money only: a sales order moves no stock, so just the received prepayment is taken back. With
// FReceiveAmount 200 the client's paid amount falls by 200, the unpaid amount rises by 200 and
// cash falls by 200. The cash sign is the opposite of the purchase order's, because here checking
// brings money in.
constexpr TqvEffectStep kSaleOrderUnCheck[] = {
    {.op = Op::ClientPayAmount, .sign = -1, .code = 11, .table = "t_SaleOrderForm", .amount = "FReceiveAmount"},
    {.op = Op::ClientUnPayAmount, .sign = 1, .code = 16, .table = "t_SaleOrderForm", .amount = "FReceiveAmount"},
    {.op = Op::CashBalance, .sign = -1, .code = none, .table = "t_SaleOrderForm", .amount = "FReceiveAmount"},
};

// 3004 sales out, 3016 sales return: the sale issues its batches, the return (stored negative)
// receives into the batches it names by size.
constexpr TqvEffectStep kSaleOutCheck[] = {
    {.op = Op::ClientPayAmount, .sign = 1, .code = 1, .table = "t_SaleOutForm", .amount = "FReceiveAmount"},
    {.op = Op::ClientTotalAmount, .sign = 1, .code = 2, .table = "t_SaleOutForm", .amount = "FAmount"},
    {.op = Op::ProductStock, .sign = -1, .code = 3, .table = "t_SaleOutList"},
    {.op = Op::StoreBalance, .sign = -1, .code = 4, .table = "t_SaleOutForm", .lines = "t_SaleOutList"},
    {.op = Op::IssueBatchStock, .sign = -1, .code = 4, .table = "t_SaleOutForm", .lines = "t_SaleOutList", .onlyFor = {T::SaleOut}},
    {.op = Op::AddBatchStock, .sign = 1, .code = 14, .table = "t_SaleOutForm", .lines = "t_SaleOutList",
     .amount = "FTobeDiscountAmount", .bySize = true, .onlyFor = {T::SaleReturn}},
    {.op = Op::FinishQty, .sign = 1, .code = 5, .table = "t_SaleOutList", .target = "t_SaleOrderList",
     .targetColumn = "FFinishNumber", .link = "FFromOrderListID"},
    {.op = Op::LastPrice, .sign = -1, .code = none, .table = "t_SaleOutList", .onlyFor = {T::SaleOut}},
    {.op = Op::ClientPrice, .sign = 1, .code = none, .table = "t_SaleOutForm", .lines = "t_SaleOutList", .onlyFor = {T::SaleOut}},
    {.op = Op::CashBalance, .sign = 1, .code = none, .table = "t_SaleOutForm", .amount = "FReceiveAmount"},
};
// Shared by the sale and its return. A sale line of 5 puts 5 back into stock (+1 x 5); a return
// line stored as -5 takes 5 out again (+1 x -5). Unlike in the purchase chains, FinishQty has no
// onlyFor, so a return linked to an order line counts on both sides: its check lowers
// FFinishNumber by 5 and this uncheck raises it by 5. LastPrice and ClientPrice are not reversed.
// The batch steps must keep the same onlyFor as in the check, or one kind would undo a batch
// movement it never made.
constexpr TqvEffectStep kSaleOutUnCheck[] = {
    {.op = Op::ClientPayAmount, .sign = -1, .code = 11, .table = "t_SaleOutForm", .amount = "FReceiveAmount"},
    {.op = Op::ClientTotalAmount, .sign = -1, .code = 12, .table = "t_SaleOutForm", .amount = "FAmount"},
    {.op = Op::ProductStock, .sign = 1, .code = 13, .table = "t_SaleOutList"},
    {.op = Op::StoreBalance, .sign = 1, .code = 14, .table = "t_SaleOutForm", .lines = "t_SaleOutList"},
    {.op = Op::FinishQty, .sign = -1, .code = 15, .table = "t_SaleOutList", .target = "t_SaleOrderList",
     .targetColumn = "FFinishNumber", .link = "FFromOrderListID"},
    {.op = Op::CashBalance, .sign = -1, .code = none, .table = "t_SaleOutForm", .amount = "FReceiveAmount"},
    {.op = Op::IssueBatchStock, .sign = 1, .code = 4, .table = "t_SaleOutForm", .lines = "t_SaleOutList", .onlyFor = {T::SaleOut}},
    {.op = Op::AddBatchStock, .sign = -1, .code = 14, .table = "t_SaleOutForm", .lines = "t_SaleOutList",
     .amount = "FTobeDiscountAmount", .bySize = true, .onlyFor = {T::SaleReturn}},
};

// 3005 retail: cash and bank parts go to the one FCashID
constexpr TqvEffectStep kRetailCheck[] = {
    {.op = Op::ClientPayAmount, .sign = 1, .code = 1, .table = "t_SaleOutForm", .amount = "FReceiveAmount"},
    {.op = Op::ClientTotalAmount, .sign = 1, .code = 2, .table = "t_SaleOutForm", .amount = "FAmount"},
    {.op = Op::ProductStock, .sign = -1, .code = 3, .table = "t_SaleOutList"},
    {.op = Op::StoreBalance, .sign = -1, .code = 4, .table = "t_SaleOutForm", .lines = "t_SaleOutList"},
    {.op = Op::ClientPrice, .sign = 1, .code = none, .table = "t_SaleOutForm", .lines = "t_SaleOutList"},
    {.op = Op::CashBalance, .sign = 1, .code = none, .table = "t_SaleOutForm", .amount = "FPosCashAmount"},
    {.op = Op::CashBalance, .sign = 1, .code = none, .table = "t_SaleOutForm", .amount = "FPosBankAmount"},
    {.op = Op::IssueBatchStock, .sign = -1, .code = 4, .table = "t_SaleOutForm", .lines = "t_SaleOutList"},
};
// No onlyFor is needed, since the chain belongs to one bill kind. The client's side uses
// FReceiveAmount, while cash is taken back in two steps, one for each part: a bill paid with 60 in
// cash and 40 by bank takes 60 and then 40 out of the account. Both cash steps must stay, each
// matching its partner in the check, or the account keeps one of the parts. ClientPrice is not
// reversed.
constexpr TqvEffectStep kRetailUnCheck[] = {
    {.op = Op::ClientPayAmount, .sign = -1, .code = 11, .table = "t_SaleOutForm", .amount = "FReceiveAmount"},
    {.op = Op::ClientTotalAmount, .sign = -1, .code = 12, .table = "t_SaleOutForm", .amount = "FAmount"},
    {.op = Op::ProductStock, .sign = 1, .code = 13, .table = "t_SaleOutList"},
    {.op = Op::StoreBalance, .sign = 1, .code = 14, .table = "t_SaleOutForm", .lines = "t_SaleOutList"},
    {.op = Op::CashBalance, .sign = -1, .code = none, .table = "t_SaleOutForm", .amount = "FPosCashAmount"},
    {.op = Op::CashBalance, .sign = -1, .code = none, .table = "t_SaleOutForm", .amount = "FPosBankAmount"},
    {.op = Op::IssueBatchStock, .sign = 1, .code = 4, .table = "t_SaleOutForm", .lines = "t_SaleOutList"},
};

// 3006 consignment sale: the customer and the supplier side
constexpr TqvEffectStep kConsignmentCheck[] = {
    {.op = Op::ClientPayAmount, .sign = 1, .code = 1, .table = "t_SaleForForm", .amount = "FReceiveAmount", .client = "FCustomerID"},
    {.op = Op::ClientTotalAmount, .sign = 1, .code = 2, .table = "t_SaleForForm", .amount = "FAmount", .client = "FCustomerID"},
    {.op = Op::CashBalance, .sign = 1, .code = none, .table = "t_SaleForForm", .amount = "FReceiveAmount"},
    {.op = Op::ClientPayAmount, .sign = 1, .code = 1, .table = "t_SaleForForm", .amount = "FPayAmount", .client = "FSupplierID"},
    {.op = Op::ClientTotalAmount, .sign = 1, .code = 2, .table = "t_SaleForForm", .amount = "FPayTobeAmount", .client = "FSupplierID"},
    {.op = Op::LastPrice, .sign = -1, .code = none, .table = "T_SaleForList"},
    {.op = Op::ClientPrice, .sign = 1, .code = none, .table = "t_SaleForForm", .lines = "T_SaleForList", .client = "FCustomerID"},
    {.op = Op::CashBalance, .sign = -1, .code = none, .table = "t_SaleForForm", .amount = "FPayAmount"},
};
// One header row holds two parties, so each client step names its client column: FCustomerID goes
// with FReceiveAmount and FAmount, FSupplierID with FPayAmount and FPayTobeAmount. Mixing the
// pairs would book one party's money on the other. With 300 received and 200 paid, the check moves
// cash by +300 and -200, and this chain by -300 and +200. No step touches stock or batches, and
// the two price steps of the check have no opposite here.
constexpr TqvEffectStep kConsignmentUnCheck[] = {
    {.op = Op::ClientPayAmount, .sign = -1, .code = 11, .table = "t_SaleForForm", .amount = "FReceiveAmount", .client = "FCustomerID"},
    {.op = Op::ClientTotalAmount, .sign = -1, .code = 12, .table = "t_SaleForForm", .amount = "FAmount", .client = "FCustomerID"},
    {.op = Op::CashBalance, .sign = -1, .code = none, .table = "t_SaleForForm", .amount = "FReceiveAmount"},
    {.op = Op::ClientPayAmount, .sign = -1, .code = 11, .table = "t_SaleForForm", .amount = "FPayAmount", .client = "FSupplierID"},
    {.op = Op::ClientTotalAmount, .sign = -1, .code = 12, .table = "t_SaleForForm", .amount = "FPayTobeAmount", .client = "FSupplierID"},
    {.op = Op::CashBalance, .sign = 1, .code = none, .table = "t_SaleForForm", .amount = "FPayAmount"},
};

// 3007, 3013 receipts; 3008, 3012 payments; 3041 sale receipt; 3042 purchase payment
constexpr TqvEffectStep kReceivePayCheck[] = {
    {.op = Op::ClientPayAmount, .sign = 1, .code = 1, .table = "t_ReceivePayForm", .amount = "FAmount"},
    {.op = Op::ClientUnPayAmount, .sign = -1, .code = 6, .table = "t_ReceivePayForm", .amount = "FAmount"},
    {.op = Op::CashBalance, .sign = 1, .code = none, .table = "t_ReceivePayForm", .amount = "FAmount", .onlyFor = {T::CustomerReceive, T::ReceiveDetail}},
    {.op = Op::CashBalance, .sign = -1, .code = none, .table = "t_ReceivePayForm", .amount = "FAmount", .onlyFor = {T::SupplierPay, T::PayDetail}},
    {.op = Op::FinishQty, .sign = 1, .code = 5, .table = "t_receivepayList", .quantity = "FAmount", .target = "t_SaleOutForm",
     .targetColumn = "FFinishAmount", .link = "FFromBillID", .onlyFor = {T::CustomerReceive, T::ReceiveDetail, T::Receive}},
    {.op = Op::FinishQty, .sign = 1, .code = 5, .table = "t_receivepayList", .quantity = "FAmount", .target = "t_PurForm",
     .targetColumn = "FFinishAmount", .link = "FFromBillID", .onlyFor = {T::SupplierPay, T::PayDetail, T::Pay}},
};
// The client steps run for every kind using this chain; onlyFor then splits receipts from
// payments. Unchecking a customer receipt of 100 takes 100 out of cash and lowers FFinishAmount on
// the sale bills its lines name through FFromBillID; a supplier payment of 100 puts 100 back and
// lowers it on the purchase bills. T::Receive and T::Pay appear only in the FinishQty lists, so
// those two kinds move no cash here. FinishQty adds up money rather than pieces, hence quantity
// FAmount.
constexpr TqvEffectStep kReceivePayUnCheck[] = {
    {.op = Op::ClientPayAmount, .sign = -1, .code = 11, .table = "t_ReceivePayForm", .amount = "FAmount"},
    {.op = Op::ClientUnPayAmount, .sign = 1, .code = 16, .table = "t_ReceivePayForm", .amount = "FAmount"},
    {.op = Op::CashBalance, .sign = -1, .code = none, .table = "t_ReceivePayForm", .amount = "FAmount", .onlyFor = {T::CustomerReceive, T::ReceiveDetail}},
    {.op = Op::CashBalance, .sign = 1, .code = none, .table = "t_ReceivePayForm", .amount = "FAmount", .onlyFor = {T::SupplierPay, T::PayDetail}},
    {.op = Op::FinishQty, .sign = -1, .code = 5, .table = "t_receivepayList", .quantity = "FAmount", .target = "t_SaleOutForm",
     .targetColumn = "FFinishAmount", .link = "FFromBillID", .onlyFor = {T::CustomerReceive, T::ReceiveDetail, T::Receive}},
    {.op = Op::FinishQty, .sign = -1, .code = 5, .table = "t_receivepayList", .quantity = "FAmount", .target = "t_PurForm",
     .targetColumn = "FFinishAmount", .link = "FFromBillID", .onlyFor = {T::SupplierPay, T::PayDetail, T::Pay}},
};

// 3010 fee
constexpr TqvEffectStep kFeeCheck[] = {
    {.op = Op::CashBalance, .sign = -1, .code = none, .table = "t_FeeForm", .amount = "FAmount"},
};
// Puts the fee back into cash: a fee of 30 moves the account by -30 when checked and by +30 here.
// No client or stock step takes part.
constexpr TqvEffectStep kFeeUnCheck[] = {
    {.op = Op::CashBalance, .sign = 1, .code = none, .table = "t_FeeForm", .amount = "FAmount"},
};

// 3011 inventory count: gains received, losses issued
constexpr TqvEffectStep kInventoryCheck[] = {
    {.op = Op::ProductStock, .sign = 1, .code = 3, .table = "t_inventorylist", .quantity = "FInGainNumber"},
    {.op = Op::StoreBalance, .sign = 1, .code = 4, .table = "t_inventoryform", .lines = "t_inventorylist", .quantity = "FInGainNumber"},
    {.op = Op::ProductStock, .sign = -1, .code = 3, .table = "t_inventorylist", .quantity = "FOutLossNumber"},
    {.op = Op::StoreBalance, .sign = -1, .code = 4, .table = "t_inventoryform", .lines = "t_inventorylist", .quantity = "FOutLossNumber"},
    {.op = Op::AddBatchStock, .sign = 1, .code = 14, .table = "t_inventoryform", .lines = "t_inventorylist",
     .quantity = "FInGainNumber", .amount = "FAmount"},
    {.op = Op::IssueBatchStock, .sign = -1, .code = 4, .table = "t_inventoryform", .lines = "t_inventorylist", .quantity = "FOutLossNumber"},
};
// Gains and losses sit in separate columns of the same lines, so each stock operation appears
// twice, once per column with its own sign. A line with FInGainNumber 3 added 3 on checking and
// loses 3 here; a line with FOutLossNumber 2 lost 2 and gets 2 back. Batches follow the same
// split: gains are undone through AddBatchStock and losses through IssueBatchStock. Both
// ProductStock steps report 13, so that code does not tell which column was being worked on.
constexpr TqvEffectStep kInventoryUnCheck[] = {
    {.op = Op::ProductStock, .sign = -1, .code = 13, .table = "t_inventorylist", .quantity = "FInGainNumber"},
    {.op = Op::StoreBalance, .sign = -1, .code = 14, .table = "t_inventoryform", .lines = "t_inventorylist", .quantity = "FInGainNumber"},
    {.op = Op::ProductStock, .sign = 1, .code = 13, .table = "t_inventorylist", .quantity = "FOutLossNumber"},
    {.op = Op::StoreBalance, .sign = 1, .code = 14, .table = "t_inventoryform", .lines = "t_inventorylist", .quantity = "FOutLossNumber"},
    {.op = Op::AddBatchStock, .sign = -1, .code = 14, .table = "t_inventoryform", .lines = "t_inventorylist",
     .quantity = "FInGainNumber", .amount = "FAmount"},
    {.op = Op::IssueBatchStock, .sign = 1, .code = 4, .table = "t_inventoryform", .lines = "t_inventorylist", .quantity = "FOutLossNumber"},
};

// 3014 income and expense, 3028 income, 3029 expense: the row's own FBillTypeID picks the cash sign
constexpr TqvEffectStep kAccountCheck[] = {
    {.op = Op::ClientPayAmount, .sign = 1, .code = 1, .table = "t_Account", .amount = "FAmount"},
    {.op = Op::ClientUnPayAmount, .sign = -1, .code = 6, .table = "t_Account", .amount = "FAmount"},
    {.op = Op::CashBalance, .sign = 1, .code = none, .table = "t_Account", .amount = "FAmount", .when = When::RowTypeIn},
    {.op = Op::CashBalance, .sign = -1, .code = none, .table = "t_Account", .amount = "FAmount", .when = When::RowTypeOut},
};
// The cash direction is decided by the row rather than by the bill kind, because 3014 can hold
// both income and expense. Exactly as in the check, two CashBalance steps carry opposite signs and
// opposite conditions: for an expense row of 80 RowTypeOut applies and returns 80 to cash, while
// the RowTypeIn step is passed over. The when values must stay paired with the same columns in
// both chains, since only the sign may change.
constexpr TqvEffectStep kAccountUnCheck[] = {
    {.op = Op::ClientPayAmount, .sign = -1, .code = 11, .table = "t_Account", .amount = "FAmount"},
    {.op = Op::ClientUnPayAmount, .sign = 1, .code = 11, .table = "t_Account", .amount = "FAmount"},
    {.op = Op::CashBalance, .sign = -1, .code = none, .table = "t_Account", .amount = "FAmount", .when = When::RowTypeIn},
    {.op = Op::CashBalance, .sign = 1, .code = none, .table = "t_Account", .amount = "FAmount", .when = When::RowTypeOut},
};

// 3017 rebate: the client steps run on the payment bill it wrote
constexpr TqvEffectStep kRebateCheck[] = {
    {.op = Op::CreateRebatePayment, .sign = 1, .code = none, .table = "t_ReturnForm"},
    {.op = Op::ClientPayAmount, .sign = 1, .code = 1, .table = "t_ReceivePayForm", .amount = "FAmount", .rows = Rows::PaymentBill},
    {.op = Op::ClientUnPayAmount, .sign = -1, .code = 6, .table = "t_ReceivePayForm", .amount = "FAmount", .rows = Rows::PaymentBill},
};
// The order of steps matters here. The payment bill has to be found before the client steps,
// because those run on Rows::PaymentBill and not on the rebate itself, and it may be deleted only
// after them, since they read FAmount from its t_ReceivePayForm row. Deleting it earlier would
// leave nothing to take back from the client. The marks on the purchase lines are cleared as well,
// which has no explicit partner step in the check.
constexpr TqvEffectStep kRebateUnCheck[] = {
    {.op = Op::ClearRebateMarks, .sign = -1, .code = none, .table = "t_PurList"},
    {.op = Op::FindRebatePayment, .sign = -1, .code = none, .table = "t_ReturnForm"},
    {.op = Op::ClientPayAmount, .sign = -1, .code = 11, .table = "t_ReceivePayForm", .amount = "FAmount", .rows = Rows::PaymentBill},
    {.op = Op::ClientUnPayAmount, .sign = 1, .code = 16, .table = "t_ReceivePayForm", .amount = "FAmount", .rows = Rows::PaymentBill},
    {.op = Op::DeleteRebatePayment, .sign = -1, .code = none, .table = "t_ReceivePayForm"},
};

// 3018 transfer: both storehouses and the batches move, the product's total stock does not
constexpr TqvEffectStep kTransferCheck[] = {
    {.op = Op::StoreBalance, .sign = -1, .code = 4, .table = "t_TransferForm", .lines = "T_TransferList", .storehouse = "FOutStorehouseID"},
    {.op = Op::StoreBalance, .sign = 1, .code = 4, .table = "t_TransferForm", .lines = "T_TransferList", .storehouse = "FInStorehouseID"},
    {.op = Op::IssueBatchStock, .sign = -1, .code = 4, .table = "t_TransferForm", .lines = "T_TransferList", .storehouse = "FOutStorehouseID"},
    {.op = Op::AddBatchStock, .sign = 1, .code = 14, .table = "t_TransferForm", .lines = "T_TransferList",
     .storehouse = "FInStorehouseID", .amount = "FTobeDiscountAmount"},
};
// Moves the goods back: a transfer of 6 from storehouse A to B is undone as +6 on FOutStorehouseID
// and -6 on FInStorehouseID. Batches follow the same way, IssueBatchStock giving back what left
// the first storehouse and AddBatchStock removing what reached the second. The storehouse column
// is named on every step because the bill has two; a step with the wrong one would leave the
// storehouse balance and the batches apart. There is no ProductStock step, as the two movements
// cancel out in the product's total.
constexpr TqvEffectStep kTransferUnCheck[] = {
    {.op = Op::StoreBalance, .sign = 1, .code = 4, .table = "t_TransferForm", .lines = "T_TransferList", .storehouse = "FOutStorehouseID"},
    {.op = Op::StoreBalance, .sign = -1, .code = 4, .table = "t_TransferForm", .lines = "T_TransferList", .storehouse = "FInStorehouseID"},
    {.op = Op::IssueBatchStock, .sign = 1, .code = 4, .table = "t_TransferForm", .lines = "T_TransferList", .storehouse = "FOutStorehouseID"},
    {.op = Op::AddBatchStock, .sign = -1, .code = 14, .table = "t_TransferForm", .lines = "T_TransferList",
     .storehouse = "FInStorehouseID", .amount = "FTobeDiscountAmount"},
};

// 3019 other receipt: client steps only when the counterparty is a client, -1 on checking
constexpr TqvEffectStep kOtherInCheck[] = {
    {.op = Op::ClientPayAmount, .sign = -1, .code = 1, .table = "t_OtherOutInForm", .amount = "FAmount", .client = "FItemID",
     .when = When::OtherBillHasClient},
    {.op = Op::ClientTotalAmount, .sign = -1, .code = 2, .table = "t_OtherOutInForm", .amount = "FTobeAmount", .client = "FItemID",
     .when = When::OtherBillHasClient},
    {.op = Op::ProductStock, .sign = 1, .code = 3, .table = "T_OtherOutInList"},
    {.op = Op::StoreBalance, .sign = 1, .code = 4, .table = "t_OtherOutInForm", .lines = "T_OtherOutInList"},
    {.op = Op::AddBatchStock, .sign = 1, .code = 14, .table = "t_OtherOutInForm", .lines = "T_OtherOutInList", .amount = "FTobeDiscountAmount"},
    {.op = Op::CashBalance, .sign = -1, .code = none, .table = "t_OtherOutInForm", .amount = "FAmount"},
};
// The client steps run only when FItemID is a client, but CashBalance has no such condition. With
// FAmount 50 cash therefore rises by 50 in either case, while the client's paid amount rises by 50
// only when there is a client. The same when must stand on both chains: if only one had it,
// checking and unchecking would no longer cancel out for a bill without a client. The client's
// total uses FTobeAmount, the batches FTobeDiscountAmount.
constexpr TqvEffectStep kOtherInUnCheck[] = {
    {.op = Op::ClientPayAmount, .sign = 1, .code = 1, .table = "t_OtherOutInForm", .amount = "FAmount", .client = "FItemID",
     .when = When::OtherBillHasClient},
    {.op = Op::ClientTotalAmount, .sign = 1, .code = 2, .table = "t_OtherOutInForm", .amount = "FTobeAmount", .client = "FItemID",
     .when = When::OtherBillHasClient},
    {.op = Op::ProductStock, .sign = -1, .code = 3, .table = "T_OtherOutInList"},
    {.op = Op::StoreBalance, .sign = -1, .code = 4, .table = "t_OtherOutInForm", .lines = "T_OtherOutInList"},
    {.op = Op::AddBatchStock, .sign = -1, .code = 14, .table = "t_OtherOutInForm", .lines = "T_OtherOutInList", .amount = "FTobeDiscountAmount"},
    {.op = Op::CashBalance, .sign = 1, .code = none, .table = "t_OtherOutInForm", .amount = "FAmount"},
};

// 3020 other issue
constexpr TqvEffectStep kOtherOutCheck[] = {
    {.op = Op::ClientPayAmount, .sign = -1, .code = 1, .table = "t_OtherOutInForm", .amount = "FAmount", .client = "FItemID",
     .when = When::OtherBillHasClient},
    {.op = Op::ClientTotalAmount, .sign = -1, .code = 2, .table = "t_OtherOutInForm", .amount = "FTobeAmount", .client = "FItemID",
     .when = When::OtherBillHasClient},
    {.op = Op::ProductStock, .sign = -1, .code = 3, .table = "T_OtherOutInList"},
    {.op = Op::StoreBalance, .sign = -1, .code = 4, .table = "t_OtherOutInForm", .lines = "T_OtherOutInList"},
    {.op = Op::IssueBatchStock, .sign = -1, .code = 4, .table = "t_OtherOutInForm", .lines = "T_OtherOutInList"},
    {.op = Op::CashBalance, .sign = 1, .code = none, .table = "t_OtherOutInForm", .amount = "FAmount"},
};
// The client signs are the same as in the receipt's uncheck, while the stock and cash signs are
// turned round: issued goods come back in, and the cash that the check added is taken out. For a
// line of 4 and FAmount 50, stock and storehouse rise by 4 and cash falls by 50. The batches are
// restored through IssueBatchStock with sign 1, not through AddBatchStock, because the check
// issued from them.
constexpr TqvEffectStep kOtherOutUnCheck[] = {
    {.op = Op::ClientPayAmount, .sign = 1, .code = 1, .table = "t_OtherOutInForm", .amount = "FAmount", .client = "FItemID",
     .when = When::OtherBillHasClient},
    {.op = Op::ClientTotalAmount, .sign = 1, .code = 2, .table = "t_OtherOutInForm", .amount = "FTobeAmount", .client = "FItemID",
     .when = When::OtherBillHasClient},
    {.op = Op::ProductStock, .sign = 1, .code = 3, .table = "T_OtherOutInList"},
    {.op = Op::StoreBalance, .sign = 1, .code = 4, .table = "t_OtherOutInForm", .lines = "T_OtherOutInList"},
    {.op = Op::IssueBatchStock, .sign = 1, .code = 4, .table = "t_OtherOutInForm", .lines = "T_OtherOutInList"},
    {.op = Op::CashBalance, .sign = -1, .code = none, .table = "t_OtherOutInForm", .amount = "FAmount"},
};

// 3021 gain, 3022 loss
constexpr TqvEffectStep kGainCheck[] = {
    {.op = Op::ProductStock, .sign = 1, .code = 3, .table = "t_LossGainList"},
    {.op = Op::StoreBalance, .sign = 1, .code = 4, .table = "t_LossGainForm", .lines = "t_LossGainList"},
    {.op = Op::AddBatchStock, .sign = 1, .code = 14, .table = "t_LossGainForm", .lines = "t_LossGainList", .amount = "FTobeDiscountAmount"},
};
// Takes the gained pieces out of the total stock, the storehouse and the batches. All three must
// move together: a gain of 7 is -7 in each, and leaving one out would make the totals disagree.
constexpr TqvEffectStep kGainUnCheck[] = {
    {.op = Op::ProductStock, .sign = -1, .code = 3, .table = "t_LossGainList"},
    {.op = Op::StoreBalance, .sign = -1, .code = 4, .table = "t_LossGainForm", .lines = "t_LossGainList"},
    {.op = Op::AddBatchStock, .sign = -1, .code = 14, .table = "t_LossGainForm", .lines = "t_LossGainList", .amount = "FTobeDiscountAmount"},
};
// Uses the same tables as the gain, so only the chain tells the two kinds apart: here a line of 7
// lowers stock and storehouse by 7. Batches go through IssueBatchStock, which needs no amount
// column, whereas the gain has to bring one in for its new batch stock.
constexpr TqvEffectStep kLossCheck[] = {
    {.op = Op::ProductStock, .sign = -1, .code = 3, .table = "t_LossGainList"},
    {.op = Op::StoreBalance, .sign = -1, .code = 4, .table = "t_LossGainForm", .lines = "t_LossGainList"},
    {.op = Op::IssueBatchStock, .sign = -1, .code = 4, .table = "t_LossGainForm", .lines = "t_LossGainList"},
};
// Gives back what the loss took, again through IssueBatchStock, so that the batches the check drew
// on are the ones restored and no new receipt is booked.
constexpr TqvEffectStep kLossUnCheck[] = {
    {.op = Op::ProductStock, .sign = 1, .code = 3, .table = "t_LossGainList"},
    {.op = Op::StoreBalance, .sign = 1, .code = 4, .table = "t_LossGainForm", .lines = "t_LossGainList"},
    {.op = Op::IssueBatchStock, .sign = 1, .code = 4, .table = "t_LossGainForm", .lines = "t_LossGainList"},
};

// 3025 assembly: the components leave their line storehouses, the header's product is received
constexpr TqvEffectStep kAssemblyCheck[] = {
    {.op = Op::ProductStock, .sign = -1, .code = 3, .table = "t_AssemblyList"},
    {.op = Op::ProductStock, .sign = 1, .code = 3, .table = "t_AssemblyForm", .key = "FID"},
    {.op = Op::AddBatchStockOfTable, .sign = 1, .code = 14, .table = "t_AssemblyForm", .key = "FID", .amount = "FAmount"},
    {.op = Op::StoreBalanceOfTable, .sign = -1, .code = 4, .table = "t_AssemblyList", .key = "FFormID"},
    {.op = Op::StoreBalanceOfTable, .sign = 1, .code = 4, .table = "t_AssemblyForm", .key = "FID"},
    {.op = Op::IssueBatchStock, .sign = -1, .code = 4, .table = "t_AssemblyForm", .lines = "t_AssemblyList",
     .issueFrom = Src::LineStorehouse},
};
// Parts come back and the finished product leaves. For one product made from 4 parts, ProductStock
// moves the line product by +4 and the header product by -1. Lines and header live in different
// tables, so each table gets its own step, and the key must match it: FFormID picks the bill's
// lines in t_AssemblyList, FID its single row in t_AssemblyForm. The OfTable operations work on
// that one table, so they name no lines. LineStorehouse sends each part back to its own line's
// storehouse.
constexpr TqvEffectStep kAssemblyUnCheck[] = {
    {.op = Op::ProductStock, .sign = 1, .code = 3, .table = "t_AssemblyList"},
    {.op = Op::ProductStock, .sign = -1, .code = 3, .table = "t_AssemblyForm", .key = "FID"},
    {.op = Op::StoreBalanceOfTable, .sign = 1, .code = 4, .table = "t_AssemblyList", .key = "FFormID"},
    {.op = Op::StoreBalanceOfTable, .sign = -1, .code = 4, .table = "t_AssemblyForm", .key = "FID"},
    {.op = Op::AddBatchStockOfTable, .sign = -1, .code = 14, .table = "t_AssemblyForm", .key = "FID", .amount = "FAmount"},
    {.op = Op::IssueBatchStock, .sign = 1, .code = 4, .table = "t_AssemblyForm", .lines = "t_AssemblyList",
     .issueFrom = Src::LineStorehouse},
};

// 3026 disassembly: the header's product is issued from its own row, the parts are received
constexpr TqvEffectStep kDisassemblyCheck[] = {
    {.op = Op::ProductStock, .sign = 1, .code = 3, .table = "t_AssemblyList"},
    {.op = Op::ProductStock, .sign = -1, .code = 3, .table = "t_AssemblyForm", .key = "FID"},
    {.op = Op::StoreBalanceOfTable, .sign = 1, .code = 4, .table = "t_AssemblyList", .key = "FFormID"},
    {.op = Op::StoreBalanceOfTable, .sign = -1, .code = 4, .table = "t_AssemblyForm", .key = "FID"},
    {.op = Op::IssueBatchStock, .sign = -1, .code = 4, .table = "t_AssemblyForm", .issueFrom = Src::HeaderRow},
    {.op = Op::AddBatchStockOfTable, .sign = 1, .code = 14, .table = "t_AssemblyList", .key = "FFormID", .amount = "FTobeDiscountAmount"},
};
// The assembly's tables with the roles swapped: the header product returns and the parts leave.
// For one product split into 4 parts, the header moves by +1 and the lines by -4. HeaderRow
// matches the check, where the product was issued from the header, so the step names no lines. The
// parts' batches are taken back with FTobeDiscountAmount, the same column the check used; the
// assembly uses FAmount instead because its received product is in the header.
constexpr TqvEffectStep kDisassemblyUnCheck[] = {
    {.op = Op::ProductStock, .sign = -1, .code = 3, .table = "t_AssemblyList"},
    {.op = Op::ProductStock, .sign = 1, .code = 3, .table = "t_AssemblyForm", .key = "FID"},
    {.op = Op::StoreBalanceOfTable, .sign = -1, .code = 4, .table = "t_AssemblyList", .key = "FFormID"},
    {.op = Op::StoreBalanceOfTable, .sign = 1, .code = 4, .table = "t_AssemblyForm", .key = "FID"},
    {.op = Op::IssueBatchStock, .sign = 1, .code = 4, .table = "t_AssemblyForm", .issueFrom = Src::HeaderRow},
    {.op = Op::AddBatchStockOfTable, .sign = -1, .code = 14, .table = "t_AssemblyList", .key = "FFormID", .amount = "FTobeDiscountAmount"},
};

// 3032 to 3035 other payables and receivables
constexpr TqvEffectStep kOtherDueCheck[] = {
    {.op = Op::ClientTotalAmount, .sign = 1, .code = 1, .table = "t_ReceivePayForm", .amount = "FTobeAmount"},
};
// Lowers the client's total by the amount due, so 120 added by the check becomes -120 here. All
// four kinds run it with the same sign, as no step has an onlyFor. Neither the paid amount nor
// cash is touched.
constexpr TqvEffectStep kOtherDueUnCheck[] = {
    {.op = Op::ClientTotalAmount, .sign = -1, .code = 1, .table = "t_ReceivePayForm", .amount = "FTobeAmount"},
};

// 3049 production task: one joined update of the sales-order line
constexpr TqvEffectStep kProTaskCheck[] = {
    {.op = Op::FinishQty, .sign = 1, .code = 15, .table = "t_protaskForm", .key = "FID", .target = "t_SaleOrderList",
     .targetColumn = "FProtaskFinishNumber", .link = "FFromListID"},
};
// The task's quantity is on its header row, so FinishQty reads t_protaskForm by FID instead of a
// line table. A task for 20 pieces takes 20 off FProtaskFinishNumber on the sales-order line that
// FFromListID names. No stock moves for a task; materials and finished goods have their own bills.
constexpr TqvEffectStep kProTaskUnCheck[] = {
    {.op = Op::FinishQty, .sign = -1, .code = 15, .table = "t_protaskForm", .key = "FID", .target = "t_SaleOrderList",
     .targetColumn = "FProtaskFinishNumber", .link = "FFromListID"},
};

// 3089 material picking
constexpr TqvEffectStep kPickingCheck[] = {
    {.op = Op::FinishQty, .sign = 1, .code = 15, .table = "t_outpickinglist", .target = "t_protasklist",
     .targetColumn = "FFinishNumber", .link = "FFromListID"},
    {.op = Op::ProductStock, .sign = -1, .code = 3, .table = "t_outpickinglist"},
    {.op = Op::StoreBalance, .sign = -1, .code = 4, .table = "t_outpickingForm", .lines = "t_outpickinglist"},
    {.op = Op::IssueBatchStock, .sign = -1, .code = 4, .table = "t_outpickingForm", .lines = "t_outpickinglist"},
};
// Returns the picked material: for a line of 8, FFinishNumber on the task line falls by 8, and
// total stock, storehouse and batches each get 8 back. FinishQty targets t_protasklist, the
// material lines, while the finished-goods receipt targets t_protaskForm, the task itself, so the
// two progress counts stay separate.
constexpr TqvEffectStep kPickingUnCheck[] = {
    {.op = Op::FinishQty, .sign = -1, .code = 15, .table = "t_outpickinglist", .target = "t_protasklist",
     .targetColumn = "FFinishNumber", .link = "FFromListID"},
    {.op = Op::ProductStock, .sign = 1, .code = 3, .table = "t_outpickinglist"},
    {.op = Op::StoreBalance, .sign = 1, .code = 4, .table = "t_outpickingForm", .lines = "t_outpickinglist"},
    {.op = Op::IssueBatchStock, .sign = 1, .code = 4, .table = "t_outpickingForm", .lines = "t_outpickinglist"},
};

// 3090 finished-goods receipt; the batch amount is the lines' FAmount, which stays fixed while the
// receipt is checked (FCostAmount is rewritten by the cost run), so the uncheck takes back
// exactly what the check added. A payment needs its settlement account: without one the check
// is refused (10) rather than paying the processing unit from no account.
constexpr TqvEffectStep kFinishedCheck[] = {
    {.op = Op::FinishQty, .sign = 1, .code = 15, .table = "t_infinishlist", .target = "t_protaskForm",
     .targetColumn = "FFinishNumber", .link = "FFromBillID"},
    {.op = Op::ProductStock, .sign = 1, .code = 3, .table = "t_infinishlist"},
    {.op = Op::StoreBalance, .sign = 1, .code = 4, .table = "t_infinishform", .lines = "t_infinishlist"},
    {.op = Op::AddBatchStock, .sign = 1, .code = 4, .table = "t_infinishform", .lines = "t_infinishlist", .amount = "FAmount"},
    {.op = Op::ClientPayAmount, .sign = 1, .code = 11, .table = "t_infinishform", .amount = "FPayAmount"},
    {.op = Op::ClientTotalAmount, .sign = 1, .code = 12, .table = "t_infinishform", .amount = "FAmount"},
    {.op = Op::CashBalance, .sign = -1, .code = 10, .table = "t_infinishform", .amount = "FPayAmount",
     .accountRequired = true},
};
// Mirrors the check, including the FinishQty that lowers FFinishNumber on the task header. With
// 200 paid to the processing unit, the client's paid amount falls by 200 and cash rises by 200.
// accountRequired and code 10 are set only on the check, which is where a payment without an
// account is turned away. The client's total and the batches both use FAmount, so changing that
// column in one chain must be matched in the other.
constexpr TqvEffectStep kFinishedUnCheck[] = {
    {.op = Op::FinishQty, .sign = -1, .code = 15, .table = "t_infinishlist", .target = "t_protaskForm",
     .targetColumn = "FFinishNumber", .link = "FFromBillID"},
    {.op = Op::ProductStock, .sign = -1, .code = 3, .table = "t_infinishlist"},
    {.op = Op::StoreBalance, .sign = -1, .code = 4, .table = "t_infinishform", .lines = "t_infinishlist"},
    {.op = Op::AddBatchStock, .sign = -1, .code = 4, .table = "t_infinishform", .lines = "t_infinishlist", .amount = "FAmount"},
    {.op = Op::ClientPayAmount, .sign = -1, .code = 11, .table = "t_infinishform", .amount = "FPayAmount"},
    {.op = Op::ClientTotalAmount, .sign = -1, .code = 12, .table = "t_infinishform", .amount = "FAmount"},
    {.op = Op::CashBalance, .sign = 1, .code = none, .table = "t_infinishform", .amount = "FPayAmount"},
};
}  // namespace

namespace qvEffectChain {
// A namespace-scope const has internal linkage unless an extern declaration was seen earlier, so a
// new entry here also needs one in a header this file includes. Members left out of the
// initialiser keep their defaults.
const TqvEffectFacts PurOrder{.check = kPurOrderCheck, .uncheck = kPurOrderUnCheck};
// Shares both chains with PurReturn. The batch test belongs to the uncheck, since that is when a
// purchase takes stock back out of its batches.
const TqvEffectFacts Purchase{.check = kPurchaseCheck, .uncheck = kPurchaseUnCheck, .batchTestOnUnCheck = 1};
// Same chains as Purchase, with T::PurReturn selecting the other steps. The batch test moves to
// the check, where a return issues stock, and is -1 rather than 1, in line with the negative
// quantities a return stores.
const TqvEffectFacts PurReturn{.check = kPurchaseCheck, .uncheck = kPurchaseUnCheck, .batchTestOnCheck = -1};
// Neither direction moves stock, so no batch test is set.
const TqvEffectFacts SaleOrder{.check = kSaleOrderCheck, .uncheck = kSaleOrderUnCheck};
// Shares its chains with SaleReturn; the kind given in onlyFor decides whether batches are issued
// or received.
const TqvEffectFacts SaleOut{.check = kSaleOutCheck, .uncheck = kSaleOutUnCheck};
// The return received into batches when it was checked, so the uncheck is what draws them down and
// carries the test; -1 goes with the stored negative quantities.
const TqvEffectFacts SaleReturn{.check = kSaleOutCheck, .uncheck = kSaleOutUnCheck, .batchTestOnUnCheck = -1};
// Has its own chains although it uses the sales-out tables, because its cash arrives in two
// columns.
const TqvEffectFacts Retail{.check = kRetailCheck, .uncheck = kRetailUnCheck};
// One pair of chains covers both the customer and the supplier.
const TqvEffectFacts Consignment{.check = kConsignmentCheck, .uncheck = kConsignmentUnCheck};
// Used by six bill kinds; a new receipt or payment kind must be added to the onlyFor lists in both
// chains, or its cash and finish steps are passed over.
const TqvEffectFacts ReceivePay{.check = kReceivePayCheck, .uncheck = kReceivePayUnCheck};
// Cash is all that changes, in both directions.
const TqvEffectFacts Fee{.check = kFeeCheck, .uncheck = kFeeUnCheck};
// Gains and losses of one count go through the same pair, split by column.
const TqvEffectFacts Inventory{.check = kInventoryCheck, .uncheck = kInventoryUnCheck};
// Serves 3014, 3028 and 3029 alike, because the row picks the cash sign.
const TqvEffectFacts IncomeExpense{.check = kAccountCheck, .uncheck = kAccountUnCheck};
// The check writes a payment bill and the uncheck removes it, so the two chains are not a plain
// sign swap like most others.
const TqvEffectFacts Rebate{.check = kRebateCheck, .uncheck = kRebateUnCheck};
// One pair handles both storehouses through the storehouse column of each step.
const TqvEffectFacts Transfer{.check = kTransferCheck, .uncheck = kTransferUnCheck};
// The uncheck takes received goods out of their batches, so the test is set there; quantities are
// stored positive, hence 1.
const TqvEffectFacts OtherIn{.check = kOtherInCheck, .uncheck = kOtherInUnCheck, .batchTestOnUnCheck = 1};
// Checking issues from batches and unchecking only gives back, so no uncheck test is set.
const TqvEffectFacts OtherOut{.check = kOtherOutCheck, .uncheck = kOtherOutUnCheck};
// Like the other receipt, a gain is tested when its uncheck removes the batch stock it added.
const TqvEffectFacts Gain{.check = kGainCheck, .uncheck = kGainUnCheck, .batchTestOnUnCheck = 1};
// The uncheck only returns stock to batches, so it has no test.
const TqvEffectFacts Loss{.check = kLossCheck, .uncheck = kLossUnCheck};
// The header row carries a product of its own besides those on the lines, which is why
// costFlagHeaderProduct is set.
const TqvEffectFacts Assembly{.check = kAssemblyCheck, .uncheck = kAssemblyUnCheck, .costFlagHeaderProduct = true};
// Needs the same flag as Assembly, since the product taken apart is also on the header.
const TqvEffectFacts Disassembly{.check = kDisassemblyCheck, .uncheck = kDisassemblyUnCheck, .costFlagHeaderProduct = true};
// Shared by 3032 to 3035, with the client's total as the only figure changed.
const TqvEffectFacts OtherDue{.check = kOtherDueCheck, .uncheck = kOtherDueUnCheck};
// A single FinishQty step each way, on the sales-order line.
const TqvEffectFacts ProTask{.check = kProTaskCheck, .uncheck = kProTaskUnCheck};
// Ties the material issue to the progress of the production task's lines.
const TqvEffectFacts Picking{.check = kPickingCheck, .uncheck = kPickingUnCheck};
// Covers task progress, stock, batches, the processing unit's account and cash in one pair, so a
// change to the bill usually concerns several steps.
const TqvEffectFacts Finished{.check = kFinishedCheck, .uncheck = kFinishedUnCheck};
// Has no steps to run, so neither chain is named and skipsCheck is set instead.
const TqvEffectFacts VoucherTemplate{.skipsCheck = true};
}  // namespace qvEffectChain
