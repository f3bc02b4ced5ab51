#pragma once
// The default field catalogues of the document types, kept as data and referenced from the
// bill-kind records: the line columns a user may rename, show, hide and reorder, with their
// default captions, positions and flags (the rows t_comFieldName starts with), and the three
// user-defined header fields every catalogued type has.
#include <QString>
#include <QVector>

struct TqvFieldCatalogueRow {
  QString fieldName;    // "R_" + line column, or FFormDefined1..3 for the header rows
  QString defaultName;  // default caption
  int position = 0;     // default position (FSystemSID); positions may repeat
  bool system = false;  // a system column, which cannot be hidden
  bool shown = true;    // shown by default
};
using TqvFieldCatalogue = QVector<TqvFieldCatalogueRow>;

namespace qvFieldCatalogue {
// Line columns, in the order their rows are added.
extern const TqvFieldCatalogue PurOrder, Purchase, SaleOrder, SaleOut, SalePos, SaleFor, Fee, Inventory, Return,
    Transfer, OtherInOut, LossGain, Assembly, ADCost, Protask, Outpicking, Infinish;
// The header rows FFormDefined1..3.
extern const TqvFieldCatalogue Header;
}  // namespace qvFieldCatalogue
