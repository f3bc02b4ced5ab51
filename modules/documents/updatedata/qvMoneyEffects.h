#pragma once
// Money-side effects of checking a document: the running amounts per customer and supplier, the
// balances of the cash and bank accounts, and the completion figures of orders, tasks and the
// documents that receipts and payments settle. One statement each, on the shared connection
// inside the caller's transaction; false when it failed (nothing raises). Empty amounts count 0.
#include <QString>

// t_comClient.FPayAmount += the rows' amount per client, FLastInOuDateTime = now().
bool UpdateClientPayAmount(QString table, QString keyColumn, int billId, int sign, QString clientColumn,
                           QString amountColumn);
// t_comClient.FUnPayAmount += the rows' amount per client, FLastInOuDateTime = now().
bool UpdateClientUnPayAmount(QString table, QString keyColumn, int billId, int sign, QString clientColumn,
                             QString amountColumn);
// t_comClient.FTotalAmount += the rows' amount per client; FUnPayAmount = new total - FPayAmount.
bool UpdateClientTotalAmount(QString table, QString keyColumn, int billId, int sign, QString clientColumn,
                             QString amountColumn);
// t_comCash.FBalance of the rows' cash account += their amount; no cash account changes nothing,
// unless the account is required: then a row with an amount and no existing account answers false.
bool UpdateCashBalance(QString table, int billId, int sign, QString keyColumn, QString cashColumn,
                       QString amountColumn, bool accountRequired = false);
// target.targetColumn += the source rows' quantity, summed per linked target row (FID = link);
// rows with an empty or 0 link change nothing. Quantities stay in the source's unit.
bool UpdateFinishQty(QString targetTable, QString targetColumn, QString sourceTable, QString sourceKeyColumn,
                     int billId, int sign, QString quantityColumn, QString linkColumn);
