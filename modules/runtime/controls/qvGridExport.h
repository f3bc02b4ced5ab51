#pragma once
// Exports what a grid view shows into a spreadsheet file (.xlsx): one header row of the visible
// columns' captions, then every record. Numbers are written as numbers in the column's display
// format (a sum can be taken of them), the amounts the database hands over as text among them
// (loading the rows made those columns numeric); dates as dates; check boxes as true or false;
// everything else as text.
#include <QString>

class TqvGridColumn;
class TqvGridView;

// What a column's cells hold: numbers (a numeric or money column, or one with a footer sum), dates,
// check marks or text.
enum class TqvGridCellKind { Text, Number, Date, Check };
TqvGridCellKind GridColumnKind(const TqvGridView* view, const TqvGridColumn* column);

// False when the file could not be written.
bool ExportGridToXlsx(const TqvGridView* view, const QString& fileName);

// The "#,##0.00" pattern of a display format, as spreadsheets and the report engine write it
// (",0.00;-,0.00" is "#,##0.00;-#,##0.00"); empty for none.
QString NumberPatternOf(const QString& displayFormat);
