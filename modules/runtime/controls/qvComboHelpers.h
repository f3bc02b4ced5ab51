#pragma once
// Combo boxes filled from an open query and narrowed as the user types. Narrowing works on the
// rows already fetched: a row stays when any of the given fields contains the typed text
// (ignoring case); the typed text is matched as plain text, never built into an expression.
#include <QString>
#include <QVariant>

class QComboBox;
class TqvQuery;
class TqvGridColumn;

// Fills the box with the list field of the rows matching the search text in field 1, 2 or 3
// (blank fields are not searched; a blank text keeps every row), sets the box's text to the
// search text. False when the query is not open or a field is missing.
bool FilterComboBox(TqvQuery* query, QComboBox* box, const QString& listField, const QString& searchText,
                    const QString& field1, const QString& field2 = QString(), const QString& field3 = QString());
// The same for the combo items of a grid column, without setting a text.
bool FilterComboItem(TqvQuery* query, TqvGridColumn* item, const QString& listField, const QString& searchText,
                     const QString& field1, const QString& field2 = QString(), const QString& field3 = QString());
bool FilterComboItem1(TqvQuery* query, TqvGridColumn* item, const QString& listField, const QString& searchText,
                      const QString& field1);
// Reads the query again and replaces the box's items with the first item (when not empty) and the
// list field of every row. With no rows and no first item the box is left alone: false.
bool FillComboBox(QComboBox* box, const QString& listField, TqvQuery* query, const QString& firstItem = QString());
// Replaces the column's combo items with the list field of the rows where `filterField` holds
// `filterValue` (every row when filterField is empty); false when no row remains.
bool FillComboItem(TqvGridColumn* item, const QString& listField, TqvQuery* query,
                   const QString& filterField = QString(), const QVariant& filterValue = QVariant());

// For a grid column's editable combo editor that has just opened (the grid's InitEdit): the
// column and the editor start from every row's list field, and while the user types both narrow
// to the rows matching the typed text in field 1, 2 or 3, keeping what is typed.
void NarrowWhileTyping(QComboBox* editor, TqvGridColumn* column, TqvQuery* query, const QString& listField,
                       const QString& field1, const QString& field2 = QString(), const QString& field3 = QString());
