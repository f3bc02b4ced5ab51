#pragma once
// Helpers for the grid views of document lines, lists and pickers: columns and footers built
// from comma-separated presets, line rows prepared and renumbered, rows validated before a save,
// a record copied into a row, columns found by name.
#include "qvGridView.h"

#include <QString>
#include <functional>

class TqvQuery;

// Column tag bits of line grids.
namespace qvColumnTag {
constexpr int Required = 0;
constexpr int NoDuplicates = 2;
constexpr int ReadOnly = 4;
constexpr int ZeroAllowed = 5;
}  // namespace qvColumnTag

// Editor kinds of the column presets.
namespace qvPresetEditor {
constexpr int Button = 1;
constexpr int Quantity = 2;  // currency editor, the company's quantity format and decimals
constexpr int Price = 3;     // currency editor, the company's price format and decimals
constexpr int CheckBox = 4;  // check box on a text value, "1" checked, "0" unchecked
constexpr int Date = 5;
constexpr int Combo = 6;
constexpr int Money = 7;     // currency editor, ",0.00;-,0.00", 2 decimals
}  // namespace qvPresetEditor

// Summary kinds of the footer presets: 1 a sum shown with ",0.00;-,0.00", 2 a count shown with
// "合计: 0 行" (an empty list counts 0 rows, not a blank).
constexpr const char* kSumFormat = ",0.00;-,0.00";
constexpr const char* kCountFormat = "合计: 0 行";

// Rebuilds the view's columns from five comma lists read by position: field names, captions,
// widths, visible flags ("1" shows a column) and editor kinds. Nothing happens when the field or
// caption list is blank. Throws std::invalid_argument when the width or visible list is shorter
// than the field list, a width is not a number, or the kinds list is longer.
void SetGridColumns(TqvGridView* view, const QString& fields, const QString& captions, const QString& widths,
                    const QString& visibles, const QString& kinds);
// The same, each column named with the view's name, "_" and the field.
void SetGridColumnsEx(TqvGridView* view, const QString& fields, const QString& captions, const QString& widths,
                      const QString& visibles, const QString& kinds);
// Mode 1: every column named like the field (any case) becomes a check box, "1" / "0".
void SetCheckBoxColumn(TqvGridView* view, const QString& field, int mode);
// Adds footer summaries: column names and kinds (1 sum, 2 count, other: an item without a kind).
// Throws std::invalid_argument for a column the view does not have.
void SetGridSummary(TqvGridView* view, const QString& columns, const QString& kinds);
// Hides the columns named (exactly); false for a blank list.
bool HideGridColumns(TqvGridView* view, const QString& columns);

// Empties the view and lays out n rows: 0 in the flag column, 1..n in column 0; columns with tag
// bit 4 become neither editable nor focusable.
void InitGridRows(TqvGridView* view, int flagColumn, int rowCount);
// Sets every Boolean column to false in the row, or in every row for -1.
void ClearGridChecks(TqvGridView* view, int row);
void SetColumnFormat(TqvGridColumn* column, int decimals, const QString& format);
void RenumberGridRows(TqvGridView* view);

// Validates the rows whose key column is not blank (required, non-zero, no duplicates); shows the
// first failing row's messages, focuses the failing cell and answers false.
bool CheckGridRows(QWidget* grid, TqvGridView* view, int keyColumn);
bool ColumnHasValue(TqvGridView* view, int column);
// False (after a warning on the earlier row's unit cell) when one product is entered with two
// units that it cannot convert between.
bool CheckProductUnits(QWidget* grid, TqvGridView* view, int productColumn, int unitColumn);
// Whether the product (by name) has both units: ProductHasUnits on the account set, unless a
// look-up of their own was installed (an empty function restores the default).
using TqvProductUnitsCheck = std::function<bool(const QString& product, const QString& unit1, const QString& unit2)>;
void SetProductUnitsCheck(TqvProductUnitsCheck check);
bool ProductHasBothUnits(const QString& product, const QString& unit1, const QString& unit2);

bool IsNumericColumn(const TqvGridColumn* column);
// Copies every non-null field of the dataset's current record into the column named prefix +
// field in the row; false on any failure.
bool DataSetToGridRow(TqvGridView* view, const QString& prefix, int row, const TqvQuery& dataSet);

int GridItemIndex(const TqvGridView* view, const QString& name);
int GridColumnIndex(const TqvGridView* view, const QString& name);
TqvGridColumn* GridColumnByName(const TqvGridView* view, const QString& name);
int VisibleColumnIndex(const TqvGridView* view, const QString& name);
