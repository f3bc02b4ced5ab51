#pragma once
// The data set of one printed document: one row per document line, the header's columns on every
// row, the codes and names of referenced records joined in. The column names are what the
// document templates bind to, irregular spellings included. The document id is the only value in
// the statement's text, written as an integer.
#include <QString>

// The statements, one per family of documents; the bill-kind records point at them.
namespace qvPrintData {
QString PurOrder(qint64 id);
QString Purchase(qint64 id);
QString PurReturn(qint64 id);  // quantities and amounts negated
QString SaleOrder(qint64 id);
QString SaleOut(qint64 id);
QString SaleReturn(qint64 id);  // amounts negated
QString Retail(qint64 id);
QString Consignment(qint64 id);
QString Fee(qint64 id);
QString Inventory(qint64 id);
QString Rebate(qint64 id);
QString Transfer(qint64 id);
QString OtherInOut(qint64 id);
QString LossGain(qint64 id);
QString Assembly(qint64 id);
QString ProductionTask(qint64 id);
QString MaterialPicking(qint64 id);
QString FinishedReceipt(qint64 id);
QString ReceivePay(qint64 id);
QString CostAdjust(qint64 id);
QString Voucher(qint64 id);
}  // namespace qvPrintData

// Whether the bill type prints one document from a statement of its own.
bool qvHasPrintDataSQL(int billTypeID);
// The statement for the document; empty for a bill type without one.
QString qvPrintDataSQL(int billTypeID, qint64 billID);
