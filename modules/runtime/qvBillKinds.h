#pragma once
// The bill-kind catalogue: header table, line table and Chinese name of each document type, and
// which types take goods out of stock.
#include <QString>

struct TqvBillTables {
  QString headerTable;
  QString lineTable;  // empty for documents without lines
  QString caption;
  bool known() const { return !headerTable.isEmpty(); }
};

// The tables and name of a bill type; all three empty for a type without an entry.
TqvBillTables GetBillTableName(int billType);
// The same through out values; always true.
bool GetBillTableName(int billType, QString& headerTable, QString& lineTable, QString& caption);

// takesOut: the document takes goods out of stock (a shortage is refused under FNoNegativeStock);
// asksOnShortage: the same types and the sales order (a shortage is asked about under
// FAskNegativeStock). Always true.
bool GetBillOutFlags(int billType, bool& takesOut, bool& asksOnShortage);
