#pragma once
// The batch stock tests a document window or list runs before it checks or unchecks a document
// that would take batches out of stock (a purchase return; the uncheck of a receipt or of a sales
// return): the quick answer on the stored lines (FindShortBatch) before the transaction, whose own
// locked test decides. A shortage is refused or asked about by the option switches
// FNoNegativeStock and FAskNegativeStock of qvDMBase, and passes silently when both are off.
#include "qvShortageTexts.h"

#include <QString>

// The test before checking the bill type (only kinds with a check-time batch test run one);
// errorCode is the caller's and is neither read nor written.
bool CheckBatchOnCheck(int billType, int billId, int& errorCode);
// The test before unchecking the bill type.
bool CheckBatchOnUnCheck(int billType, int billId, int& errorCode);

// True when the step may go on: no batch-managed line whose quantity × direction exceeds its
// batch row, or the user allowed it. A read that fails refuses with BatchStockUnreadableMessage.
bool CheckBatchStock(const QString& headerTable, const QString& lineTable, int billId, int direction);
