#pragma once
// The item ledgers offer the accounting item kinds of the catalogue in its order: drop-down index
// 0 customers, 1 suppliers, 2 departments, 3 employees (the kind's number less one).
#include "qvItemKinds.h"
#include "qvSqlFragment.h"

#include <QString>

// The kind at the drop-down index; any other index reads as 0 (customers, the drop-down's first entry).
const TqvItemKind& LedgerItemKind(int index);
// The kind's items whose codes lie in the range (FID, FNo, FName, FLevel; an item without a group
// stays in the report at level 0).
TqvSqlFragment LedgerItemSelect(int index, const QString& codeFrom, const QString& codeTo);
