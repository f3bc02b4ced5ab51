#pragma once
// Picking records of another module and showing one of its records, through the module's common
// interface, with the user's rights checked first (the loader itself is in platform/interfaces).
// The module is named as the shell knows it ("Sorvanta.dll" for products, units,
// customers, suppliers, employees, storehouses, items, departments and members; "Calvetta.dll"
// for accounts, cash-flow items, summary texts and multi-column ledger definitions); see
// qvModuleLibraryPath for the file loaded.
#include "qvCommInterfact.h"

#include <QString>

// Lets the user pick records of the list type in the module: clears FSelectIDs, FSelectNo and
// FSelectName of qvDMBase (FSelectCount is the caller's), checks the user's right to the list
// (HasListRight, which shows "您未被授权" when it refuses), then runs the module's picker
// (comSelect, qvPickCommand, mode qvPickOne or qvPickSeveral, the filter). True when something was
// picked: the comma-separated ids, codes and names are then in FSelectIDs, FSelectNo and FSelectName. A missing right answers false without loading the module; a missing
// library or export is shown as a message and answers false.
bool PickFromCommonModule(int listType, int mode, const QString& filter, const QString& dllFileName);

// Shows the record of the list type read-only through the module (after the same right check).
void ShowCommonRecord(int listType, int recordID, const QString& dllFileName);

