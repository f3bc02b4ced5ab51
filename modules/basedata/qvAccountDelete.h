#pragma once
// Deleting one account of the chart, and the guard that keeps referenced accounts.
#include <QString>

// Whether anything refers to the account: a balance row or voucher line (AccountInUse), a
// multi-column ledger definition on it or with it as an account column, or a voucher-template
// line. A query that fails counts as referenced.
bool AccountReferenced(int accountID);

// Deletes the account's row and makes its parent a leaf again when no code begins with the
// parent's code and "." any more, in one transaction, with the operation log "删除操作" (or
// "删除失败" after a rollback) in the window. False when anything failed; nothing changed then.
bool DeleteAccount(int accountID, const QString& window);
