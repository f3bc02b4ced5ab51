#pragma once
// The data set of one printed document: one row per document line, the header's columns on every
// row, the codes and names of referenced records joined in. The column names are what the
// document templates bind to, irregular spellings included. The document id is the only value in
// the statement's text, written as an integer.
#include <QString>

// Whether the bill type prints one document from a statement of its own.
bool qvHasPrintDataSQL(int billTypeID);
// The statement for the document; empty for a bill type without one.
QString qvPrintDataSQL(int billTypeID, qint64 billID);
