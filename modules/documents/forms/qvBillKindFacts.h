#pragma once
// What the document windows know per bill type beyond its tables and caption: the default field
// catalogue of its lines (the rows t_comFieldName starts with) and the facts voucher generation
// needs (whether the window offers vouchers, which header columns name the supplier and the
// customer of a voucher line). Plain data keyed by bill type.
#include <QString>
#include <QVector>

// One catalogue row: a line column (or header field) the user may rename, show, hide and move.
struct TqvFieldCatalogueRow {
  QString fieldName;     // "R_" + line column, or FFormDefined1..3 for the header rows
  QString defaultName;   // default caption
  int position = 0;      // default position (FSystemSID); positions may repeat
  bool system = false;   // a system column, which cannot be hidden
  bool shown = true;     // shown by default
};

struct TqvBillKindFacts {
  bool hasCatalogue = false;
  QVector<TqvFieldCatalogueRow> lineFields;  // in the order the rows are added
  bool offersVoucher = false;                // the entry window shows the voucher button
  QString voucherSupplierColumn;             // header column of a voucher line's supplier ("" none)
  QString voucherCustomerColumn;             // header column of a voucher line's customer ("" none)
};

// The facts of a bill type; a type without any gives an empty record.
const TqvBillKindFacts& BillKindFacts(int billType);
// The three header rows every catalogued type has.
QVector<TqvFieldCatalogueRow> HeaderFieldCatalogue();
// The bill types that have a field catalogue, ascending.
QVector<int> CataloguedBillTypes();
