#pragma once
// Rebates: checking a rebate spreads its amount over the supplier's purchase lines of its period
// in proportion to their settled amounts and writes a payment bill for the whole amount; the
// uncheck takes both back. Everything runs inside the caller's transaction; nothing raises.
#include <QString>

// Spreads the rebate and writes (or rewrites) its payment bill, stored checked, with a freshly
// drawn number, stores the bill's id in the rebate's FReceiveFormID and hands it out. False when the rebate is missing
// or any write, the number or the key fails.
bool CreateRebatePayment(int rebateId, int& paymentBillId);

// The reversal's own statements (its client steps run between them through the payment bill):
// clear the purchase lines' rebate marks; read the payment bill id (0 without one); delete the
// payment bill and forget it in the rebate's header table.
bool ClearRebateMarks(int rebateId);
bool FindRebatePayment(int rebateId, int& paymentBillId);
bool DeleteRebatePayment(int rebateId, int paymentBillId, QString rebateHeaderTable);

// Whether the payment bill is one a rebate wrote (its source fields name a rebate): such a bill is
// checked, unchecked and deleted only through its rebate. False when it cannot be read.
bool IsRebatePayment(int paymentBillId, bool& rebate);
