#pragma once
// The stock sufficiency tests of a document that takes stock out. The window's quick answer weighs
// its typed lines before any transaction; the test that decides runs inside the transaction that
// applies the effects (UpdateDataOnCheck), on the stored lines and the t_Balance rows they take
// from, read FOR UPDATE: another workstation's check of the same stock waits for that transaction
// and then reads what it left. Both count quantities as the stock effects move them (base units:
// the quantity times the FRatio of the product's unit row, unconverted without one, 0 for an
// empty ratio), summed per product and storehouse.
#include "qvDecimal.h"

#include <QHash>
#include <QList>
#include <QPair>
#include <QString>
#include <QStringList>

// How far the stock of a product falls short of a taking, in base units, by the product's name and
// the storehouse's id (0: every storehouse together): what a user who allowed negative stock was
// shown and agreed to.
using TqvStockShortfalls = QHash<QPair<QString, int>, TqvDecimal>;
// Whether every shortfall found is one the user agreed to: no more than agreed for its product and
// storehouse (or for its product over every storehouse).
bool ShortfallsAgreed(const TqvStockShortfalls& found, const TqvStockShortfalls& agreed);

// A line the window weighs: its product and unit by their typed names, the quantity in that unit,
// the storehouse by name (empty or not found: every storehouse together) and its grid row number.
struct TqvStockLine {
  QString product;
  QString unit;
  TqvDecimal quantity;
  QString storehouse;
  int row = 0;
};

// What the lines lack: the row numbers (ascending) of every product and storehouse whose stock is
// less than the lines' summed need, and the short products' names in the order of their first
// line. A product with no t_Balance row in scope lacks even a need of 0. A stored document whose
// stored mark says its effects were applied counts what they hold as stock (a save gives it back
// first). Reads without locking, in a few statements for all lines. False when a read failed.
struct TqvStockShortage {
  QList<int> rows;
  QStringList products;
  TqvStockShortfalls shortfalls;  // of the short products
};
bool FindShortTypedStock(const QList<TqvStockLine>& lines, int billType, int billId, const QString& headerTable,
                         TqvStockShortage& shortage);

// Inside the caller's transaction, before the check chain runs: the names (ascending) of the
// products whose balance in a storehouse is less than what the chain takes out of it. The t_Balance
// rows read stay locked until the transaction ends. False when a read failed. With shortfalls, how
// far each short product's stock falls short, by its name and storehouse.
bool FindShortStoredStock(int billType, int billId, const QString& headerTable, QStringList& products,
                          TqvStockShortfalls* shortfalls = nullptr);

