#pragma once
// The stock document families: what the stock cost calculation reads from the tables of each
// bill kind that moves stock. A family is one header table (alias f) with its line table (alias l),
// or the header row alone (the assembled product of an assembly). Each direction says how a
// receipt or an issue is read: quantity, amount, whether the line is valued at its stored cost
// price, storehouse, extra conditions and the tag that orders layers of the same date. Column texts
// are SQL over the aliases f and l; no user text ever enters them.
#include <QList>
#include <QString>

struct TqvFamilySide {
  bool balance = false;       // counted in the stock balance
  int layerTag = 0;           // tag in the first-in-first-out layer or issue list; 0: not read there
  QString quantity;           // in document units
  QString amount = "0";       // value of a receipt; issues carry none
  QString isInPrice = "1";    // 1: valued at the stored cost price
  QString fifoAmount;         // amount of a first-in-first-out product when it differs (as it is)
  QString storehouse = "f.FStorehouseID";
  QString condition;          // both layouts
  QString layerCondition;     // the layer layout only
  QString amountCondition;    // receipts that bring their own value (the monthly average's receipts)
  bool storedNegative = false;  // the documents hold these quantities negative (purchase returns)
};

struct TqvStockFamily {
  const char* key = "";       // "t_Pur", "t_Assembly.header"
  QString headerTable;
  QString lineTable;          // empty: the header row is the line
  QList<int> kinds;           // bill kinds stored in these tables
  // Line columns (over f when the header row is the line).
  QString product = "l.FProductID";
  QString unit = "l.FUnitID";
  QString listId = "l.FID";
  QString batchNo = "l.FBatchNo1";
  QString kfDate = "l.FKFDate";        // "null": the table keeps no production date
  QString kfPeriod = "l.FKFPeriod";
  QString periodDate = "l.FPeriodDate";
  QString costPrice = "ifnull(l.FCostPrice,0)";  // the stored issue price per base unit
  TqvFamilySide in;
  TqvFamilySide out;
  // Where the calculated issue price is written: table (alias x), column and the rows of the
  // monthly average; empty table: nowhere.
  QString priceTable;
  QString priceColumn;
  QString averageCondition;  // over x and f
  // The tag of this family's issues among the batch issue rows (t_comProductOutBatchNo); the kinds
  // whose checks write them name the family in their bill-kind record (batchIssueFamily).
  int batchIssueTag = 0;
  // A returned sale: a layer of positive quantity without value, priced from the last purchase.
  bool returnedSales = false;
  bool transfer = false;       // the receipt and the issue of one line are the two ends of a move
  bool consignment = false;    // goods of others: the issue costs what the receipt brought

  bool headerOnly() const { return lineTable.isEmpty(); }
};

// Every family, in the order the balance reads them.
const QList<TqvStockFamily>& StockFamilies();
const TqvStockFamily* FindStockFamily(const QString& key);
// The family whose batch issue rows a check of the kind writes (its bill-kind record's
// batchIssueFamily); nullptr for none.
const TqvStockFamily* BatchIssueFamily(int billKind);
