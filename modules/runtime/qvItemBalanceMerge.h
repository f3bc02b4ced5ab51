#pragma once
// Account sets whose item openings were saved before a repeated item combination was refused may
// hold two or more t_VoucherBalanceItem rows for one account and item combination in a month.
// Posting adds each line to every one of them and closing carries each, so the item balances of
// such a combination no longer agree with its account's balance. MergeRepeatedItemBalances puts
// every such combination right once per account set, and the parameter FItemBalanceMerged of
// t_comParameters records that it was done (sets made from this version's template carry it).
#include "qvConnection.h"

// Inside the caller's transaction, which holds the open month FOR UPDATE (every writer of the
// balances takes that lock first, so no two run at once). Cheap when the parameter says the set
// was done. Otherwise, for every combination that repeats in some month, from the first such
// month to the open month (`openYear`, `openMonth`):
//   - in the opening period (the month before FVoucherStartDate) and before it, the rows are
//     summed into one: they are what the user entered;
//   - in an accounting month the row begins with the month before's end (in the first repeated
//     month itself, with the sum of its rows' begins), its debit and credit are the month's
//     posted lines of the combination, counted once, and its end follows the account's direction;
//   - the row with the lowest FID keeps the result, the others are deleted, and a month whose
//     carried opening went missing (every repeated row ended at 0) gets its row again.
// Each merged month goes to the daily text log. Then the parameter is set. Throws EDatabaseError
// when a statement fails (the caller's transaction is then failed and rolls it all back).
void MergeRepeatedItemBalances(TqvConnection& connection, int openYear, int openMonth);

// The name of the parameter in t_comParameters.
extern const QString kItemBalanceMergedParam;
