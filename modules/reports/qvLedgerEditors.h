#pragma once
// Editors the ledger dialogs make alike: account code pickers (list 2030 of "Calvetta.dll", parent
// accounts allowed), spin editors and check boxes, named for findChild.
#include <QString>

class QCheckBox;
class QLineEdit;
class QSpinBox;
class QWidget;

// A button edit: its button and a double click pick one account; the hint keeps the id ("0": none).
QLineEdit* qvAccountCodeEditor(QWidget* dialog, const char* name);
QSpinBox* qvSpin(QWidget* dialog, const char* name, int min, int max, int value);
QCheckBox* qvCheck(QWidget* dialog, const char* name, const QString& caption, bool checked);
