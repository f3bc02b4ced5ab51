#pragma once
// The batch stock tests run before a document is checked or unchecked when that would take
// batches out of stock (a purchase return; the uncheck of a receipt or of a sales return). They
// change no data; a shortage is refused or asked about through MessageDlg by the option switches
// FNoNegativeStock and FAskNegativeStock of qvDMBase, and passes silently when both are off.
#include <QString>

// The test before checking the bill type (only kinds with a check-time batch test run one);
// errorCode is the caller's and is neither read nor written.
bool CheckBatchOnCheck(int billType, int billId, int& errorCode);
// The test before unchecking the bill type.
bool CheckBatchOnUnCheck(int billType, int billId, int& errorCode);

// True when the step may go on: no batch-managed line whose quantity × direction exceeds its
// batch row (same product, header storehouse, batch number, production and expiry date; none
// counts 0), or the user allowed it. A selection that fails refuses with a message.
bool CheckBatchStock(QString headerTable, QString lineTable, int billId, int direction);

// The condition that row B of t_comProductBatchNo is the batch line L of header H takes from: same
// product, the header's storehouse, batch number, production and expiry date (read as text).
QString BatchOfLineCondition();

// The refusal shown when the batch stock cannot be read.
QString BatchStockUnreadableMessage();
