#pragma once
// Find-or-add of the small code tables (units, customers, suppliers, departments, ...) and of
// products from a name the user typed. The typed values are bound; table and column names and
// the extra fragments are the program's own. Each runs in the caller's transaction guard when
// there is one (a failure fails it), else in one of its own. Adding to a table is serialised
// between workstations by a named lock held until the transaction ends, and the name is looked
// up again among the newest committed rows under it, so two workstations adding one new name at
// once store one row. A new key comes from GetNextID; nothing is retried.
#include "catalogue/qvDocumentLayout.h"

#include <QHash>
#include <QString>
#include <QVariant>

class TqvConnection;
class TqvQuery;

// Takes the table's adding lock for the rest of the connection's transaction (every add to a
// code table and every save of a record's upkeep takes it); false when it was waited for in vain.
bool LockAddingTo(TqvConnection& connection, const QString& table);

// What GetOrAddCodeID looks for and adds. Fill it by name so the optional parts cannot be
// confused with one another:
//   GetOrAddCodeID({.table = "t_comClient", .keyColumn = "FName", .value = name,
//                   .extraColumns = ",Ftype", .extraValues = ",1", .extraCondition = " and FType = 1"});
struct TqvCodeLookup {
  QString table;
  QString keyColumn;
  QString value;
  QString idColumn = QStringLiteral("FID");
  QString extraColumns = QString();    // program fragment beginning with ",", e.g. ",Ftype"
  QString extraValues = QString();     // program fragment beginning with ",", e.g. ",1"
  QString extraCondition = QString();  // program fragment beginning with " and ", or empty
};

// The characters a text column holds (its declared length); 0 when it has no length or the
// length cannot be read.
int TextColumnLength(const QString& table, const QString& column);
// Whether the text fits the column without being cut (a column of unknown length takes any).
bool FitsColumn(const QString& text, const QString& table, const QString& column);

// The id of the row whose key column equals the value (extra condition appended); when none
// exists, inserts FID = the next key, FNo = "", FName = value, FCode = its input code and the
// extra columns, and answers the new id. 0 when the table, key column or value is blank, a value
// not found is longer than FName holds (it would be stored cut, and added again on every save),
// or the lookup or insert fails. Runs on the query's connection (qvDMBase->qryTool when null).
int GetOrAddCodeID(const TqvCodeLookup& lookup, TqvQuery* query = nullptr);

// The product of exactly that name (null, empty or blank variants count as ""), 0 for a blank
// name (unitId untouched). unitId becomes the product's base unit (its t_comProductUnit row with
// FSID 1; 0 when none), or, when a non-blank unit name differs from the base unit's name, the
// product's unit of that name; when the product has none, kNotTheProductsUnit is answered
// (unitId untouched): a quantity stored in another unit than the one typed would be wrong. A
// product not found is added (FgroupID 2, FNo the code, FStdUnitID the unit found or added by
// name in t_comUnit, FCode the name's input code) with its base-unit row (FSID 1, ratio 1), both
// in one transaction. 0 when that fails, and when the name or code of a product to add is longer
// than its column. Inside a transaction the product and unit rows read stay share-locked until it
// ends: no other workstation replaces the unit answered before the caller writes it.
constexpr int kNotTheProductsUnit = -1;
int GetOrAddProduct(const QVariant& code, const QVariant& name, const QVariant& unitName, int& unitId);

// The products of many typed names (a document's lines) found together in one statement, each
// answered as GetOrAddProduct answers for an existing product with its base unit: the
// server compares the names as it does. Find answers 0, leaving the line to GetOrAddProduct, for
// a blank name, a name not found or not given, one the server finds equal to an earlier given
// name, and a unit name other than the base unit's. The rows read are share-locked as
// GetOrAddProduct's are. A failed read throws EDatabaseError (failing the caller's transaction).
class TqvProductLookup {
public:
  explicit TqvProductLookup(const QVariantList& names);
  int Find(const QVariant& name, const QVariant& unitName, int& unitId) const;

private:
  struct Found {
    int product;
    int baseUnit;
    QString baseUnitName;
  };
  QHash<QString, Found> m_found;  // by the typed name
};

// True when the product of that (trimmed) name has units of both names: exactly two of its
// t_comProductUnit rows carry one of the two unit names.
bool ProductHasUnits(const QString& productName, const QString& unitName1, const QString& unitName2);

// The id of the record a header box's typed name stands for, found or created as above; 0 for a
// blank name or kind None, and 0 when the look-up or creation fails.
int GetOrAddNamedRecord(TqvNamedRecord kind, const QString& name);
