#pragma once
// Cost-recalculation flags: every document that moves stock marks its products in
// t_billcalflag (one row per product and period yyyymm of the bill date, FTypeID 0) with the
// earliest bill date since the last cost run, which the stock cost calculation reads and clears.
// Every flag write also raises the row's FChangeCount, so a cost run clears only the rows that
// stayed as it read them.
#include <QDate>

#include <optional>

// Flags the document's line products (and, for the kinds that say so, the header's own product).
// Only the stock kinds (the catalogue record's stockGroup) flag; other kinds, kinds without a header table and missing documents answer true; a
// statement or read that fails answers false. Nothing raises. `storedDate` is the document's
// FBillDate as the caller read it under the header's lock (invalid when the row is gone); without
// it the date is read here.
bool SetCostCalcFlag(int billType, int billId, const std::optional<QDate>& storedDate = std::nullopt);
