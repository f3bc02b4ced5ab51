#pragma once
// What the dialogs of records filed in categories (cash-flow items, summary texts) share: their
// labelled editors, the input code that follows the name, and the record's statement with its
// category's name.
#include <QString>

class QGridLayout;
class QLabel;
class QWidget;
class TqvTextEdit;

// Puts the editor ("edt_" + column) with its label ("lbl_" + column) in the grid's row and marks
// it with the Tag bits (qvRecordTag); answers the label.
QLabel* AddLabelledEditor(QGridLayout* grid, QWidget* editor, const QString& name, const QString& label, int tag, int row);
// The code editor shows the input code of the trimmed name whenever the name changes.
void LinkInputCode(TqvTextEdit* name, TqvTextEdit* code);
// The record of the table with its category's name as FGroupName (program names only).
QString FiledRecordSql(const QString& table, const QString& groupTable, int id);
