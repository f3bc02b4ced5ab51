#pragma once
// The batch stock test of a stored document that takes batches out of stock (a purchase return;
// the uncheck of a receipt or of a sales return), as the stock tests are: it finds the shortage
// and shows nothing. A window asks its quick answer before the transaction (CheckBatchOnCheck);
// the test that decides reads the same rows locked, inside the transaction that applies the
// effects (UpdateDataOnCheck).
#include <QString>

// Whether the read locks the batch rows it reads until the caller's transaction ends.
enum class TqvBatchRead { Quick, Locked };

// The name of the first batch-managed line (by FSID) whose quantity times the direction exceeds
// its batch rows (same product, header storehouse, batch number, production and expiry date; none
// counts 0), empty when none does. False when a read failed or a table name is not plain.
bool FindShortBatch(QString headerTable, QString lineTable, int billId, int direction, TqvBatchRead read, QString& product);

// The condition that row B of t_comProductBatchNo is the batch line L of header H takes from: same
// product, the header's storehouse, batch number, production and expiry date (read as text).
QString BatchOfLineCondition();
