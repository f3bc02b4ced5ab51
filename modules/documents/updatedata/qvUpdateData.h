#pragma once
// Checking and unchecking a document: runs the bill kind's chain of effect steps (qvEffectChains)
// and marks or unmarks the header row. Both run inside the caller's transaction on
// qvDMBase->UniConnection1, never start, commit or roll back one, show nothing and raise nothing:
// false with errorCode naming the failing step, and the caller rolls back and shows the code.
//
// Codes: checking starts at 0, unchecking at -1; a step that fails writes its code (a step
// without one leaves the entry value); 7 marking or unmarking; 8 no header table on check; 9 the
// cost-recalculation flags could not be written.
#include <QString>

// Flags the products for cost recalculation, answers true at once for a kind that skips checks
// (voucher template), runs the check chain, then sets FIsChecked 1, FCheckerID and FCheckerDate
// (the server's now()) on the header row of the (trimmed) table.
bool UpdateDataOnCheck(int billType, int billId, const QString& headerTable, int& errorCode);
// Answers true at once for bill id 0; otherwise the same with the uncheck chain, clearing the
// checked mark.
bool UpdateDataOnUnCheck(int billType, int billId, const QString& headerTable, int& errorCode);
