#pragma once
// Deleting one account of the chart, and the guards that keep referenced accounts, parents and
// accounts with amounts.
#include <QString>

// Whether anything refers to the account: a balance row (of the account or of its items), a
// voucher line or cash-flow assignment, a multi-column ledger definition on it or with it as an
// account column, or a voucher-template line. With lock (inside the caller's transaction) the
// rows read stay locked. A read that fails counts as a reference.
bool AccountReferenced(int accountID, bool lock = false);
// Whether amounts were booked on the account: a voucher line, a balance row or an item balance
// row (openings are balance rows too). With lock as above.
bool AccountCarriesAmounts(int accountID, bool lock = false);
// Whether accounts hang below it (by parent or by code). With lock as above.
bool AccountHasChildren(int accountID, bool lock = false);

// Deletes the account's row and makes its parent a leaf again when no code begins with the
// parent's code and "." any more, in one transaction that first locks the account's row and tests
// both guards again, with the operation log "删除操作" (or "删除失败" after a failure) in the
// window. Answers empty when deleted; otherwise the message for the user (a guard's, the record
// gone meanwhile, or "删除失败"), with nothing changed.
QString DeleteAccount(int accountID, const QString& window);

extern const QString kAccountInUseText;
extern const QString kAccountHasChildrenText;
