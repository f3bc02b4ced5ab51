#pragma once
// Stock-side effects of checking a document: product stock, storehouse balances, batch stock with
// its issue records, last prices per unit and last price per customer. Each runs on the shared
// connection inside the caller's transaction, never starts or ends one, and answers false when a
// statement failed (nothing raises). Table and column names are the program's own and are
// checked as plain identifiers; the bill id and sign are bound.
//
// Quantities move in base units: the line's quantity times the FRatio of its product's unit row;
// without a unit row the quantity counts unconverted, an empty ratio counts 0. An empty
// storehouse counts as storehouse 0. Rows are selected by key column = bill id.
#include "catalogue/qvEffectSteps.h"
#include "qvDecimal.h"

#include <QHash>
#include <QPair>
#include <QString>

bool UpdateProductStock(QString table, int billId, int sign, QString keyColumn, QString productColumn,
                        QString quantityColumn);
// Header storehouse, line products; the header is selected by keyColumn, its lines by FFormID.
bool UpdateStoreBalance(QString headerTable, QString lineTable, int billId, int sign, QString storehouseColumn,
                        QString productColumn, QString keyColumn, QString quantityColumn);
// Storehouse and product on the same rows of one table.
bool UpdateStoreBalanceOfTable(QString table, int billId, int sign, QString storehouseColumn, QString productColumn,
                               QString keyColumn, QString quantityColumn);
// What those two steps move in t_Balance for the document, read without writing: per storehouse
// and product, the base quantity times the sign, added into `moves`. False when the read failed.
using TqvStoreMoves = QHash<QPair<int, int>, TqvDecimal>;  // (storehouse, product) -> quantity
bool ReadStoreBalanceMoves(QString headerTable, QString lineTable, int billId, int sign, QString storehouseColumn,
                           QString productColumn, QString keyColumn, QString quantityColumn, TqvStoreMoves& moves);
bool ReadStoreBalanceMovesOfTable(QString table, int billId, int sign, QString storehouseColumn, QString productColumn,
                                  QString keyColumn, QString quantityColumn, TqvStoreMoves& moves);
// Batch receipt (batch key: storehouse, product, batch number, production and expiry date) of the
// batch-managed lines above 0; bySize: of every non-zero line by its size (a return's negative
// lines), quantity and amount without sign.
bool AddBatchStock(QString headerTable, QString lineTable, int billId, int sign, QString storehouseColumn,
                   QString productColumn, QString keyColumn, QString quantityColumn, QString amountColumn,
                   bool bySize = false);
bool AddBatchStockOfTable(QString table, int billId, int sign, QString storehouseColumn, QString productColumn,
                          QString keyColumn, QString quantityColumn, QString amountColumn);
// Sign -1 issues line by line (own batch first, then the others by production date, a shortfall
// on the own batch); sign +1 gives back what the document's issue rows took and deletes them. The
// issue rows carry the type code of the kind's t_BillType row, which the stock cost calculation
// maps back; an issue of a kind it cannot place answers false. bySize: a return's negative lines
// issue their size.
bool IssueBatchStock(int billType, TqvIssueSource source, QString headerTable, QString lineTable, int billId, int sign,
                     QString storehouseColumn, QString productColumn, QString keyColumn, QString quantityColumn,
                     bool bySize = false);
// Sign +1 sets the last in price, -1 the last out price, from the lines' non-zero FPrice; the last
// line by FSID of a product and unit gives the price. Any other sign answers false.
bool UpdateLastPrice(QString lineTable, int billId, int sign, QString keyColumn);
// Creates the customer-price rows of the header's client and writes the lines' non-zero prices.
bool UpdateClientPrice(QString headerTable, QString lineTable, int billId, QString clientColumn,
                       QString productColumn, QString keyColumn, QString quantityColumn, QString priceColumn,
                       QString amountColumn);
