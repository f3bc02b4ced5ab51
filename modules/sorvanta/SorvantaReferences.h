#pragma once
// The rows elsewhere that keep a record of a list from being deleted: document headers and lines
// (the columns the bill-kind records name), stock balances and batches, voucher lines, item
// balances, multi-column ledger columns and, for a unit, the products that count in it. Each names
// what it is for the refusal.
#include "upkeep/qvRecordDelete.h"

#include <QList>

// The references of a list type's records; empty for a type the module does not serve.
QList<TqvReference> SorvantaReferences(int listType);
