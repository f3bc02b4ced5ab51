#pragma once
// An account that gets its first sub-account while amounts are booked on it would hold lines of
// its own beside its children: the ledgers that list the children (a multi-column ledger, a
// detail ledger by sub-account) would no longer add up to it. So its own amounts go to that first
// sub-account, which then stands where the account stood, and the account keeps only the roll-up
// of its children: its balance rows stay as they are (a parent's rows are the sums of its
// children's), while the sub-account gets a copy of them.
#include "qvConnection.h"

#include <QString>

// What is booked on one account itself.
struct TqvOwnAmounts {
  int lines = 0;          // voucher lines
  bool balances = false;  // balance rows of accounting months
  bool openings = false;  // balance rows before the first accounting month
  bool items = false;     // accounting-item balance rows (openings or months)
  bool cashFlow = false;  // cash-flow assignments naming the account
  bool templates = false; // voucher-template lines
  bool itemLedgers = false; // multi-column ledger definitions by accounting items (they go along)

  // What makes the account hand over to its first sub-account.
  bool Any() const { return lines > 0 || balances || openings || items || cashFlow || templates; }
  // The list for the user: "凭证分录 3 条、科目余额、期初余额、…".
  QString Described() const;
};

// Reads what is booked on the account. With lock (inside the caller's transaction) the rows read
// stay locked in share mode. Throws EDatabaseError when a read fails.
TqvOwnAmounts ReadOwnAmounts(TqvConnection& connection, int accountID, bool lock);

// Inside the caller's transaction, which holds the open month exclusive (posting, the openings and
// closing write the balances under it): the account's voucher lines, accounting-item balances,
// cash-flow assignments, voucher-template lines and multi-column ledger definitions by items are
// moved to the sub-account, and its balance
// rows (openings and months) are copied to the sub-account, the account's own marked as a parent's.
// Throws EDatabaseError when a statement fails.
void MoveOwnAmounts(TqvConnection& connection, int accountID, int subAccountID);
