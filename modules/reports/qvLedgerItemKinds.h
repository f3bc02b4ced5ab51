#pragma once
// The four kinds of accounting items the item ledgers report on, as data: where a kind's items
// live, their group level, the voucher and balance column that carries them, the picker list of
// the common module and the words the reports show.
#include "qvSqlFragment.h"

#include <QList>
#include <QString>

struct TqvLedgerItemKind {
  const char* caption;      // "客户": the drop-down's entry
  const char* itemSelect;   // FID, FNo, FName, FLevel of the kind's items; alias c for the item table
  const char* column;       // FCustomerID …: the column in t_VoucherList and t_VoucherBalanceItem
  int pickerList;           // list type of the common module's picker
};

// Every kind, in the drop-down's order: index 0 customers, 1 suppliers, 2 departments, 3 employees.
const QList<TqvLedgerItemKind>& LedgerItemKinds();
// The kind at the index, nullptr for any other index.
const TqvLedgerItemKind* FindLedgerItemKind(int index);
// The kind at the index; any other index reads as 0 (customers, the drop-down's first entry).
const TqvLedgerItemKind& LedgerItemKind(int index);
// The kind's items whose codes lie in the range (FID, FNo, FName, FLevel).
TqvSqlFragment LedgerItemSelect(int index, const QString& codeFrom, const QString& codeTo);
