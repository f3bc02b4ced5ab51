#pragma once
// Builders of stored data for document tests: products with units and ratios, batches, clients,
// cash accounts (on the test support's book builder) and documents of any bill type, written on
// qvDMBase->UniConnection1 (so inside the test's transaction when it holds one), with reading
// helpers for the checks.
//
// A document is stored as its module would store it: FID and FTypeID of its kind, FBillTypeID
// 1 or 2 for the paired kinds, FSID numbering of the lines, and the quantities and amounts of a
// return (3015, 3016) stored negative. Column maps may name columns the table lacks; those are
// left out, so one rich map serves the headers of every kind.
#include "qvDecimal.h"

#include <QDate>
#include <QList>
#include <QString>
#include <QVariant>
#include <QVariantMap>
#include <ostream>

// Readable QString values in test failure messages.
inline void PrintTo(const QString& text, std::ostream* os) { *os << '"' << text.toStdString() << '"'; }

namespace qvTestKit {

// Header and line table of a bill type (line table empty for kinds without lines).
struct DocumentTables {
  QString header;
  QString lines;
};
DocumentTables TablesOf(int billType);

// Raises std::runtime_error with the server's text when a statement fails.
void Exec(const QString& sql, const QVariantMap& params = {});
// First column of the first row; an invalid variant when there is no row.
QVariant Value(const QString& sql, const QVariantMap& params = {});
// The same read as an exact decimal (null as 0).
TqvDecimal Number(const QString& sql, const QVariantMap& params = {});
// Every row, columns joined by "|" (null as "~"), rows in the statement's order.
QStringList Rows(const QString& sql, const QVariantMap& params = {});

// One more than the largest FID of the table.
int NextId(const QString& table);
// Inserts the row (only the columns the table has); answers the row's FID when it has one.
int InsertRow(const QString& table, const QVariantMap& values);

struct Unit {
  int unitId;
  QVariant ratio;  // null: an empty ratio
};
// A product with its unit rows (the first is the base unit, ratio 1; a null ratio is stored
// empty); FCurStock 0.
int AddProduct(const QString& name, bool batchManaged, const QList<Unit>& units = {{1, 1}});
// Rows of a test's own: a storehouse ("仓<n>") holding `number` of a product ("货<n>") with `units`,
// n the storehouse's FID, for tests that commit and so must not share rows.
struct OwnStock {
  int store = 0;
  QString storeName;
  int product = 0;
  QString productName;
};
OwnStock AddOwnStock(int number, const QList<Unit>& units = {{1, 1}});
// A batch row; answers its FID.
int AddBatch(int storehouse, int product, const QString& batchNo, const QVariant& kfDate, const QVariant& number,
             int shelfLife = 0, const QVariant& periodDate = QVariant(), const QVariant& amount = 0);
// A client whose open amount is total - paid.
int AddClient(const QString& name, const QVariant& total = 0, const QVariant& paid = 0);
int AddCash(const QString& name, const QVariant& balance = 0);

// A line: product, unit, quantity and price; amount and settled amount are quantity × price.
QVariantMap Line(int product, int unit, const QString& quantity, const QString& price = QStringLiteral("0"));

// Stores a document of the bill type; answers its FID. Header columns not given: FBillNo
// "T" + id, FBillDate today, FIsChecked 0.
int StoreDocument(int billType, QVariantMap header, const QList<QVariantMap>& lines = {});

// The t_BillType row (FID, the header's FTypeID) of a bill type; 0 without one.
int TypeRowOf(int billType);

}  // namespace qvTestKit
